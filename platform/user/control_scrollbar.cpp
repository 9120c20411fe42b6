// The "ScrollBar" class (SBS_HORZ, SBS_VERT) and the SB_CTL scroll
// functions. A scroll bar only reports: arrows, keys and clicks send
// WM_HSCROLL / WM_VSCROLL to the parent (SB_LINE*, SB_PAGE*, SB_TOP,
// SB_BOTTOM, SB_THUMBTRACK while dragging, SB_THUMBPOSITION on release),
// each action followed by SB_ENDSCROLL; the parent moves the thumb with
// SetScrollPos, as on Windows.
#include <algorithm>

#include "gdi/gdi.h"
#include "gdi/gdi_draw.h"
#include "user/user_private.h"

namespace {

// The range min..max is inclusive, and a page of 0 means no proportional thumb. pos changes only
// through SBM_ messages, so it never moves on its own. track is the position under the dragged
// thumb, and drag_offset is where inside the thumb the drag began.
struct ScrollState : ControlState {
  int min = 0;
  int max = 100;
  UINT page = 0;
  int pos = 0;
  int track = 0;
  bool dragging = false;
  int drag_offset = 0;
};

ScrollState* state(Window* w) { return static_cast<ScrollState*>(w->control.get()); }

bool vertical(Window* w) { return (w->style & SBS_VERT) != 0; }

// Highest position that still fits a full page. For min 0, max 99 and page 10 it is 90; with page
// 0 it is max itself.
int max_pos(const ScrollState* s) {
  const int span = s->max - static_cast<int>(s->page ? s->page - 1 : 0);
  return std::max(s->min, span);
}

struct Geometry {
  int length;  // along the bar
  int arrow;
  int thumb_start;
  int thumb_size;
};

Geometry geometry(HWND hwnd, Window* w, int pos) {
  ScrollState* s = state(w);
  RECT rc;
  GetClientRect(hwnd, &rc);
  Geometry g{};
  g.length = vertical(w) ? rc.bottom : rc.right;
  const int across = vertical(w) ? rc.right : rc.bottom;
  // Arrow buttons are square to the bar's thickness but shrink to half the length on a short bar,
  // so the two arrows cannot overlap.
  g.arrow = std::min(across, g.length / 2);
  const int track = std::max(0, g.length - 2 * g.arrow);
  const int range = s->max - s->min + 1;
  // Example: length 200 and thickness 16 give 16-pixel arrows and a 168-pixel track. Range 100
  // with page 10 gives a 16-pixel thumb and 152 pixels of travel. With span 90 and pos 45, the
  // thumb starts at 16 + 76 = 92.
  g.thumb_size = s->page ? std::max(8, static_cast<int>(track * static_cast<long long>(s->page) / std::max(1, range)))
                         : std::min(across, track);
  g.thumb_size = std::min(g.thumb_size, track);
  const int travel = track - g.thumb_size;
  const int span = max_pos(s) - s->min;
  g.thumb_start = g.arrow + (span > 0 ? static_cast<int>(static_cast<long long>(travel) * (pos - s->min) / span) : 0);
  return g;
}

// The code goes in the low word and the position in the high word, cut to 16 bits. Nothing is sent
// without a parent.
void report(HWND hwnd, Window* w, UINT code, int pos) {
  if (!w->parent) return;
  SendMessageW(w->parent, vertical(w) ? WM_VSCROLL : WM_HSCROLL, MAKELONG(static_cast<WORD>(code), static_cast<WORD>(pos)),
               reinterpret_cast<LPARAM>(hwnd));
}

void action(HWND hwnd, Window* w, UINT code) {
  report(hwnd, w, code, 0);
  if (IsWindow(hwnd)) report(hwnd, w, SB_ENDSCROLL, 0);
}

void paint(HWND hwnd, Window* w, HDC dc) {
  ScrollState* s = state(w);
  RECT rc;
  GetClientRect(hwnd, &rc);
  HBRUSH b = user_control_brush(hwnd, dc, WM_CTLCOLORSCROLLBAR);
  FillRect(dc, &rc, b);
  // While dragging, the thumb is drawn at track, because pos only changes when the parent calls
  // SetScrollPos.
  const Geometry g = geometry(hwnd, w, s->dragging ? s->track : s->pos);
  auto part = [&](int from, int to) {
    return vertical(w) ? RECT{0, from, rc.right, to} : RECT{from, 0, to, rc.bottom};
  };
  RECT a1 = part(0, g.arrow);
  RECT a2 = part(g.length - g.arrow, g.length);
  RECT thumb = part(g.thumb_start, g.thumb_start + g.thumb_size);
  for (RECT* r : {&a1, &a2, &thumb}) {
    FillRect(dc, r, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, r, EDGE_RAISED, BF_RECT);
  }
}

}  // namespace

