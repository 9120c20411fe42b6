// Private to the dialog manager: what a dialog window keeps beside its
// DLGWINDOWEXTRA bytes (which hold DWLP_MSGRESULT, DWLP_DLGPROC and
// DWLP_USER, as on Windows).
#pragma once

#include "user/winuser.h"

struct DialogState {
  HFONT font = nullptr;
  bool owns_font = false;
  int base_x = 8;  // dialog base units in pixels
  int base_y = 16;
  WORD default_id = 0;
  HWND saved_focus = nullptr;
  bool modal = false;
  bool ended = false;
  bool owner_disabled = false;
  INT_PTR result = 0;
  ~DialogState();
};
