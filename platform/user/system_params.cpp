// System colours, metrics, the default GUI font and the rectangle helpers.
// The colours are a plain light scheme; the metrics describe a 1024 x 768
// screen at 96 dots per inch. The default GUI font is the engine's face
// for "MS Shell Dlg" at 8 points (11 pixels).
#include <algorithm>
#include <cstring>

#include "gdi/gdi.h"
#include "user/user_private.h"

namespace {

// Indexed directly by the COLOR_ constant, so the entries must keep that order with no gaps. The
// 31 entries cover indexes 0 to 30, and the entry at 25 only holds the later ones in place.
constexpr COLORREF kColours[] = {
    RGB(200, 200, 200),  // COLOR_SCROLLBAR
    RGB(0, 99, 177),     // COLOR_BACKGROUND
    RGB(153, 180, 209),  // COLOR_ACTIVECAPTION
    RGB(191, 205, 219),  // COLOR_INACTIVECAPTION
    RGB(240, 240, 240),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(100, 100, 100),  // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(0, 0, 0),        // COLOR_CAPTIONTEXT
    RGB(180, 180, 180),  // COLOR_ACTIVEBORDER
    RGB(244, 247, 252),  // COLOR_INACTIVEBORDER
    RGB(171, 171, 171),  // COLOR_APPWORKSPACE
    RGB(0, 120, 215),    // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(240, 240, 240),  // COLOR_BTNFACE
    RGB(160, 160, 160),  // COLOR_BTNSHADOW
    RGB(109, 109, 109),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(0, 0, 0),        // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(105, 105, 105),  // COLOR_3DDKSHADOW
    RGB(227, 227, 227),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(180, 180, 180),  // 25, unused
    RGB(0, 102, 204),    // COLOR_HOTLIGHT
    RGB(185, 209, 234),  // COLOR_GRADIENTACTIVECAPTION
    RGB(215, 228, 242),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(0, 120, 215),    // COLOR_MENUHILIGHT
    RGB(240, 240, 240),  // COLOR_MENUBAR
};
// This is 31, and both colour lookups below bound their index by it.
constexpr int kColourCount = static_cast<int>(sizeof kColours / sizeof kColours[0]);

// One row of the metrics table: an SM_ index and the value GetSystemMetrics returns for it.
struct Metric {
  int index;
  int value;
};

// GetSystemMetrics searches this linearly, so the order of rows does not matter, but only the
// first row for an index is ever seen. SM_CYFULLSCREEN's 745 is the screen's 768 less
// SM_CYCAPTION's 23.
constexpr Metric kMetrics[] = {
    {SM_CXSCREEN, 1024}, {SM_CYSCREEN, 768},  {SM_CXVSCROLL, 17},   {SM_CYHSCROLL, 17},
    {SM_CYCAPTION, 23},  {SM_CXBORDER, 1},    {SM_CYBORDER, 1},     {SM_CXDLGFRAME, 3},
    {SM_CYDLGFRAME, 3},  {SM_CYVTHUMB, 17},   {SM_CXHTHUMB, 17},    {SM_CXICON, 32},
    {SM_CYICON, 32},     {SM_CXCURSOR, 32},   {SM_CYCURSOR, 32},    {SM_CYMENU, 20},
    {SM_CXFULLSCREEN, 1024}, {SM_CYFULLSCREEN, 745}, {SM_CYVSCROLL, 17}, {SM_CXHSCROLL, 17},
    {SM_CXEDGE, 2},      {SM_CYEDGE, 2},      {SM_CXSMICON, 16},    {SM_CYSMICON, 16},
    {SM_CXDOUBLECLK, 4}, {SM_CYDOUBLECLK, 4}, {SM_CXVIRTUALSCREEN, 1024}, {SM_CYVIRTUALSCREEN, 768},
};

}  // namespace

// The function-local static runs the lambda once, on the first call, and every caller then gets
// the same handle.
HFONT user_default_font() {
  static HFONT font = [] {
    LOGFONTW lf{};
    // A negative height asks for a character height of 11 pixels rather than a cell height.
    lf.lfHeight = -11;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    // sizeof counts the terminating zero, so the face name arrives terminated; the u"" literal's
    // units are copied as WCHARs.
    std::memcpy(lf.lfFaceName, u"MS Shell Dlg", sizeof(u"MS Shell Dlg"));
    return CreateFontIndirectW(&lf);
  }();
  return font;
}

extern "C" {

// Any index outside 0 to 30 gives 0, which reads as black, and no error is set.
DWORD GetSysColor(int index) {
  if (index < 0 || index >= kColourCount) return 0;
  return kColours[index];
}

HBRUSH GetSysColorBrush(int index) {
  // There is one brush per colour. It is made on the first request for that index and kept for the
  // life of the process, so repeated calls return the same handle.
  static HBRUSH brushes[kColourCount] = {};
  if (index < 0 || index >= kColourCount) return nullptr;
  if (!brushes[index]) brushes[index] = CreateSolidBrush(kColours[index]);
  return brushes[index];
}

// Any index not in the table returns 0.
int GetSystemMetrics(int index) {
  for (const Metric& m : kMetrics) {
    if (m.index == index) return m.value;
  }
  return 0;
}

// The low word, 8, is the horizontal base unit; the high word, 16, is the vertical one.
LONG GetDialogBaseUnits() { return MAKELONG(8, 16); }

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom) {
  if (!rect) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL SetRectEmpty(RECT* rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL CopyRect(RECT* dst, const RECT* src) {
  if (!dst || !src) return FALSE;
  *dst = *src;
  return TRUE;
}

// A null pointer counts as empty, as does any rectangle of zero or negative width or height, e.g.
// {5, 0, 5, 10}.
BOOL IsRectEmpty(const RECT* rect) {
  return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

// The left and top edges are inside and the right and bottom edges outside: {0, 0, 10, 10} holds
// (9, 9) but not (10, 0).
BOOL PtInRect(const RECT* rect, POINT pt) {
  return rect && pt.x >= rect->left && pt.x < rect->right && pt.y >= rect->top && pt.y < rect->bottom;
}

BOOL OffsetRect(RECT* rect, int dx, int dy) {
  if (!rect) return FALSE;
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
  return TRUE;
}

// Each side moves outward by dx or dy, so the width grows by 2*dx; negative values shrink the
// rectangle.
BOOL InflateRect(RECT* rect, int dx, int dy) {
  if (!rect) return FALSE;
  rect->left -= dx;
  rect->right += dx;
  rect->top -= dy;
  rect->bottom += dy;
  return TRUE;
}

// For example, {0, 0, 10, 10} and {5, 5, 20, 20} give {5, 5, 10, 10}. Disjoint rectangles leave
// dst emptied and return FALSE.
BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    SetRectEmpty(dst);
    return FALSE;
  }
  *dst = r;
  return TRUE;
}

// An empty input is ignored rather than stretching the result toward its origin. dst is emptied
// and FALSE returned only when both inputs are empty.
BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  if (IsRectEmpty(a)) {
    if (IsRectEmpty(b)) {
      SetRectEmpty(dst);
      return FALSE;
    }
    *dst = *b;
    return TRUE;
  }
  if (IsRectEmpty(b)) {
    *dst = *a;
    return TRUE;
  }
  *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
              std::max(a->bottom, b->bottom)};
  return TRUE;
}

// A null pointer on either side compares unequal.
BOOL EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

}  // extern "C"