LRESULT scrollbar_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = user_window_quiet(hwnd);
  if (!w) return 0;
  if (!w->control) w->control = std::make_unique<ScrollState>();
  ScrollState* s = state(w);
  switch (msg) {
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_PAINT: return user_paint_control(hwnd, w, paint);
    case WM_ERASEBKGND: return 1;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_UP:
        case VK_LEFT: action(hwnd, w, SB_LINEUP); break;
        case VK_DOWN:
        case VK_RIGHT: action(hwnd, w, SB_LINEDOWN); break;
        case VK_PRIOR: action(hwnd, w, SB_PAGEUP); break;
        case VK_NEXT: action(hwnd, w, SB_PAGEDOWN); break;
        case VK_HOME: action(hwnd, w, SB_TOP); break;
        case VK_END: action(hwnd, w, SB_BOTTOM); break;
        default: break;
      }
      return 0;
    case WM_LBUTTONDOWN: {
      if (w->style & WS_TABSTOP) SetFocus(hwnd);
      const int at = vertical(w) ? static_cast<SHORT>(HIWORD(static_cast<DWORD>(lParam)))
                                 : static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam)));
      const Geometry g = geometry(hwnd, w, s->pos);
      // Arrows are tested first, then the track before and after the thumb; a press on the thumb
      // itself starts a drag.
      if (at < g.arrow) {
        action(hwnd, w, SB_LINEUP);
      } else if (at >= g.length - g.arrow) {
        action(hwnd, w, SB_LINEDOWN);
      } else if (at < g.thumb_start) {
        action(hwnd, w, SB_PAGEUP);
      } else if (at >= g.thumb_start + g.thumb_size) {
        action(hwnd, w, SB_PAGEDOWN);
      } else {
        s->dragging = true;
        s->track = s->pos;
        s->drag_offset = at - g.thumb_start;
        // Capture makes moves and the release still arrive when the pointer leaves the bar.
        SetCapture(hwnd);
      }
      return 0;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: {
      if (!s->dragging) return 0;
      const int at = vertical(w) ? static_cast<SHORT>(HIWORD(static_cast<DWORD>(lParam)))
                                 : static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam)));
      // Only the arrow, length and thumb size are used here, and they do not depend on the
      // position passed.
      const Geometry g = geometry(hwnd, w, s->min);
      const int travel = g.length - 2 * g.arrow - g.thumb_size;
      const int span = max_pos(s) - s->min;
      const int offset = at - s->drag_offset - g.arrow;
      // Maps the thumb offset back to a position, the inverse of geometry. With travel 152, span
      // 90 and offset 76, track is 45.
      s->track = travel > 0 ? s->min + static_cast<int>(static_cast<long long>(std::clamp(offset, 0, travel)) * span / travel)
                            : s->min;
      InvalidateRect(hwnd, nullptr, FALSE);
      if (msg == WM_MOUSEMOVE) {
        report(hwnd, w, SB_THUMBTRACK, s->track);
      } else {
        // The release ends the drag and reports the final track position, but pos stays unchanged
        // until the parent sets it.
        s->dragging = false;
        ReleaseCapture();
        report(hwnd, w, SB_THUMBPOSITION, s->track);
        if (IsWindow(hwnd)) report(hwnd, w, SB_ENDSCROLL, 0);
      }
      return 0;
    }
    case SBM_SETPOS: {
      const int old = s->pos;
      s->pos = std::clamp(static_cast<int>(wParam), s->min, max_pos(s));
      if (lParam) InvalidateRect(hwnd, nullptr, FALSE);
      return old;
    }
    case SBM_GETPOS: return s->pos;
    // A max below min is raised to min, and the current position is clamped into the new range.
    case SBM_SETRANGE:
      s->min = static_cast<int>(wParam);
      s->max = std::max(s->min, static_cast<int>(lParam));
      s->pos = std::clamp(s->pos, s->min, max_pos(s));
      InvalidateRect(hwnd, nullptr, FALSE);
      return s->pos;
    case SBM_GETRANGE:
      if (wParam) *reinterpret_cast<int*>(wParam) = s->min;
      if (lParam) *reinterpret_cast<int*>(lParam) = s->max;
      return 0;
    case SBM_SETSCROLLINFO: {
      const auto* si = reinterpret_cast<const SCROLLINFO*>(lParam);
      if (!si) return s->pos;
      // The range is applied before the page, so a page sent together with SIF_RANGE is capped to
      // the new range size. The position is clamped whichever fields were given.
      if (si->fMask & SIF_RANGE) {
        s->min = si->nMin;
        s->max = std::max(si->nMin, si->nMax);
      }
      if (si->fMask & SIF_PAGE) s->page = std::min<UINT>(si->nPage, static_cast<UINT>(s->max - s->min + 1));
      if (si->fMask & SIF_POS) s->pos = si->nPos;
      s->pos = std::clamp(s->pos, s->min, max_pos(s));
      if (wParam) InvalidateRect(hwnd, nullptr, FALSE);
      return s->pos;
    }
    case SBM_GETSCROLLINFO: {
      auto* si = reinterpret_cast<SCROLLINFO*>(lParam);
      if (!si) return FALSE;
      if (si->fMask & SIF_RANGE) {
        si->nMin = s->min;
        si->nMax = s->max;
      }
      if (si->fMask & SIF_PAGE) si->nPage = s->page;
      if (si->fMask & SIF_POS) si->nPos = s->pos;
      if (si->fMask & SIF_TRACKPOS) si->nTrackPos = s->dragging ? s->track : s->pos;
      return TRUE;
    }
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

