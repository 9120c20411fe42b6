// The "Static" class: text (left, centred, right, simple, no word wrap),
// filled and framed rectangles, etched lines and frames, bitmaps (from
// STM_SETIMAGE or the resource number the template gives as its text),
// icons (an empty frame here) and owner-drawn statics (WM_DRAWITEM).
// Statics are transparent to the mouse unless SS_NOTIFY, which reports a
// click as STN_CLICKED; they take no focus.
#include "gdi/gdi.h"
#include "gdi/gdi_draw.h"
#include "user/user_private.h"

namespace {

// Per-window data for one static, kept in the Window's control slot and created on the first
// message static_proc sees.
struct StaticState : ControlState {
  HFONT font = nullptr;
  HANDLE image = nullptr;
  // True only for a bitmap this control loaded itself. Such a bitmap is deleted here, or when
  // STM_SETIMAGE replaces it. A bitmap given with STM_SETIMAGE is left to the caller.
  bool own_image = false;
  ~StaticState() override {
    if (own_image && image) DeleteObject(image);
  }
};

// Valid only after static_proc has put a StaticState into w->control.
StaticState* state(Window* w) { return static_cast<StaticState*>(w->control.get()); }

DWORD kind(Window* w) { return w->style & SS_TYPEMASK; }

// Copies the bitmap at its own size, either at rc's top-left or centred in rc. When the bitmap is
// larger than rc, centring gives a negative offset and both sides lose about the same amount.
void paint_bitmap(HDC dc, HANDLE image, const RECT& rc, bool centre) {
  if (!image) return;
  BITMAP bm{};
  // A handle that GetObjectW cannot read as a bitmap draws nothing.
  if (!GetObjectW(image, sizeof bm, &bm)) return;
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, image);
  int x = rc.left;
  int y = rc.top;
  if (centre) {
    x += (rc.right - rc.left - bm.bmWidth) / 2;
    y += (rc.bottom - rc.top - bm.bmHeight) / 2;
  }
  BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
}

// Frame, rectangle, etched and owner-drawn kinds paint only their shape and return. Bitmap, icon
// and text kinds first fill with the colour brush, then draw.
void paint(HWND hwnd, Window* w, HDC dc) {
  StaticState* s = state(w);
  RECT rc;
  GetClientRect(hwnd, &rc);
  if (s->font) SelectObject(dc, s->font);
  const DWORD k = kind(w);
  switch (k) {
    case SS_OWNERDRAW: {
      DRAWITEMSTRUCT di{};
      di.CtlType = ODT_STATIC;
      di.CtlID = static_cast<UINT>(w->id);
      di.itemAction = ODA_DRAWENTIRE;
      di.itemState = (w->style & WS_DISABLED) ? ODS_DISABLED : 0;
      di.hwndItem = hwnd;
      di.hDC = dc;
      di.rcItem = rc;
      SendMessageW(w->parent, WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
      return;
    }
    // Shape kinds use system colours only and never consult WM_CTLCOLORSTATIC.
    case SS_BLACKRECT: FillRect(dc, &rc, GetSysColorBrush(COLOR_3DDKSHADOW)); return;
    case SS_GRAYRECT: FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNSHADOW)); return;
    case SS_WHITERECT: FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNHIGHLIGHT)); return;
    case SS_BLACKFRAME: FrameRect(dc, &rc, GetSysColorBrush(COLOR_3DDKSHADOW)); return;
    case SS_GRAYFRAME: FrameRect(dc, &rc, GetSysColorBrush(COLOR_BTNSHADOW)); return;
    case SS_WHITEFRAME: FrameRect(dc, &rc, GetSysColorBrush(COLOR_BTNHIGHLIGHT)); return;
    case SS_ETCHEDHORZ: DrawEdge(dc, &rc, EDGE_ETCHED, BF_TOP); return;
    case SS_ETCHEDVERT: DrawEdge(dc, &rc, EDGE_ETCHED, BF_LEFT); return;
    case SS_ETCHEDFRAME: DrawEdge(dc, &rc, EDGE_ETCHED, BF_RECT); return;
    default: break;
  }
  HBRUSH b = user_control_brush(hwnd, dc, WM_CTLCOLORSTATIC);
  FillRect(dc, &rc, b);
  if (k == SS_BITMAP) {
    paint_bitmap(dc, s->image, rc, (w->style & SS_CENTERIMAGE) != 0);
    return;
  }
  if (k == SS_ICON) return;
  UINT fmt = DT_WORDBREAK;
  if (k == SS_CENTER) fmt |= DT_CENTER;
  if (k == SS_RIGHT) fmt |= DT_RIGHT;
  // Replaces the whole format, so the text stays on one left-aligned line.
  if (k == SS_SIMPLE || k == SS_LEFTNOWORDWRAP) fmt = DT_SINGLELINE;
  if (w->style & SS_NOPREFIX) fmt |= DT_NOPREFIX;
  // Any text kind becomes one vertically centred line; e.g. SS_CENTER | SS_CENTERIMAGE gives
  // DT_CENTER | DT_SINGLELINE | DT_VCENTER.
  if (w->style & SS_CENTERIMAGE) fmt = (fmt & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
  SetBkMode(dc, TRANSPARENT);
  if (w->style & WS_DISABLED) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  DrawTextW(dc, w->text.c_str(), -1, &rc, fmt);
}

