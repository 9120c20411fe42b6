// The dialog manager: dialogs made from templates, DefDlgProcW, the modal
// loop, EndDialog and the dialog item helpers.
//
// Creation order: the dialog window (WM_NCCREATE .. WM_MOVE, none of which
// reach the dialog procedure), WM_SETFONT to the dialog, each control in
// template order (its own creation messages, then WM_SETFONT), then
// WM_INITDIALOG; when that returns TRUE the first tab stop gets the focus;
// a template with WS_VISIBLE is shown last. Modal dialogs: the owner is
// disabled, the dialog shown, and the loop reads messages through
// IsDialogMessageW until EndDialog; when nothing is waiting the modal
// answer (user/modal_answer.h) decides. EndDialog re-enables the owner and
// hides the dialog; the loop then destroys it and returns the result.
#include <algorithm>
#include <cstring>

#include "gdi/gdi.h"
#include "gdi/gdi_draw.h"
#include "kernel/codepage.h"
#include "kernel/resources.h"
#include "kernel/strings.h"
#include "user/dialog_state.h"
#include "user/dialog_template.h"
#include "user/user_private.h"

namespace {

// For these messages, the dialog procedure's return value is itself the answer. For other
// messages, a nonzero return only means "handled", and the answer is read from DWLP_MSGRESULT.
bool returns_value_itself(UINT msg) {
  return msg == WM_INITDIALOG || (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC);
}

// Without DS_SETFONT, the shared default font is used and is not owned. Otherwise the point size
// (8 when zero) becomes a negative pixel height at 96 per inch, so 9 pt gives -12. The face name
// is cut to leave room for the terminator that lf{} zeroed. If creation fails, the default font is
// used, so owned is set only for a created font.
HFONT make_font(const DialogTemplate& t, bool* owned) {
  *owned = false;
  if (!(t.style & DS_SETFONT)) return user_default_font();
  LOGFONTW lf{};
  lf.lfHeight = -MulDiv(t.point_size ? t.point_size : 8, 96, 72);
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  const std::size_t n = std::min<std::size_t>(t.face.size(), LF_FACESIZE - 1);
  std::memcpy(lf.lfFaceName, t.face.data(), n * sizeof(WCHAR));
  HFONT f = CreateFontIndirectW(&lf);
  if (!f) return user_default_font();
  *owned = true;
  return f;
}

// Dialog base units of a font: the average width of the 52 letters and the
// character height, as the dialog manager measures them.
void base_units(HFONT font, bool from_font, int* bx, int* by) {
  // Without a template font, the system dialog base units are used: the low word is horizontal and
  // the high word is vertical.
  if (!from_font) {
    *bx = LOWORD(static_cast<DWORD>(GetDialogBaseUnits()));
    *by = HIWORD(static_cast<DWORD>(GetDialogBaseUnits()));
    return;
  }
  // Measures on a screen-compatible memory DC. The previous font is selected back before the DC is
  // deleted.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  static const WCHAR kLetters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE size{};
  // The 52-letter width is halved with rounding. For example, 364 pixels gives (364/26+1)/2 = 7.
  // Both units are at least 1.
  GetTextExtentPoint32W(dc, kLetters, 52, &size);
  SelectObject(dc, old);
  DeleteDC(dc);
  *bx = std::max(1, static_cast<int>((size.cx / 26 + 1) / 2));
  *by = std::max(1, static_cast<int>(tm.tmHeight));
}

// x values are quarters of bx and y values are eighths of by. With bx 8 and by 16, an item at
// (10,20) of size (50,14) gives {20,40,120,68}. The size is scaled on its own rather than as a
// second edge.
RECT to_pixels(short x, short y, short cx, short cy, int bx, int by) {
  const int l = MulDiv(x, bx, 4);
  const int t = MulDiv(y, by, 8);
  return RECT{l, t, l + MulDiv(cx, bx, 4), t + MulDiv(cy, by, 8)};
}

bool make_control(HWND dialog, HINSTANCE instance, const DialogItem& item, DialogState* ds) {
  const RECT r = to_pixels(item.x, item.y, item.cx, item.cy, ds->base_x, ds->base_y);
  // Ordinal text is passed as the 0xFFFF marker followed by the ordinal, and DefWindowProcW does
  // not store it as window text.
  WCHAR ordinal_text[3] = {0xFFFF, item.text_ordinal, 0};
  LPCWSTR text = item.text_ordinal ? ordinal_text : item.text.c_str();
  // Empty creation data is passed as null, so the control gets no creation parameter.
  const void* data = item.creation_data.empty() ? nullptr : item.creation_data.data();
  // WS_EX_NOPARENTNOTIFY and WS_CHILD are forced onto every control, whatever the template says.
  HWND c = CreateWindowExW(item.ex_style | WS_EX_NOPARENTNOTIFY, item.class_name.c_str(), text,
                           (item.style | WS_CHILD), r.left, r.top, r.right - r.left, r.bottom - r.top, dialog,
                           reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(item.id)), instance,
                           const_cast<void*>(data));
  if (!c) return false;
  // Each control gets the dialog font before the next item is made. The first control that reports
  // itself as a default push button becomes the default id, unless one is already set.
  SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(ds->font), FALSE);
  if (!ds->default_id && (SendMessageW(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)) ds->default_id = item.id;
  return true;
}

