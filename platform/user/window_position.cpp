// Showing, hiding, moving and sizing windows. A change sends
// WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED; DefWindowProcW turns the
// latter into WM_SIZE and WM_MOVE. ShowWindow sends WM_SHOWWINDOW first;
// showing a top-level window activates it unless it is a child or
// SW_SHOWNA.
#include <algorithm>

#include "user/user_private.h"

namespace {

// A child's rectangle is in its parent's client coordinates, so w->rect marks the area the child
// covers in its parent. A top-level window has no parent area to repaint.
void invalidate_parent_area(Window* w) {
  if (w->parent) {
    RECT r = w->rect;
    InvalidateRect(w->parent, &r, TRUE);
  }
}

}  // namespace

void user_after_hide(HWND hwnd) {
  Window* w = user_window_quiet(hwnd);
  if (!w) return;
  // Focus leaves a hidden window; a hidden active window hands activation
  // to its owner.
  const bool had_focus = GetFocus() == hwnd || IsChild(hwnd, GetFocus());
  // Only an active top-level window hands activation on, and it goes to the owner only when the
  // owner is visible. Otherwise any focus that was inside moves to the parent.
  if (!w->parent && GetActiveWindow() == hwnd) {
    SetActiveWindow(w->owner && IsWindowVisible(w->owner) ? w->owner : nullptr);
  } else if (had_focus) {
    SetFocus(w->parent);
  }
}

extern "C" {

BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
  Window* w = user_window(hwnd);
  if (!w) return FALSE;
  WINDOWPOS pos{hwnd, after, x, y, cx, cy, flags};
  // Missing values are filled in from the current rectangle, so WM_WINDOWPOSCHANGING sees, and may
  // change, a complete position.
  if (flags & SWP_NOMOVE) {
    pos.x = w->rect.left;
    pos.y = w->rect.top;
  }
  if (flags & SWP_NOSIZE) {
    pos.cx = w->rect.right - w->rect.left;
    pos.cy = w->rect.bottom - w->rect.top;
  }
  SendMessageW(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  // The handler may have destroyed the window, so it is looked up again. The parent's area is
  // invalidated before and after the move, which covers both the old and the new place.
  if (!(w = user_window_quiet(hwnd))) return FALSE;
  invalidate_parent_area(w);
  w->rect = user_window_rect(pos.x, pos.y, pos.cx, pos.cy);
  user_compute_client(w);
  if (!w->parent) user_ensure_surface(w);
  if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
  if (flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
  // The front of the child list is the top. An `after` that is not among the siblings puts the
  // window at the bottom.
  if (!(flags & SWP_NOZORDER) && w->parent) {
    Window* p = user_window_quiet(w->parent);
    auto& sib = p->children;
    sib.erase(std::remove(sib.begin(), sib.end(), hwnd), sib.end());
    if (after == HWND_BOTTOM) {
      sib.push_back(hwnd);
    } else if (after == HWND_TOP) {
      sib.insert(sib.begin(), hwnd);
    } else {
      auto it = std::find(sib.begin(), sib.end(), after);
      sib.insert(it == sib.end() ? sib.end() : it + 1, hwnd);
    }
  }
  if (!(flags & SWP_NOREDRAW)) {
    invalidate_parent_area(w);
    InvalidateRect(hwnd, nullptr, TRUE);
  }
  // Any flags a WM_WINDOWPOSCHANGING handler changed are put back before WM_WINDOWPOSCHANGED is
  // sent.
  pos.flags = flags;
  SendMessageW(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Every command except SW_HIDE shows the window. The result is the previous visibility, and
// nothing is sent when the window is already in the requested state.
BOOL ShowWindow(HWND hwnd, int cmd) {
  Window* w = user_window(hwnd);
  if (!w) return FALSE;
  const BOOL was_visible = (w->style & WS_VISIBLE) != 0;
  const bool show = cmd != SW_HIDE;
  if (show == static_cast<bool>(was_visible)) return was_visible;
  SendMessageW(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  if (!IsWindow(hwnd)) return was_visible;
  const UINT flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
  // SetWindowPos is told not to activate. Activation is done below, and only for an enabled
  // top-level window shown with a command other than SW_SHOWNA.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, flags | SWP_NOACTIVATE);
  if (!(w = user_window_quiet(hwnd))) return was_visible;
  if (show && !w->parent && cmd != SW_SHOWNA && !(w->style & WS_DISABLED)) {
    SetActiveWindow(hwnd);
  }
  if (!show) user_after_hide(hwnd);
  return was_visible;
}

}  // extern "C"
