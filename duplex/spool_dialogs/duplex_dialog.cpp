// OpenDuplexDlg and FRegisterBitmapControl, the two entries the second
// pass calls: the dialog and picture chosen (picture_choice.h), the
// template run modal from the language module, the dialog made topmost,
// centred, its label set and its joined texts shown.
#include <string>

#include "kernel/export.h"
#include "kernel/memory.h"
#include "kernel/resources.h"
#include "picture_control.h"
#include "spool_state.h"
#include "user/winuser.h"
#include "window_centre.h"

namespace spool_dialogs {

namespace {

// Controls 159..162 are read in order and joined into control 151; 152 receives the label string.
constexpr int kText = 151;
constexpr int kLabel = 152;
constexpr int kFirstPart = 159;
constexpr int kLastPart = 162;
constexpr int kJoinedChars = 1023;
constexpr int kLabelChars = 128;
// -1 as a window handle makes SetWindowPos place the dialog topmost. OpenDuplexDlg also rejects it
// as a parent.
const HWND kTopmost = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));

template <class T>
T field(const BYTE* b, std::size_t at) {
  T v;
  __builtin_memcpy(&v, b + at, sizeof v);
  return v;
}

// This reads the state that OpenDuplexDlg fills in before DialogBoxParamW. It runs during
// WM_INITDIALOG, while processorBlock is still set. The label is left unchanged when the string is
// empty or the control is missing.
void set_label(HWND dialog) {
  const CurrentDialog& d = spool_state().dialog;
  WCHAR text[kLabelChars] = {};
  if (LoadStringW(spool_state().language, label_string(d.defaultSource, d.processorBlock), text, kLabelChars) > 0 &&
      GetDlgItem(dialog, kLabel))
    SetDlgItemTextW(dialog, kLabel, text);
}

// Each part is read up to 1023 characters, and the whole is cut to 1023; four parts of 400 make
// 1600 and keep 1023. Missing controls are skipped, and control 151 is left as it is when nothing
// was read.
void join_texts(HWND dialog) {
  std::u16string joined;
  for (int id = kFirstPart; id <= kLastPart; ++id) {
    if (!GetDlgItem(dialog, id)) continue;
    WCHAR part[kJoinedChars + 1] = {};
    GetDlgItemTextW(dialog, id, part, kJoinedChars + 1);
    joined += part;
  }
  if (joined.size() > kJoinedChars) joined.resize(kJoinedChars);
  if (!joined.empty()) SetDlgItemTextW(dialog, kText, joined.c_str());
}

INT_PTR duplex_proc(HWND dialog, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowPos(dialog, kTopmost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW);
      if (!GetParent(dialog)) SetActiveWindow(dialog);
      centre_window(dialog);
      set_label(dialog);
      join_texts(dialog);
      return TRUE;
    case WM_COMMAND:
      // OK ends the dialog with 1 and Cancel with 0; that value is what OpenDuplexDlg returns.
      if (LOWORD(wp) == IDOK) EndDialog(dialog, 1);
      if (LOWORD(wp) == IDCANCEL) EndDialog(dialog, 0);
      return TRUE;
    default: return FALSE;
  }
}

}  // namespace

}  // namespace spool_dialogs

using namespace spool_dialogs;

// This always reports success.
KL_EXPORT BOOL FRegisterBitmapControl(HINSTANCE instance) {
  register_picture_class(instance);
  return TRUE;
}

// Only the owner, picture, values and block arguments are used. It returns -1, with the memory
// unlocked, when the values cannot be locked or the block is null.
KL_EXPORT int OpenDuplexDlg(HINSTANCE, HWND owner, int, int picture, int, HGLOBAL values, void*, void* block) {
  const auto* dm = static_cast<const BYTE*>(GlobalLock(values));
  if (!dm || !block) {
    if (dm) GlobalUnlock(values);
    return -1;
  }
  // Orientation is read at byte 44 and default source at byte 56 of the locked values; the memory
  // is unlocked as soon as both are copied.
  const WORD orientation = field<WORD>(dm, 44);
  const WORD source = field<WORD>(dm, 56);
  GlobalUnlock(values);
  const auto* processor = static_cast<const BYTE*>(block);
  SpoolState& s = spool_state();
  s.dialog.choice = choose_dialog(orientation, source, processor, static_cast<WORD>(picture & 0xFFFF));
  s.dialog.defaultSource = source;
  s.dialog.processorBlock = processor;
  HWND parent = GetActiveWindow();
  // The parent is the active window unless there is none or it is -1. Then the owner is used, or
  // no parent when the owner is also -1.
  if (!parent || parent == kTopmost) parent = owner == kTopmost ? nullptr : owner;
  const INT_PTR r = DialogBoxParamW(s.language, MAKEINTRESOURCEW(s.dialog.choice.templateId), parent, duplex_proc, 0);
  // The pointer is cleared so that the shared state does not keep the caller's block after this
  // call returns.
  s.dialog.processorBlock = nullptr;
  return static_cast<int>(r);
}

// This always returns 0.
KL_EXPORT int GetDeviceDependentInfo() { return 0; }
