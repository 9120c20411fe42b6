// Centring (window_centre.h).
#include "window_centre.h"

#include <algorithm>

namespace spool_dialogs {

namespace {

constexpr int kMaxLevels = 31;

LONG width_of(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return r.right - r.left;
}

// Only a strictly wider ancestor replaces the current one, so on equal widths the nearer window
// wins; a chain reaching 31 levels stops and gives the direct parent.
HWND reference_of(HWND window) {
  HWND parent = GetParent(window);
  if (!parent) return window;
  HWND widest = parent;
  int level = 0;
  for (HWND p = parent; p; p = GetParent(p)) {
    if (++level >= kMaxLevels) return parent;
    if (width_of(p) > width_of(widest)) widest = p;
  }
  return widest;
}

}  // namespace

void centre_window(HWND window) {
  RECT own{};
  GetWindowRect(window, &own);
  const int w = own.right - own.left, h = own.bottom - own.top;
  HWND ref = reference_of(window);
  RECT client{};
  GetClientRect(ref, &client);
  // A 300 x 200 window on an 800 x 600 client goes to (250, 160) in client coordinates before
  // ClientToScreen.
  POINT at{(client.right - w) / 2, (client.bottom - h) * 2 / 5};
  ClientToScreen(ref, &at);
  // The max(0, ...) keeps clamp's upper bound from falling below 0, so a window wider than the
  // screen is placed at 0.
  at.x = std::clamp<LONG>(at.x, 0, std::max(0, GetSystemMetrics(SM_CXSCREEN) - w));
  at.y = std::clamp<LONG>(at.y, 0, std::max(0, GetSystemMetrics(SM_CYSCREEN) - h));
  MoveWindow(window, at.x, at.y, w, h, IsWindowVisible(window));
}

}  // namespace spool_dialogs
