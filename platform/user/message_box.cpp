// MessageBoxW: a modal dialog built from a template made here, with the
// text (no mnemonics) above a row of push buttons chosen by MB_TYPEMASK;
// MB_DEFBUTTONn picks the default. Escape and closing answer Cancel, or OK
// for a box whose only button is OK; a box without either ignores them.
// Being modal, it is answered like any dialog (user/modal_answer.h).
#include <algorithm>
#include <cstring>

#include "gdi/gdi.h"
#include "gdi/gdi_draw.h"
#include "kernel/codepage.h"
#include "kernel/strings.h"
#include "user/dialog_template.h"
#include "user/user_private.h"

namespace {

// The buttons for one MB_TYPEMASK value in left-to-right order; unused slots are 0.
struct ButtonSet {
  UINT type;
  int ids[3];
};

constexpr ButtonSet kButtonSets[] = {
    {MB_OK, {IDOK, 0, 0}},
    {MB_OKCANCEL, {IDOK, IDCANCEL, 0}},
    {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}},
    {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}},
    {MB_YESNO, {IDYES, IDNO, 0}},
    {MB_RETRYCANCEL, {IDRETRY, IDCANCEL, 0}},
};

// OK and Cancel carry no mnemonic; the others underline their first letter.
const char16_t* label_of(int id) {
  switch (id) {
    case IDOK: return u"OK";
    case IDCANCEL: return u"Cancel";
    case IDABORT: return u"&Abort";
    case IDRETRY: return u"&Retry";
    case IDIGNORE: return u"&Ignore";
    case IDYES: return u"&Yes";
    case IDNO: return u"&No";
    default: return u"";
  }
}

// Types outside the table give null, which MessageBoxW rejects before the dialog procedure can see
// them.
const ButtonSet* set_of(UINT type) {
  for (const ButtonSet& s : kButtonSets) {
    if (s.type == (type & MB_TYPEMASK)) return &s;
  }
  return nullptr;
}

bool has_button(const ButtonSet* set, int id) {
  return std::find(std::begin(set->ids), std::end(set->ids), id) != std::end(set->ids);
}

INT_PTR message_box_proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      // The type is kept in DWLP_USER because WM_COMMAND needs the button set again.
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      const ButtonSet* set = set_of(static_cast<UINT>(lParam));
      // MB_DEFBUTTONn gives a button index from bits 8 and up, so MB_DEFBUTTON2 gives 1. An index
      // past the set or on an empty slot falls back to the first button, the same rule
      // build_template uses.
      const auto def = static_cast<std::size_t>((static_cast<UINT>(lParam) & MB_DEFMASK) >> 8);
      int id = set->ids[def < 3 && set->ids[def] ? def : 0];
      SendMessageW(dialog, DM_SETDEFID, static_cast<WPARAM>(id), 0);
      SetFocus(GetDlgItem(dialog, id));
      // FALSE because the focus was already put on the default button.
      return FALSE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(static_cast<DWORD>(wParam));
      const ButtonSet* set = set_of(static_cast<UINT>(GetWindowLongPtrW(dialog, DWLP_USER)));
      // A button of the set ends the box with its ID, and IDCANCEL on an MB_OK box answers OK.
      // Other commands, such as IDCANCEL on a Yes/No box, are swallowed.
      if (has_button(set, id)) {
        EndDialog(dialog, id);
      } else if (id == IDCANCEL && set->type == MB_OK) {
        EndDialog(dialog, IDOK);
      }
      return TRUE;
    }
    default: return FALSE;
  }
}

