// The "Job options" dialog of the test resources (template 100) and its
// procedure: it logs what it receives, fills the name from its context,
// and on OK or Cancel records the name and the check box before ending.
#pragma once

#include <string>

#include "message_log.h"
#include "user/winuser.h"

struct JobDialog {
  std::u16string initial_name;
  bool default_cancel = false;  // DM_SETDEFID IDCANCEL at WM_INITDIALOG
  UINT timer_ms = 0;            // a timer that ends the dialog with 42
  // Filled when the dialog ends by OK or Cancel.
  std::u16string name;
  UINT duplex = 0;
};

inline INT_PTR job_dialog_proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  message_log().push_back(LoggedMessage{dialog, msg, wParam, lParam});
  auto* job = reinterpret_cast<JobDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      job = reinterpret_cast<JobDialog*>(lParam);
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      SetDlgItemTextW(dialog, 11, job->initial_name.c_str());
      if (job->default_cancel) SendMessageW(dialog, DM_SETDEFID, IDCANCEL, 0);
      if (job->timer_ms) SetTimer(dialog, 1, job->timer_ms, nullptr);
      return TRUE;
    case WM_TIMER:
      EndDialog(dialog, 42);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(static_cast<DWORD>(wParam));
      if (id != IDOK && id != IDCANCEL) return FALSE;
      WCHAR buf[64] = {};
      GetDlgItemTextW(dialog, 11, buf, 64);
      job->name = buf;
      job->duplex = IsDlgButtonChecked(dialog, 15);
      EndDialog(dialog, id);
      return TRUE;
    }
    default: return FALSE;
  }
}
