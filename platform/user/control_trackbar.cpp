// The trackbar ("msctls_trackbar32"), horizontal or TBS_VERT. Unlike a
// scroll bar it moves its own thumb and then tells the parent with
// WM_HSCROLL / WM_VSCROLL: Right and Down add the line size (TB_LINEDOWN),
// Left and Up take it away (TB_LINEUP), Page Down / Page Up the page size,
// Home and End go to the ends (TB_TOP, TB_BOTTOM); a click beside the
// thumb pages toward the click; dragging the thumb sends TB_THUMBTRACK and
// TB_THUMBPOSITION. Each user action ends with TB_ENDTRACK.
#include <algorithm>

#include "gdi/gdi.h"
#include "gdi/gdi_draw.h"
#include "user/commctrl.h"
#include "user/user_private.h"

namespace {

constexpr int kThumb = 10;  // the thumb's size along the channel
constexpr int kMargin = 8;  // from the ends of the control to the channel

// Per-trackbar range, position and step sizes. Every change made here clamps pos into [min, max].
struct TrackState : ControlState {
  int min = 0;
  int max = 100;
  int pos = 0;
  int line = 1;
  // Used by Page Up and Page Down, and by clicks beside the thumb.
  int page = 20;
  // Spacing of tic marks in position units; 0 or less draws none.
  int tic_freq = 1;
  // True from a press on the thumb until the release.
  bool dragging = false;
  bool focused = false;
};

TrackState* state(Window* w) { return static_cast<TrackState*>(w->control.get()); }
bool vertical(Window* w) { return (w->style & TBS_VERT) != 0; }

// Client extent along the axis less both margins, never below 1, so pos_of cannot divide by zero;
// e.g. a horizontal control 216 px wide gives 200.
int channel_length(HWND hwnd, Window* w) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  return std::max(1, static_cast<int>((vertical(w) ? rc.bottom : rc.right) - 2 * kMargin));
}

// Linear map from position to pixel; e.g. range 0..100, channel 200 and pos 25 give 8 + 50 = 58.
// The product is taken in long long so wide ranges do not overflow. A zero span counts as 1.
int pixel_of(HWND hwnd, Window* w, int pos) {
  TrackState* s = state(w);
  const int span = std::max(1, s->max - s->min);
  return kMargin + static_cast<int>(static_cast<long long>(channel_length(hwnd, w)) * (pos - s->min) / span);
}

// Inverse of pixel_of, rounded to the nearest position, with pixels outside the channel clamped to
// its ends. E.g. pixel 59 on range 0..100 with channel 200: off = 51, and (5100 + 100) / 200 = 26.
int pos_of(HWND hwnd, Window* w, int pixel) {
  TrackState* s = state(w);
  const int len = channel_length(hwnd, w);
  const int off = std::clamp(pixel - kMargin, 0, len);
  return s->min + static_cast<int>((static_cast<long long>(off) * (s->max - s->min) + len / 2) / len);
}

// Only the thumb codes carry the position in the high word; other codes send 0 there.
void report(HWND hwnd, Window* w, UINT code) {
  if (!w->parent) return;
  SendMessageW(w->parent, vertical(w) ? WM_VSCROLL : WM_HSCROLL,
               MAKELONG(static_cast<WORD>(code), static_cast<WORD>(code == TB_THUMBTRACK || code == TB_THUMBPOSITION ? state(w)->pos : 0)),
               reinterpret_cast<LPARAM>(hwnd));
}

// Repaints only when the position changes, but reports in every case, so Home at the minimum still
// sends TB_TOP.
void move_to(HWND hwnd, Window* w, int pos, UINT code, bool end) {
  TrackState* s = state(w);
  pos = std::clamp(pos, s->min, s->max);
  if (pos != s->pos) {
    s->pos = pos;
    InvalidateRect(hwnd, nullptr, TRUE);
  }
  report(hwnd, w, code);
  // The parent may destroy the control while handling the first report, so TB_ENDTRACK is sent
  // only if the window still exists.
  if (end && IsWindow(hwnd)) report(hwnd, w, TB_ENDTRACK);
}

// The mouse coordinate along the channel, sign-extended: y with TBS_VERT, x otherwise.
int along(Window* w, LPARAM lParam) {
  return vertical(w) ? static_cast<SHORT>(HIWORD(static_cast<DWORD>(lParam)))
                     : static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam)));
}

