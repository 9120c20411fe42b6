// Keyboard navigation in dialogs: IsDialogMessageW (Tab and Shift+Tab
// through the tab stops, arrow keys inside a group, Enter for the default
// or focused push button, Escape for Cancel, mnemonics), the tab and group
// orders, and the default push button that follows the focus.
//
// A control keeps a key for itself by answering WM_GETDLGCODE: DLGC_WANTTAB,
// DLGC_WANTARROWS, DLGC_WANTCHARS, DLGC_WANTALLKEYS (Enter and Escape too).
// Children with WS_EX_CONTROLPARENT (property pages, nested dialogs) are
// walked into as if their controls were the dialog's own.
#include <vector>

#include "user/dialog_state.h"
#include "user/user_private.h"

namespace {

void collect(HWND parent, std::vector<HWND>* out) {
  Window* w = user_window_quiet(parent);
  if (!w) return;
  for (HWND c : w->children) {
    Window* cw = user_window_quiet(c);
    if (!cw) continue;
    if (cw->ex_style & WS_EX_CONTROLPARENT) {
      if ((cw->style & WS_VISIBLE) && !(cw->style & WS_DISABLED)) collect(c, out);
    } else {
      out->push_back(c);
    }
  }
}

// A control takes part in navigation by its own styles: a dialog not yet
// shown still has a first tab stop.
bool usable(HWND c) {
  Window* w = user_window_quiet(c);
  return w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

LRESULT dlg_code(HWND c, MSG* msg) {
  return SendMessageW(c, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg));
}

bool is_push_button(LRESULT code) { return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0; }

DialogState* state_of(HWND dialog) {
  Window* w = user_window_quiet(dialog);
  return w ? w->dialog.get() : nullptr;
}

// The push button that looks like the default follows the focus: the
// focused push button, else the dialog's default id.
void track_default(HWND dialog, HWND focus) {
  DialogState* ds = state_of(dialog);
  if (!ds) return;
  HWND want = nullptr;
  if (focus && is_push_button(dlg_code(focus, nullptr))) want = focus;
  else if (ds->default_id) want = GetDlgItem(dialog, ds->default_id);
  std::vector<HWND> all;
  collect(dialog, &all);
  for (HWND c : all) {
    const LRESULT code = dlg_code(c, nullptr);
    if (c != want && (code & DLGC_DEFPUSHBUTTON)) SendMessageW(c, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  }
  if (want && (dlg_code(want, nullptr) & DLGC_UNDEFPUSHBUTTON)) SendMessageW(want, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

void press(HWND dialog, int id, HWND button) {
  if (button && !usable(button)) return;
  SendMessageW(dialog, WM_COMMAND, MAKELONG(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

bool mnemonic(HWND dialog, WCHAR ch) {
  std::vector<HWND> all;
  collect(dialog, &all);
  if (all.empty()) return false;
  std::size_t start = 0;
  const HWND focus = GetFocus();
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i] == focus) start = i + 1;
  }
  for (std::size_t k = 0; k < all.size(); ++k) {
    HWND c = all[(start + k) % all.size()];
    Window* w = user_window_quiet(c);
    if (!usable(c) || !user_has_mnemonic(w->text, ch)) continue;
    LRESULT code = dlg_code(c, nullptr);
    if (code & DLGC_STATIC) {
      // A label hands the focus to the next control that is not a label.
      std::size_t j = (start + k) % all.size();
      HWND next = nullptr;
      for (std::size_t n = 1; n < all.size(); ++n) {
        HWND cand = all[(j + n) % all.size()];
        if (usable(cand) && !(dlg_code(cand, nullptr) & DLGC_STATIC)) {
          next = cand;
          break;
        }
      }
      if (!next) return true;
      c = next;
      code = dlg_code(c, nullptr);
    }
    user_dialog_set_focus(dialog, c, true);
    if (code & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_RADIOBUTTON)) {
      SendMessageW(c, BM_CLICK, 0, 0);
    }
    return true;
  }
  return false;
}

}  // namespace

void user_dialog_set_focus(HWND dialog, HWND control, bool by_keyboard) {
  if (!control) return;
  SetFocus(control);
  if (GetFocus() != control) return;
  const LRESULT code = dlg_code(control, nullptr);
  if (by_keyboard && (code & DLGC_HASSETSEL)) SendMessageW(control, EM_SETSEL, 0, -1);
  track_default(dialog, control);
}

void user_press_default(HWND dialog) {
  const LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
  int id = HIWORD(static_cast<DWORD>(def)) == DC_HASDEFID ? LOWORD(static_cast<DWORD>(def)) : 0;
  if (!id) id = GetDlgItem(dialog, IDOK) ? IDOK : (GetDlgItem(dialog, IDCANCEL) ? IDCANCEL : IDOK);
  press(dialog, id, GetDlgItem(dialog, id));
  if (IsWindow(dialog) && !user_dialog_ended(dialog)) {
    // A default button that does not end the dialog: end it with the id
    // the button stands for, so a headless run cannot loop forever.
    EndDialog(dialog, id);
  }
}

extern "C" {

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  if (!user_window(dialog)) return nullptr;
  std::vector<HWND> all;
  collect(dialog, &all);
  if (all.empty()) return nullptr;
  const auto n = static_cast<long>(all.size());
  long at = previous ? 0 : -1;
  if (control) {
    for (long i = 0; i < n; ++i) {
      if (all[static_cast<std::size_t>(i)] == control) at = i;
    }
  } else if (previous) {
    at = 0;
  }
  for (long k = 1; k <= n; ++k) {
    const long i = ((at + (previous ? -k : k)) % n + n) % n;
    HWND c = all[static_cast<std::size_t>(i)];
    Window* w = user_window_quiet(c);
    if ((w->style & WS_TABSTOP) && usable(c)) return c;
  }
  return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  if (!user_window(dialog)) return nullptr;
  if (!control) return GetNextDlgTabItem(dialog, nullptr, previous);
  Window* cw = user_window(control);
  if (!cw) return nullptr;
  Window* parent = user_window_quiet(cw->parent);
  if (!parent) return nullptr;
  const auto& sib = parent->children;
  std::size_t at = 0;
  while (at < sib.size() && sib[at] != control) ++at;
  if (at == sib.size()) return nullptr;
  std::size_t first = at;
  while (first > 0 && !(user_window_quiet(sib[first])->style & WS_GROUP)) --first;
  std::size_t end = at + 1;
  while (end < sib.size() && !(user_window_quiet(sib[end])->style & WS_GROUP)) ++end;
  const std::size_t size = end - first;
  for (std::size_t k = 1; k < size; ++k) {
    const std::size_t i = first + (previous ? (at - first + size - k) % size : (at - first + k) % size);
    if (usable(sib[i])) return sib[i];
  }
  return control;
}

BOOL IsDialogMessageW(HWND dialog, MSG* msg) {
  if (!msg || !user_window_quiet(dialog)) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  HWND target = msg->hwnd;
  switch (msg->message) {
    case WM_KEYDOWN: {
      const LRESULT code = dlg_code(target, msg);
      if (code & DLGC_WANTMESSAGE) break;
      switch (msg->wParam) {
        case VK_TAB: {
          if (code & DLGC_WANTTAB) break;
          const bool back = GetKeyState(VK_SHIFT) < 0;
          if (HWND next = GetNextDlgTabItem(dialog, GetFocus(), back ? TRUE : FALSE)) {
            user_dialog_set_focus(dialog, next, true);
          }
          return TRUE;
        }
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
          if (code & DLGC_WANTARROWS) break;
          const bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
          HWND next = GetNextDlgGroupItem(dialog, GetFocus(), back ? TRUE : FALSE);
          if (next && next != GetFocus()) {
            user_dialog_set_focus(dialog, next, true);
            if (dlg_code(next, nullptr) & DLGC_RADIOBUTTON) SendMessageW(next, BM_CLICK, 0, 0);
          }
          return TRUE;
        }
        case VK_RETURN: {
          const HWND focus = GetFocus();
          if (focus && is_push_button(dlg_code(focus, nullptr)) && usable(focus)) {
            press(dialog, GetDlgCtrlID(focus), focus);
          } else {
            const LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
            const int id = HIWORD(static_cast<DWORD>(def)) == DC_HASDEFID ? LOWORD(static_cast<DWORD>(def)) : IDOK;
            press(dialog, id, GetDlgItem(dialog, id));
          }
          return TRUE;
        }
        case VK_ESCAPE:
          press(dialog, IDCANCEL, GetDlgItem(dialog, IDCANCEL));
          return TRUE;
        default: break;
      }
      break;
    }
    case WM_CHAR: {
      const LRESULT code = dlg_code(target, msg);
      if (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE)) break;
      if (msg->wParam == VK_TAB || msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE) return TRUE;
      if (mnemonic(dialog, static_cast<WCHAR>(msg->wParam))) return TRUE;
      break;
    }
    case WM_SYSCHAR:
      if (mnemonic(dialog, static_cast<WCHAR>(msg->wParam))) return TRUE;
      break;
    default: break;
  }
  TranslateMessage(msg);
  DispatchMessageW(msg);
  return TRUE;
}

}  // extern "C"