// Measures the wrapped text in the default font and converts the size to dialog units.
SIZE text_size(const std::u16string& text, int max_width) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, user_default_font());
  RECT r{0, 0, max_width, 0};
  DrawTextW(dc, text.c_str(), -1, &r, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SIZE letters{};
  GetTextExtentPoint32W(dc, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
  SelectObject(dc, old);
  DeleteDC(dc);
  // The horizontal base unit is the rounded average width of the 52 letters: letters.cx 364 gives
  // (14 + 1) / 2 = 7. The vertical base unit is the font height.
  const int bx = std::max(1, static_cast<int>((letters.cx / 26 + 1) / 2));
  // Pixels become dialog units as x * 4 / bx and y * 8 / by, rounded up, so 200 pixels with bx 7
  // gives 115. The height counts at least one line.
  const int by = std::max(1, static_cast<int>(tm.tmHeight));
  // In dialog units, rounded up.
  return SIZE{(r.right * 4 + bx - 1) / bx, (std::max<LONG>(r.bottom, by) * 8 + by - 1) / by};
}

std::vector<BYTE> build_template(const std::u16string& text, const std::u16string& caption, const ButtonSet* set,
                                 UINT type) {
  // 400 is the wrap width in pixels.
  const SIZE t = text_size(text, 400);
  int count = 0;
  for (int id : set->ids) count += id ? 1 : 0;
  const short bw = 50;
  const short bh = 14;
  const short gap = 4;
  // Button row width: three buttons give 3 * 50 + 2 * 4 = 158 dialog units.
  const short row = static_cast<short>(count * bw + (count - 1) * gap);
  // 7-unit margins on each side around the text or the button row, whichever is wider.
  const short width = static_cast<short>(std::max<LONG>(t.cx, row) + 14);
  DialogTemplate d;
  d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
  d.cx = width;
  // Top margin, text, 7-unit gap, button row, bottom margin.
  d.cy = static_cast<short>(t.cy + 7 + 7 + bh + 7);
  d.caption = caption;
  d.point_size = 8;
  d.face = u"MS Shell Dlg";
  DialogItem label;
  label.style = WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
  label.x = 7;
  label.y = 7;
  label.cx = static_cast<short>(t.cx);
  label.cy = static_cast<short>(t.cy);
  // The label gets ID 0xFFFF, which no button in the sets uses.
  label.id = 0xFFFF;
  label.class_name = u"Static";
  label.text = text;
  d.items.push_back(label);
  // Centres the row: width 172 and row 158 put the first button at 7.
  short x = static_cast<short>((width - row) / 2);
  const auto def = static_cast<std::size_t>((type & MB_DEFMASK) >> 8);
  for (std::size_t i = 0; i < 3; ++i) {
    if (!set->ids[i]) continue;
    DialogItem b;
    b.style = WS_VISIBLE | WS_TABSTOP | (i == (def < 3 && set->ids[def] ? def : 0) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    // Only the first button starts a group, so all buttons form one group.
    if (i == 0) b.style |= WS_GROUP;
    b.x = x;
    b.y = static_cast<short>(t.cy + 14);
    b.cx = bw;
    b.cy = bh;
    b.id = static_cast<WORD>(set->ids[i]);
    b.class_name = u"Button";
    b.text = label_of(set->ids[i]);
    d.items.push_back(b);
    x = static_cast<short>(x + bw + gap);
  }
  return write_dialog_template(d);
}

}  // namespace

extern "C" {

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  const ButtonSet* set = set_of(type);
  if (!set) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (owner && !user_window(owner)) return 0;
  // A null text gives an empty label, and a null caption gives "Error".
  const std::vector<BYTE> tmpl =
      build_template(text ? text : u"", caption ? caption : u"Error", set, type);
  const INT_PTR r = DialogBoxIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(tmpl.data()), owner,
                                            message_box_proc, static_cast<LPARAM>(type));
  // Results of 0 or less, such as a failed dialog, become 0.
  return r > 0 ? static_cast<int>(r) : 0;
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  auto wide = [](LPCSTR s) {
    std::u16string out;
    if (!s) return out;
    // n counts the terminator, which is trimmed after converting; a failed length query gives an
    // empty string.
    const int n = MultiByteToWideChar(CP_ACP, 0, s, -1, nullptr, 0);
    if (n <= 0) return out;
    out.resize(static_cast<std::size_t>(n));
    MultiByteToWideChar(CP_ACP, 0, s, -1, out.data(), n);
    out.resize(static_cast<std::size_t>(n - 1));
    return out;
  };
  const std::u16string t = wide(text);
  const std::u16string c = wide(caption);
  // Null pointers are passed on as null so that MessageBoxW applies its own defaults.
  return MessageBoxW(owner, text ? t.c_str() : nullptr, caption ? c.c_str() : nullptr, type);
}

BOOL MessageBeep(UINT) { return TRUE; }

}  // extern "C"