// Acts only on the 0xFFFF-then-ordinal form a dialog template uses to name a resource by number.
// Ordinary text and integer-resource pointers are ignored.
void take_image_from_name(Window* w, const CREATESTRUCTW* cs) {
  if (!cs || !cs->lpszName || IS_INTRESOURCE(cs->lpszName) || cs->lpszName[0] != 0xFFFF) return;
  const WORD id = static_cast<WORD>(cs->lpszName[1]);
  if (kind(w) == SS_BITMAP) {
    StaticState* s = state(w);
    s->image = LoadBitmapW(cs->hInstance, MAKEINTRESOURCEW(id));
    // A failed load leaves no image and nothing owned, so only the background is painted.
    s->own_image = s->image != nullptr;
    if (s->image && !(w->style & SS_CENTERIMAGE)) {
      BITMAP bm{};
      GetObjectW(s->image, sizeof bm, &bm);
      // The new outer size is the bitmap size plus the current non-client thickness. E.g. a rect
      // 100 wide with a 96-wide client and a 32-wide bitmap gives width 32 + 4 = 36.
      w->rect.right = w->rect.left + bm.bmWidth + (w->rect.right - w->rect.left - (w->client.right - w->client.left));
      w->rect.bottom = w->rect.top + bm.bmHeight + (w->rect.bottom - w->rect.top - (w->client.bottom - w->client.top));
      // Recomputes w->client from the new rect, so painting uses the bitmap-sized area.
      user_compute_client(w);
    }
  }
}

}  // namespace

LRESULT static_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = user_window_quiet(hwnd);
  if (!w) return 0;
  if (!w->control) w->control = std::make_unique<StaticState>();
  StaticState* s = state(w);
  switch (msg) {
    case WM_CREATE: take_image_from_name(w, reinterpret_cast<const CREATESTRUCTW*>(lParam)); return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    // HTTRANSPARENT passes the click to the window underneath, so without SS_NOTIFY the static
    // never gets WM_LBUTTONDOWN.
    case WM_NCHITTEST: return (w->style & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_PAINT: return user_paint_control(hwnd, w, paint);
    // paint fills the client area itself, so erasing is reported as done.
    case WM_ERASEBKGND: return 1;
    case WM_SETTEXT: {
      const LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      // lParam is the redraw flag. The font handle is stored as given and never deleted.
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_LBUTTONDOWN:
      if (w->style & SS_NOTIFY) user_notify_parent(hwnd, STN_CLICKED);
      return 0;
    case STM_SETIMAGE: {
      // Only bitmaps are supported; any other type changes nothing and returns 0.
      if (wParam != IMAGE_BITMAP) return 0;
      HANDLE old = s->image;
      // An owned bitmap is deleted and 0 is returned, so the caller never gets back a handle that
      // is already gone.
      if (s->own_image) {
        DeleteObject(old);
        old = nullptr;
      }
      s->own_image = false;
      s->image = reinterpret_cast<HANDLE>(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE: return wParam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(s->image) : 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}