void paint(HWND hwnd, Window* w, HDC dc) {
  TrackState* s = state(w);
  RECT rc;
  GetClientRect(hwnd, &rc);
  FillRect(dc, &rc, user_control_brush(hwnd, dc, WM_CTLCOLORSTATIC));
  const int mid = (vertical(w) ? rc.right : rc.bottom) / 2;
  const int len = channel_length(hwnd, w);
  RECT channel = vertical(w) ? RECT{mid - 2, kMargin, mid + 2, kMargin + len} : RECT{kMargin, mid - 2, kMargin + len, mid + 2};
  DrawEdge(dc, &channel, EDGE_SUNKEN, BF_RECT);
  if ((w->style & TBS_AUTOTICKS) && !(w->style & TBS_NOTICKS) && s->tic_freq > 0) {
    for (int p = s->min; p <= s->max; p += s->tic_freq) {
      const int x = pixel_of(hwnd, w, p);
      // Tics are 3 px long, on the bottom edge, or on the right edge when vertical.
      RECT tic = vertical(w) ? RECT{rc.right - 4, x, rc.right - 1, x + 1} : RECT{x, rc.bottom - 4, x + 1, rc.bottom - 1};
      FillRect(dc, &tic, GetSysColorBrush(COLOR_BTNTEXT));
      if (s->max - s->min > 200) break;
    }
  }
  const int at = pixel_of(hwnd, w, s->pos);
  // The thumb is 16 px across the channel and kThumb px along it, centred on the position's pixel.
  RECT thumb = vertical(w) ? RECT{mid - 8, at - kThumb / 2, mid + 8, at + kThumb / 2}
                           : RECT{at - kThumb / 2, mid - 8, at + kThumb / 2, mid + 8};
  FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
  if (s->focused) {
    RECT f = rc;
    DrawFocusRect(dc, &f);
  }
}

}  // namespace

LRESULT trackbar_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = user_window_quiet(hwnd);
  if (!w) return 0;
  if (!w->control) w->control = std::make_unique<TrackState>();
  TrackState* s = state(w);
  switch (msg) {
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_PAINT: return user_paint_control(hwnd, w, paint);
    case WM_ERASEBKGND: return 1;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      s->focused = msg == WM_SETFOCUS;
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_RIGHT:
        // Each key moves the thumb, reports its own code, then sends TB_ENDTRACK.
        case VK_DOWN: move_to(hwnd, w, s->pos + s->line, TB_LINEDOWN, true); break;
        case VK_LEFT:
        case VK_UP: move_to(hwnd, w, s->pos - s->line, TB_LINEUP, true); break;
        case VK_NEXT: move_to(hwnd, w, s->pos + s->page, TB_PAGEDOWN, true); break;
        case VK_PRIOR: move_to(hwnd, w, s->pos - s->page, TB_PAGEUP, true); break;
        case VK_HOME: move_to(hwnd, w, s->min, TB_TOP, true); break;
        case VK_END: move_to(hwnd, w, s->max, TB_BOTTOM, true); break;
        default: break;
      }
      return 0;
    case WM_LBUTTONDOWN: {
      SetFocus(hwnd);
      const int at = along(w, lParam);
      const int thumb = pixel_of(hwnd, w, s->pos);
      // A click more than half a thumb away from the thumb's centre counts as beside it.
      if (at < thumb - kThumb / 2) {
        // The page step stops at the clicked position instead of passing it; e.g. pos 50, page 20
        // and a click mapping to 40 give 40, not 30.
        move_to(hwnd, w, std::max(s->pos - s->page, pos_of(hwnd, w, at)), TB_PAGEUP, true);
      } else if (at > thumb + kThumb / 2) {
        move_to(hwnd, w, std::min(s->pos + s->page, pos_of(hwnd, w, at)), TB_PAGEDOWN, true);
      } else {
        // Capture keeps mouse moves and the release coming here even outside the control.
        s->dragging = true;
        SetCapture(hwnd);
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s->dragging) move_to(hwnd, w, pos_of(hwnd, w, along(w, lParam)), TB_THUMBTRACK, false);
      return 0;
    case WM_LBUTTONUP:
      if (s->dragging) {
        s->dragging = false;
        ReleaseCapture();
        // The final position comes from the release point.
        move_to(hwnd, w, pos_of(hwnd, w, along(w, lParam)), TB_THUMBPOSITION, true);
      }
      return 0;
    case TBM_GETPOS: return s->pos;
    case TBM_GETRANGEMIN: return s->min;
    case TBM_GETRANGEMAX: return s->max;
    case TBM_SETPOS:
      // Setting the position sends no notification; wParam only asks for a repaint.
      s->pos = std::clamp(static_cast<int>(lParam), s->min, s->max);
      if (wParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TBM_SETRANGE:
      s->min = static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam)));
      // A maximum below the minimum is raised to it; e.g. low word 10 and high word 5 give the
      // range 10..10.
      s->max = std::max(s->min, static_cast<int>(static_cast<SHORT>(HIWORD(static_cast<DWORD>(lParam)))));
      s->pos = std::clamp(s->pos, s->min, s->max);
      if (wParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TBM_SETRANGEMIN:
      s->min = std::min(static_cast<int>(lParam), s->max);
      s->pos = std::clamp(s->pos, s->min, s->max);
      if (wParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TBM_SETRANGEMAX:
      s->max = std::max(static_cast<int>(lParam), s->min);
      s->pos = std::clamp(s->pos, s->min, s->max);
      if (wParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TBM_SETTICFREQ: s->tic_freq = static_cast<int>(wParam); InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case TBM_SETPAGESIZE: {
      const int old = s->page;
      // The page and line sizes are stored as given and the old value is returned. Neither affects
      // drawing, so nothing is repainted.
      s->page = static_cast<int>(lParam);
      return old;
    }
    case TBM_GETPAGESIZE: return s->page;
    case TBM_SETLINESIZE: {
      const int old = s->line;
      s->line = static_cast<int>(lParam);
      return old;
    }
    case TBM_GETLINESIZE: return s->line;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}
