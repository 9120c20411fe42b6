// DefWindowProcW: what a window does with a message its procedure leaves
// alone: the window text, the frame and caption (WM_NCPAINT), the
// background (WM_ERASEBKGND with the class brush), the control colours
// (WM_CTLCOLOR*), size and move reports, activation and closing; help and
// context menus travel up to the parent.
#include <algorithm>
#include <cstring>

#include "gdi/gdi.h"
#include "gdi/gdi_draw.h"
#include "user/user_private.h"

namespace {

// Resolves the class background into a brush. Zero means no brush. Values 1 through 31 are read as
// a system colour index plus one, so a stored 6 gives GetSysColorBrush(5). Any larger value is
// used as a brush handle as it stands.
HBRUSH class_brush(Window* w) {
  const ULONG_PTR b = reinterpret_cast<ULONG_PTR>(w->cls->background);
  if (b == 0) return nullptr;
  if (b <= 31) return GetSysColorBrush(static_cast<int>(b - 1));
  return w->cls->background;
}

// Draws the non-client area from the outside in: the outer frame, then the client or static edges,
// then the caption bar. Each step shrinks r, so the next step draws inside it. Nothing is drawn
// when no window DC is obtained.
void paint_frame(HWND hwnd, Window* w) {
  HDC dc = GetWindowDC(hwnd);
  if (!dc) return;
  // Window coordinates start at 0,0. A window at (100,50)-(400,250) gives r = {0,0,300,200}.
  RECT r{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  // WS_CAPTION is two bits, so the full mask is compared. A window with only WS_BORDER or only
  // WS_DLGFRAME has no caption.
  const bool caption = (w->style & WS_CAPTION) == WS_CAPTION;
  if (caption || (w->style & WS_DLGFRAME) || (w->ex_style & WS_EX_DLGMODALFRAME)) {
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    // DrawEdge with BF_ADJUST has already taken two pixels off each side. The rest of the dialog
    // frame width is filled with one-pixel button-face rings. A metric of 2 or less draws no
    // rings.
    const int rest = GetSystemMetrics(SM_CXDLGFRAME) - 2;
    for (int i = 0; i < rest; ++i) {
      HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
      FrameRect(dc, &r, face);
      InflateRect(&r, -1, -1);
    }
  } else if (w->style & WS_BORDER) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&r, -1, -1);
  }
  if (w->ex_style & WS_EX_CLIENTEDGE) DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  if (w->ex_style & WS_EX_STATICEDGE) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  if (caption) {
    RECT bar{r.left, r.top, r.right, r.top + GetSystemMetrics(SM_CYCAPTION)};
    const bool active = GetActiveWindow() == hwnd;
    FillRect(dc, &bar, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    // Six pixels of padding on each side keep the title off the ends of the bar. A long title ends
    // in an ellipsis.
    InflateRect(&bar, -6, 0);
    DrawTextW(dc, w->text.c_str(), -1, &bar, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  ReleaseDC(hwnd, dc);
}

// Copies at most count-1 characters and always terminates, returning the count without the
// terminator. For example, "Hello" with count 4 writes "Hel" and returns 3. A null buffer or a
// zero count writes nothing.
LRESULT get_text(Window* w, WPARAM count, LPARAM lParam) {
  auto* out = reinterpret_cast<LPWSTR>(lParam);
  if (!out || count == 0) return 0;
  const std::size_t n = std::min<std::size_t>(w->text.size(), count - 1);
  std::memcpy(out, w->text.data(), n * sizeof(WCHAR));
  out[n] = 0;
  return static_cast<LRESULT>(n);
}

// Edit and list box controls get window colours, the other kinds get button-face colours. Scroll
// bars get the scroll bar brush but keep the button DC colours.
LRESULT ctl_colour(UINT msg, WPARAM wParam) {
  HDC dc = reinterpret_cast<HDC>(wParam);
  const bool window_like = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
  SetTextColor(dc, GetSysColor(window_like ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
  SetBkColor(dc, GetSysColor(window_like ? COLOR_WINDOW : COLOR_BTNFACE));
  if (msg == WM_CTLCOLORSCROLLBAR) return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_SCROLLBAR));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(window_like ? COLOR_WINDOW : COLOR_BTNFACE));
}

}  // namespace

// The control id goes in the low word of wParam and the code in the high word. A window without a
// parent reports nothing.
void user_notify_parent(HWND hwnd, UINT code) {
  Window* w = user_window_quiet(hwnd);
  if (!w || !w->parent) return;
  SendMessageW(w->parent, WM_COMMAND, MAKELONG(static_cast<WORD>(w->id), static_cast<WORD>(code)),
               reinterpret_cast<LPARAM>(hwnd));
}

// EndPaint runs even when BeginPaint gives no DC and paint is skipped.
LRESULT user_paint_control(HWND hwnd, Window* w, void (*paint)(HWND, Window*, HDC)) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc) paint(hwnd, w, dc);
  EndPaint(hwnd, &ps);
  return 0;
}

