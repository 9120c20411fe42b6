// Keyboard focus, activation and mouse capture: one focus window, one
// active top-level window and one capture window for the thread.
//
// SetFocus sends WM_KILLFOCUS to the old focus (wParam: the new one) and
// then WM_SETFOCUS to the new (wParam: the old one), activating the new
// focus's top-level window first when it is not active. Activation sends
// WM_NCACTIVATE and WM_ACTIVATE to the window losing it, then to the one
// gaining it; DefWindowProcW gives the newly active window the focus.
#include "user/user_private.h"

namespace {

HWND g_focus = nullptr;
HWND g_active = nullptr;
HWND g_capture = nullptr;
HCURSOR g_cursor = nullptr;

}  // namespace

void user_focus_window_gone(HWND hwnd) {
  if (g_focus == hwnd) g_focus = nullptr;
  if (g_capture == hwnd) g_capture = nullptr;
  if (g_active == hwnd) {
    g_active = nullptr;
    Window* w = user_window_quiet(hwnd);
    if (w && w->owner && IsWindowVisible(w->owner)) SetActiveWindow(w->owner);
  }
}

extern "C" {

HWND SetFocus(HWND hwnd) {
  const HWND old = g_focus;
  if (hwnd) {
    Window* w = user_window(hwnd);
    if (!w) return nullptr;
    Window* top = user_top_level(w);
    if (top && top->handle != g_active) {
      SetActiveWindow(top->handle);
      if (!IsWindow(hwnd)) return nullptr;
    }
  }
  if (g_focus == hwnd) return old;
  if (g_focus && IsWindow(g_focus)) {
    const HWND leaving = g_focus;
    g_focus = hwnd;
    SendMessageW(leaving, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (g_focus != hwnd) return old;  // the procedure moved the focus itself
  }
  g_focus = hwnd;
  if (hwnd) SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() { return g_focus; }

HWND SetActiveWindow(HWND hwnd) {
  const HWND old = g_active;
  if (hwnd) {
    Window* w = user_window(hwnd);
    if (!w) return nullptr;
    Window* top = user_top_level(w);
    hwnd = top->handle;
  }
  if (old == hwnd) return old;
  if (old && IsWindow(old)) {
    SendMessageW(old, WM_NCACTIVATE, FALSE, 0);
    SendMessageW(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(hwnd));
  }
  g_active = hwnd;
  if (hwnd) {
    SendMessageW(hwnd, WM_NCACTIVATE, TRUE, 0);
    SendMessageW(hwnd, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
  } else if (g_focus) {
    SetFocus(nullptr);
  }
  return old;
}

HWND GetActiveWindow() { return g_active; }

BOOL SetForegroundWindow(HWND hwnd) {
  if (!user_window(hwnd)) return FALSE;
  SetActiveWindow(hwnd);
  return TRUE;
}

HWND GetForegroundWindow() { return g_active; }

HWND SetCapture(HWND hwnd) {
  const HWND old = g_capture;
  if (hwnd && !user_window(hwnd)) return nullptr;
  if (old == hwnd) return old;
  g_capture = hwnd;
  if (old && IsWindow(old)) SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

BOOL ReleaseCapture() {
  const HWND old = g_capture;
  g_capture = nullptr;
  if (old && IsWindow(old)) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return g_capture; }

HCURSOR SetCursor(HCURSOR cursor) {
  const HCURSOR old = g_cursor;
  g_cursor = cursor;
  return old;
}

// Cursors and icons have no pictures here; a non-null handle stands for
// the one asked for.
HCURSOR LoadCursorW(HINSTANCE, LPCWSTR name) {
  return reinterpret_cast<HCURSOR>(reinterpret_cast<ULONG_PTR>(name) | 0x1);
}

HICON LoadIconW(HINSTANCE, LPCWSTR name) { return reinterpret_cast<HICON>(reinterpret_cast<ULONG_PTR>(name) | 0x1); }

}  // extern "C"