// For a top-level dialog with a parent, template coordinates are taken relative to the parent's
// client origin. DS_CENTER centres the window over the parent's window rectangle, or over the
// screen when there is no parent or the dialog is a child. For example, a 200x100 window on a
// 1024x768 screen lands at (412,334).
POINT dialog_position(const DialogTemplate& t, HWND parent, const RECT& window, bool child) {
  POINT origin{0, 0};
  if (parent && !child) ClientToScreen(parent, &origin);
  POINT p{origin.x + window.left, origin.y + window.top};
  if (t.style & DS_CENTER) {
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (parent && !child) GetWindowRect(parent, &area);
    const LONG w = window.right - window.left;
    const LONG h = window.bottom - window.top;
    p.x = area.left + (area.right - area.left - w) / 2;
    p.y = area.top + (area.bottom - area.top - h) / 2;
  }
  return p;
}

// A size of 0 is passed by the indirect entry points. Returns null when parsing, window creation,
// control creation or WM_INITDIALOG leaves no dialog.
HWND create_dialog(HINSTANCE instance, const BYTE* bytes, std::size_t size, HWND parent, DLGPROC proc,
                   LPARAM param, bool modal) {
  DialogTemplate t;
  if (!parse_dialog_template(bytes, size, &t)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  bool owned_font = false;
  HFONT font = make_font(t, &owned_font);
  int bx = 0;
  int by = 0;
  base_units(font, (t.style & DS_SETFONT) != 0, &bx, &by);

  // WS_VISIBLE is removed so the window stays hidden while its controls are added. The template's
  // flag is applied at the end.
  DWORD style = t.style & ~WS_VISIBLE;
  DWORD ex = t.ex_style;
  // DS_CONTROL dialogs lose the caption and system menu and become control parents, so dialog
  // navigation walks into their controls.
  if (t.style & DS_CONTROL) {
    style &= ~(WS_CAPTION | WS_SYSMENU);
    ex |= WS_EX_CONTROLPARENT;
  }
  if (t.style & DS_MODALFRAME) ex |= WS_EX_DLGMODALFRAME;
  // A modal dialog is never a child, whatever the template says.
  if (modal) style &= ~WS_CHILD;
  const bool child = (style & WS_CHILD) != 0;
  RECT client = to_pixels(t.x, t.y, t.cx, t.cy, bx, by);
  RECT window{0, 0, client.right - client.left, client.bottom - client.top};
  // The template rectangle is the client size. AdjustWindowRectEx adds the frame for these styles,
  // so the client area comes out at exactly the template size.
  AdjustWindowRectEx(&window, style, FALSE, ex);
  const LONG ww = window.right - window.left;
  const LONG wh = window.bottom - window.top;
  // The enlarged window keeps the template's top-left corner as its offset before placement.
  RECT placed{client.left, client.top, client.left + ww, client.top + wh};
  const POINT at = dialog_position(t, parent, placed, child);

  LPCWSTR cls = t.class_name.empty() ? WC_DIALOG : t.class_name.c_str();
  HWND dlg = CreateWindowExW(ex, cls, t.caption.c_str(), style, at.x, at.y, ww, wh, parent, nullptr, instance,
                             reinterpret_cast<void*>(param));
  if (!dlg) {
    if (owned_font) DeleteObject(font);
    return nullptr;
  }
  Window* w = user_window_quiet(dlg);
  // The state is attached only after CreateWindowExW returns. The creation messages therefore find
  // no state and no procedure in DefDlgProcW and go to DefWindowProcW.
  w->dialog = std::make_unique<DialogState>();
  DialogState* ds = w->dialog.get();
  ds->font = font;
  ds->owns_font = owned_font;
  ds->base_x = bx;
  ds->base_y = by;
  ds->modal = modal;
  // The procedure is set before WM_SETFONT, so the dialog procedure sees the font message and
  // every message after it.
  SetWindowLongPtrW(dlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  if (t.style & DS_SETFONT) SendMessageW(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  for (const DialogItem& item : t.items) {
    if (!IsWindow(dlg)) return nullptr;
    // The state is read from the window again for each item. A failed control destroys the dialog
    // unless the template has the style bit tested here.
    if (!make_control(dlg, instance, item, user_window_quiet(dlg)->dialog.get()) && !(t.style & 0x0010)) {
      DestroyWindow(dlg);
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
  }
  HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE);
  // The first tab stop is passed to WM_INITDIALOG as wParam.
  const LRESULT init = SendMessageW(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
  if (!IsWindow(dlg)) return nullptr;
  // A nonzero answer focuses the first tab stop, except in a DS_CONTROL dialog without WS_VISIBLE.
  // A visible template is shown before the focus moves.
  if (init && (!(t.style & DS_CONTROL) || (t.style & WS_VISIBLE)) && first && IsWindow(first)) {
    if (t.style & WS_VISIBLE) ShowWindow(dlg, SW_SHOWNORMAL);
    user_dialog_set_focus(dlg, first, true);
  }
  // Shows a visible template that the focus step did not show, for example when WM_INITDIALOG
  // returned 0.
  if (IsWindow(dlg) && (t.style & WS_VISIBLE) && !IsWindowVisible(dlg)) ShowWindow(dlg, SW_SHOWNORMAL);
  return IsWindow(dlg) ? dlg : nullptr;
}

// Returns null when no RT_DIALOG resource of that name exists.
const BYTE* find_template(HINSTANCE instance, LPCWSTR name, std::size_t* size) {
  HRSRC res = FindResourceW(instance, name, RT_DIALOG);
  if (!res) return nullptr;
  HGLOBAL data = LoadResource(instance, res);
  *size = SizeofResource(instance, res);
  return static_cast<const BYTE*>(LockResource(data));
}

INT_PTR run_modal(HWND dlg, HWND owner) {
  // The owner is disabled only if it was enabled. The state records this, so EndDialog or the
  // cleanup below re-enables it only once.
  const bool owner_was_enabled = owner && IsWindowEnabled(owner);
  Window* w = user_window_quiet(dlg);
  w->dialog->owner_disabled = owner_was_enabled;
  if (owner_was_enabled) EnableWindow(owner, FALSE);
  // The dialog is shown only if WM_INITDIALOG did not already end it.
  if (!user_dialog_ended(dlg)) ShowWindow(dlg, SW_SHOWNORMAL);
  if (IsWindow(dlg) && !GetFocus()) SetFocus(GetNextDlgTabItem(dlg, nullptr, FALSE));
  bool quit = false;
  int quit_code = 0;
  // Messages are read without blocking. WM_QUIT leaves the loop and is posted again after cleanup,
  // so the outer loop still receives it. user_modal_idle runs whenever no message is waiting.
  while (IsWindow(dlg) && !user_dialog_ended(dlg)) {
    MSG m;
    if (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) {
        quit = true;
        quit_code = static_cast<int>(m.wParam);
        break;
      }
      if (!IsDialogMessageW(dlg, &m)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
      }
      continue;
    }
    user_modal_idle(dlg);
  }
  INT_PTR result = 0;
  // If the window still exists, its result is read and it is destroyed here. If it is already
  // gone, the result stays 0 and the owner is re-enabled from the local flag.
  if ((w = user_window_quiet(dlg))) {
    result = w->dialog->result;
    if (w->dialog->owner_disabled && owner) EnableWindow(owner, TRUE);
    w->dialog->owner_disabled = false;
    DestroyWindow(dlg);
  } else if (owner_was_enabled && owner) {
    EnableWindow(owner, TRUE);
  }
  user_modal_forget(dlg);
  if (quit) PostQuitMessage(quit_code);
  return result;
}

// A modal dialog is owned by the top-level ancestor of the given parent.
HWND owner_for(HWND parent) {
  if (!parent) return nullptr;
  Window* w = user_window_quiet(parent);
  Window* top = user_top_level(w);
  return top ? top->handle : nullptr;
}

}  // namespace

DialogState::~DialogState() {
  if (owns_font && font) DeleteObject(font);
}

// A window that is gone or has no dialog state counts as ended, so loops waiting on it stop.
bool user_dialog_ended(HWND dialog) {
  Window* w = user_window_quiet(dialog);
  return !w || !w->dialog || w->dialog->ended;
}

LRESULT dialog_class_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefDlgProcW(hwnd, msg, wParam, lParam);
}

extern "C" {

LRESULT DefDlgProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = user_window(hwnd);
  if (!w) return 0;
  auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(hwnd, DWLP_DLGPROC));
  if (proc && w->dialog) {
    // DWLP_MSGRESULT is cleared first, so a procedure that returns nonzero without setting it
    // answers 0. A zero return falls through to the handling below, unless the procedure destroyed
    // the window.
    SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, 0);
    const INT_PTR r = proc(hwnd, msg, wParam, lParam);
    if (r) {
      if (returns_value_itself(msg)) return r;
      return IsWindow(hwnd) ? GetWindowLongPtrW(hwnd, DWLP_MSGRESULT) : 0;
    }
    if (!(w = user_window_quiet(hwnd))) return 0;
  }
  DialogState* ds = w->dialog.get();
  // Windows without dialog state, including a dialog during CreateWindowExW, get the plain window
  // defaults.
  if (!ds) return DefWindowProcW(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      // WM_CTLCOLORDLG is sent to the dialog itself so its procedure can supply the brush;
      // otherwise button face is used.
      auto brush = reinterpret_cast<HBRUSH>(SendMessageW(hwnd, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(hwnd)));
      if (!brush) brush = GetSysColorBrush(COLOR_BTNFACE);
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(dc, &r, brush);
      return 1;
    }
    case WM_ACTIVATE:
      // Deactivation remembers the focused control. Activation leaves the focus alone if a control
      // already has it; otherwise the focus goes to the remembered control, then the first tab
      // stop, then the dialog itself.
      if (LOWORD(static_cast<DWORD>(wParam)) == WA_INACTIVE) {
        const HWND f = GetFocus();
        if (IsChild(hwnd, f)) ds->saved_focus = f;
      } else {
        const HWND f = GetFocus();
        if (f != hwnd && IsChild(hwnd, f)) return 0;
        HWND target = IsChild(hwnd, ds->saved_focus) ? ds->saved_focus : GetNextDlgTabItem(hwnd, nullptr, FALSE);
        if (target) user_dialog_set_focus(hwnd, target, false);
        else SetFocus(hwnd);
      }
      return 0;
    case WM_SETFOCUS: {
      HWND target = IsChild(hwnd, ds->saved_focus) ? ds->saved_focus : GetNextDlgTabItem(hwnd, nullptr, FALSE);
      if (target) user_dialog_set_focus(hwnd, target, false);
      return 0;
    }
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(hwnd, IDCANCEL);
      // Closing becomes a posted IDCANCEL click, so the dialog procedure decides whether to end. A
      // Cancel control that exists but is disabled blocks closing. With no Cancel control, the
      // click is still posted with a null lParam.
      if (!cancel || IsWindowEnabled(cancel)) {
        PostMessageW(hwnd, WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      }
      return 0;
    }
    case DM_SETDEFID: {
      const WORD old = ds->default_id;
      // The old default button goes back to a normal push button, and the new one is restyled if
      // it reports as a non-default push button. Returns TRUE even when neither control exists.
      ds->default_id = static_cast<WORD>(wParam);
      if (HWND b = old ? GetDlgItem(hwnd, old) : nullptr) {
        if (SendMessageW(b, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) SendMessageW(b, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
      }
      if (HWND b = GetDlgItem(hwnd, static_cast<int>(wParam))) {
        if (SendMessageW(b, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON) {
          SendMessageW(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        }
      }
      return TRUE;
    }
    case DM_GETDEFID:
      // DC_HASDEFID in the high word marks that an id is set; a default id of 0 counts as none.
      if (ds->default_id) return MAKELONG(ds->default_id, DC_HASDEFID);
      return 0;
    case WM_NEXTDLGCTL: {
      // A nonzero lParam means wParam is the control handle. Otherwise a nonzero wParam moves to
      // the previous tab stop from the focus, and zero moves to the next.
      HWND target = lParam ? reinterpret_cast<HWND>(wParam) : GetNextDlgTabItem(hwnd, GetFocus(), wParam != 0);
      if (target) user_dialog_set_focus(hwnd, target, true);
      return 0;
    }
    case WM_SETFONT: ds->font = reinterpret_cast<HFONT>(wParam); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(ds->font);
    case WM_SHOWWINDOW:
      // Hiding the dialog remembers the focused control, which gets the focus back on WM_SETFOCUS.
      if (!wParam && IsChild(hwnd, GetFocus())) ds->saved_focus = GetFocus();
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW tmpl, HWND parent, DLGPROC proc, LPARAM param) {
  if (!tmpl) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return create_dialog(instance, reinterpret_cast<const BYTE*>(tmpl), 0, parent, proc, param, false);
}

HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param) {
  std::size_t size = 0;
  const BYTE* bytes = find_template(instance, templateName, &size);
  if (!bytes) return nullptr;
  return create_dialog(instance, bytes, size, parent, proc, param, false);
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW tmpl, HWND parent, DLGPROC proc, LPARAM param) {
  if (!tmpl) {
    SetLastError(ERROR_INVALID_PARAMETER);
    // -1 reports that no dialog was created.
    return -1;
  }
  // Creation and the loop both use the top-level owner, so that is the window the loop disables.
  const HWND owner = owner_for(parent);
  HWND dlg = create_dialog(instance, reinterpret_cast<const BYTE*>(tmpl), 0, owner, proc, param, true);
  if (!dlg) return -1;
  return run_modal(dlg, owner);
}

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param) {
  std::size_t size = 0;
  const BYTE* bytes = find_template(instance, templateName, &size);
  if (!bytes) return -1;
  const HWND owner = owner_for(parent);
  HWND dlg = create_dialog(instance, bytes, size, owner, proc, param, true);
  if (!dlg) return -1;
  return run_modal(dlg, owner);
}

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param) {
  if (IS_INTRESOURCE(templateName)) {
    return DialogBoxParamW(instance, reinterpret_cast<LPCWSTR>(templateName), parent, proc, param);
  }
  std::u16string wide;
  // The ANSI name is widened byte by byte: each byte becomes the code unit with the same value,
  // with no code page conversion.
  for (const char* p = templateName; *p; ++p) wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
  return DialogBoxParamW(instance, wide.c_str(), parent, proc, param);
}