HBRUSH user_control_brush(HWND hwnd, HDC hdc, UINT msg) {
  Window* w = user_window_quiet(hwnd);
  // The parent answers for the control; a window without a parent asks itself. A zero brush falls
  // back to the default colours, which also set the DC colours.
  const HWND target = w && w->parent ? w->parent : hwnd;
  auto brush = reinterpret_cast<HBRUSH>(SendMessageW(target, msg, reinterpret_cast<WPARAM>(hdc),
                                                     reinterpret_cast<LPARAM>(hwnd)));
  if (!brush) brush = reinterpret_cast<HBRUSH>(ctl_colour(msg, reinterpret_cast<WPARAM>(hdc)));
  return brush;
}

extern "C" LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = user_window(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      // Text that is an integer resource, or that begins with 0xFFFF (the ordinal form
      // make_control builds), is not stored.
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName) && cs->lpszName[0] != 0xFFFF) w->text = cs->lpszName;
      return TRUE;
    }
    case WM_SETTEXT:
      w->text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
      // A full caption is only marked for repainting; nothing is drawn here.
      if ((w->style & WS_CAPTION) == WS_CAPTION) {
        w->frame_pending = true;
      }
      return TRUE;
    case WM_GETTEXT: return get_text(w, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_NCPAINT: paint_frame(hwnd, w); return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // Validates the update region without drawing, so WM_PAINT stops arriving for that region.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      HBRUSH b = class_brush(w);
      // Returning 0 with no class brush reports that the background was not erased.
      if (!b) return 0;
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(reinterpret_cast<HDC>(wParam), &r, b);
      return 1;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: return ctl_colour(msg, wParam);
    case WM_WINDOWPOSCHANGED: {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      // Sizes and positions are cut to 16 bits each. WM_MOVE is skipped if handling WM_SIZE
      // destroyed the window.
      if (pos && !(pos->flags & SWP_NOSIZE)) {
        SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED,
                     MAKELONG(static_cast<WORD>(w->client.right - w->client.left),
                              static_cast<WORD>(w->client.bottom - w->client.top)));
      }
      if (pos && !(pos->flags & SWP_NOMOVE) && IsWindow(hwnd)) {
        // The position is the client origin, the window position plus the client offset. For
        // example, left 100 with client.left 3 gives 103.
        SendMessageW(hwnd, WM_MOVE, 0,
                     MAKELONG(static_cast<WORD>(w->rect.left + w->client.left),
                              static_cast<WORD>(w->rect.top + w->client.top)));
      }
      return 0;
    }
    case WM_NCHITTEST: return HTCLIENT;
    case WM_NCACTIVATE:
      if ((w->style & WS_CAPTION) == WS_CAPTION) w->frame_pending = true;
      return TRUE;
    case WM_ACTIVATE:
      // Activating a top-level window gives it the focus, unless the focus is already on it or on
      // one of its descendants.
      if (LOWORD(static_cast<DWORD>(wParam)) != WA_INACTIVE && !w->parent) {
        const HWND focus = GetFocus();
        if (focus != hwnd && !IsChild(hwnd, focus)) SetFocus(hwnd);
      }
      return 0;
    case WM_MOUSEACTIVATE: return 1;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND:
      // The low four bits of the command are masked off before the comparison.
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageW(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_F1) {
        HELPINFO hi{sizeof(HELPINFO), 1, static_cast<int>(w->id), hwnd, 0, {0, 0}};
        SendMessageW(hwnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&hi));
      }
      return 0;
    case WM_HELP:
    case WM_CONTEXTMENU:
      // WM_HELP goes up with wParam zeroed, and the parent's answer is returned.
      if (w->parent) return SendMessageW(w->parent, msg, msg == WM_CONTEXTMENU ? wParam : 0, lParam);
      return 0;
    case WM_RBUTTONUP: {
      // The coordinates are signed 16-bit halves of lParam, in client coordinates. They are
      // converted to screen coordinates for WM_CONTEXTMENU.
      POINT pt{static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam))), static_cast<SHORT>(HIWORD(static_cast<DWORD>(lParam)))};
      ClientToScreen(hwnd, &pt);
      SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd),
                   MAKELONG(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
      return 0;
    }
    case WM_GETFONT: return 0;
    default: return 0;
  }
}
