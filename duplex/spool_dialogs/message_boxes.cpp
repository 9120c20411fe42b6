// The three time-limited message boxes KLSPOOL offers programs outside
// this system: not enough memory (158), not enough disk space (166) and
// settings that may be ignored (602), always from KLSPOOL's own templates.
// Each is shown modeless and serviced by its own message loop (a 100 ms
// thread timer keeps it turning) until OK, WM_QUIT, or its time-out: the
// user's RawDlgTimeout for the settings warning, ErrDlgTimeout for the
// other two (dialog_timeouts.h).
#include <string>

#include "gdi/gdi.h"
#include "gdi/gdi_draw.h"
#include "gdi/gdi_types.h"
#include "kernel/codepage.h"
#include "kernel/export.h"
#include "kernel/sync.h"
#include "spool_state.h"
#include "user/winuser.h"
#include "window_centre.h"

namespace spool_dialogs {

namespace {

constexpr int kOkButton = 1046;
constexpr UINT kTickMs = 100;
const HWND kTopmost = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));

struct BoxState {
  std::u16string caption;
  bool ok = false;
};
BoxState g_box;

INT_PTR box_proc(HWND box, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND: {
      RECT r{};
      GetClientRect(box, &r);
      FillRect(reinterpret_cast<HDC>(wp), &r, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
      return TRUE;
    }
    case WM_INITDIALOG:
      SetWindowPos(box, kTopmost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      SetActiveWindow(box);
      centre_window(box);
      SetWindowTextW(box, g_box.caption.c_str());
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wp) == kOkButton) {
        g_box.ok = true;
        DestroyWindow(box);
      }
      return 0;
    default: (void)lp; return 0;
  }
}

std::u16string wide(LPCSTR text) {
  if (!text) return {};
  const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 0) return {};
  std::u16string s(static_cast<std::size_t>(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, s.data(), n);
  s.resize(static_cast<std::size_t>(n - 1));
  return s;
}

int timed_box(HWND owner, LPCSTR caption, WORD templateId, DWORD timeout) {
  g_box.caption = wide(caption);
  g_box.ok = false;
  HWND parent = GetActiveWindow();
  if (!parent) parent = owner;
  const UINT_PTR timer = SetTimer(nullptr, 0, kTickMs, nullptr);
  HWND box = CreateDialogParamW(spool_state().own, MAKEINTRESOURCEW(templateId), parent, box_proc, 0);
  if (box) ShowWindow(box, SW_SHOW);
  const DWORD start = GetTickCount();
  MSG msg{};
  while (!g_box.ok && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (!box || !IsWindow(box) || !IsDialogMessageW(box, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (GetTickCount() - start > timeout) {
      if (box && IsWindow(box)) DestroyWindow(box);
      break;
    }
  }
  if (timer) KillTimer(nullptr, timer);
  return 0;
}

}  // namespace

}  // namespace spool_dialogs

using namespace spool_dialogs;

KL_EXPORT int MemfullErrorDialog(HWND owner, int, int, LPCSTR caption) {
  return timed_box(owner, caption, 158, spool_state().timeouts.error);
}

KL_EXPORT int DiskFulErrorDialog(HWND owner, int, int, LPCSTR caption) {
  return timed_box(owner, caption, 166, spool_state().timeouts.error);
}

KL_EXPORT int RawWarningDialog(HWND owner, int, int, LPCSTR caption) {
  return timed_box(owner, caption, 602, spool_state().timeouts.raw);
}