// Only marks the dialog as ended and stores the result. The modal loop sees the flag on its next
// pass and destroys the window; a modeless dialog is left in place.
BOOL EndDialog(HWND dialog, INT_PTR result) {
  Window* w = user_window(dialog);
  if (!w) return FALSE;
  if (!w->dialog) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  w->dialog->ended = true;
  w->dialog->result = result;
  if (w->dialog->owner_disabled && w->owner) {
    w->dialog->owner_disabled = false;
    EnableWindow(w->owner, TRUE);
  }
  // The window is looked up again, since enabling the owner sends messages that may destroy the
  // dialog.
  if ((w = user_window_quiet(dialog)) && (w->style & WS_VISIBLE)) {
    SetWindowPos(dialog, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_HIDEWINDOW);
    user_after_hide(dialog);
  }
  return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) {
  Window* w = user_window(dialog);
  if (!w) return nullptr;
  // Searches only direct children and returns the first one whose id matches, so controls inside
  // nested child windows are not found.
  for (HWND c : w->children) {
    Window* cw = user_window_quiet(c);
    if (cw && static_cast<int>(cw->id) == id) return c;
  }
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  Window* w = user_window(hwnd);
  return w ? static_cast<int>(w->id) : 0;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  HWND c = GetDlgItem(dialog, id);
  return c ? SetWindowTextW(c, text) : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int count) {
  HWND c = GetDlgItem(dialog, id);
  if (!c) {
    // Clears the caller's buffer when the control is missing, so it holds no old text.
    if (text && count > 0) text[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowTextW(c, text, count));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  WCHAR buf[16];
  // With isSigned, the value is printed as a signed int, so 0xFFFFFFFF shows as -1.
  wsprintfW(buf, isSigned ? u"%d" : u"%u", value);
  return SetDlgItemTextW(dialog, id, buf);
}

// Accepts digits with optional surrounding spaces and, when signed, one leading minus. An empty
// field, any other character or an out-of-range value returns 0 with translated FALSE. Text longer
// than 31 characters is cut off when read.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  WCHAR buf[32];
  if (!GetDlgItemTextW(dialog, id, buf, 32)) return 0;
  const WCHAR* p = buf;
  while (*p == u' ') ++p;
  bool negative = false;
  if (isSigned && *p == u'-') {
    negative = true;
    ++p;
  }
  if (*p < u'0' || *p > u'9') return 0;
  unsigned long long v = 0;
  for (; *p >= u'0' && *p <= u'9'; ++p) {
    v = v * 10 + static_cast<unsigned>(*p - u'0');
    // The bound is checked after each digit, so v cannot overflow. The signed bound allows
    // 0x80000000, so "-2147483648" parses, while "2147483648" without the minus is rejected
    // afterwards.
    if (v > (isSigned ? 0x80000000ull : 0xFFFFFFFFull)) return 0;
  }
  while (*p == u' ') ++p;
  if (*p) return 0;
  if (isSigned && !negative && v > 0x7FFFFFFFull) return 0;
  if (translated) *translated = TRUE;
  return negative ? static_cast<UINT>(-static_cast<long long>(v)) : static_cast<UINT>(v);
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND c = GetDlgItem(dialog, id);
  return c ? SendMessageW(c, msg, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND c = GetDlgItem(dialog, id);
  if (!c) return FALSE;
  SendMessageW(c, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND c = GetDlgItem(dialog, id);
  return c ? static_cast<UINT>(SendMessageW(c, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
  if (!user_window(dialog)) return FALSE;
  // The check id is checked and every other id in first..last is unchecked, skipping missing ids.
  // When first > last, nothing changes, yet TRUE is returned.
  for (int id = first; id <= last; ++id) {
    if (HWND c = GetDlgItem(dialog, id)) SendMessageW(c, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
  Window* w = user_window(dialog);
  if (!w || !rect) return FALSE;
  if (!w->dialog) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Uses the same scaling as creation, so with base_x 8 a right edge of 50 becomes 100.
  rect->left = MulDiv(rect->left, w->dialog->base_x, 4);
  rect->right = MulDiv(rect->right, w->dialog->base_x, 4);
  rect->top = MulDiv(rect->top, w->dialog->base_y, 8);
  rect->bottom = MulDiv(rect->bottom, w->dialog->base_y, 8);
  return TRUE;
}

}  // extern "C"