namespace {

// Only SB_CTL, a standalone scroll bar control, is supported; other bar kinds fail with
// ERROR_NO_SCROLLBARS.
bool control_bar(HWND hwnd, int bar) {
  if (!user_window(hwnd)) return false;
  if (bar != SB_CTL) {
    SetLastError(ERROR_NO_SCROLLBARS);
    return false;
  }
  return true;
}

}  // namespace

extern "C" {

// The SetScroll and GetScroll functions only forward to the control's SBM_ messages, passing the
// redraw flag through.
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
  if (!control_bar(hwnd, bar)) return 0;
  return static_cast<int>(SendMessageW(hwnd, SBM_SETSCROLLINFO, static_cast<WPARAM>(redraw), reinterpret_cast<LPARAM>(info)));
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
  if (!control_bar(hwnd, bar)) return FALSE;
  return static_cast<BOOL>(SendMessageW(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  if (!control_bar(hwnd, bar)) return 0;
  return static_cast<int>(SendMessageW(hwnd, SBM_SETPOS, static_cast<WPARAM>(pos), redraw));
}

int GetScrollPos(HWND hwnd, int bar) {
  if (!control_bar(hwnd, bar)) return 0;
  return static_cast<int>(SendMessageW(hwnd, SBM_GETPOS, 0, 0));
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  if (!control_bar(hwnd, bar)) return FALSE;
  // The result of SBM_SETRANGE is ignored; the call returns TRUE for any window that passes
  // control_bar.
  SendMessageW(hwnd, SBM_SETRANGE, static_cast<WPARAM>(minPos), maxPos);
  if (redraw) InvalidateRect(hwnd, nullptr, FALSE);
  return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
  if (!control_bar(hwnd, bar)) return FALSE;
  SendMessageW(hwnd, SBM_GETRANGE, reinterpret_cast<WPARAM>(minPos), reinterpret_cast<LPARAM>(maxPos));
  return TRUE;
}

}  // extern "C"
