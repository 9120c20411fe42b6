// Centring a dialog or message box: on the widest window of its parent
// chain (at most 31 levels up; the direct parent beyond that, the window
// itself without a parent), at (cw - w) / 2 across and (ch - h) x 2 / 5
// down that window's client area, kept on the screen.
#pragma once

#include "user/winuser.h"

namespace spool_dialogs {

void centre_window(HWND window);

}  // namespace spool_dialogs
