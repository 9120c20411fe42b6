// CommonPropertySheetUIW and the sheet window: a modal dialog with a tab
// per page, OK, Cancel and (unless PSUIHDRF_NOAPPLYNOW) Apply.
//
// The sheet function is called with PROPSHEETUI_REASON_INIT (it adds its
// pages through the callback), then GET_INFO_HEADER (title and flags),
// then the sheet runs; at the end it gets DESTROY. A page's dialog is made
// when its tab is first chosen, with the page's PROPSHEETPAGEW as the
// WM_INITDIALOG parameter. Notifications, as WM_NOTIFY with a PSHNOTIFY
// from the sheet window: PSN_SETACTIVE to a page being shown;
// PSN_KILLACTIVE to the page being left (a nonzero answer keeps it);
// OK and Apply send PSN_KILLACTIVE to the current page and then PSN_APPLY
// to every page made so far (lParam TRUE for OK), stopping at a page that
// answers PSNRET_INVALID (shown) or PSNRET_INVALID_NOCHANGEPAGE; Cancel
// sends PSN_RESET to every page made. A page enables Apply with
// PSM_CHANGED.
#include <algorithm>
#include <cstring>
#include <vector>

#include "kernel/resources.h"
#include "propsheet/sheet_private.h"
#include "user/commctrl.h"

namespace {

// Dialog item id of the tab control: the template gives it this id, and WM_INITDIALOG finds the
// control by it.
constexpr int kTabId = 0x3020;
// Button size in dialog units; the layout places the buttons in slots this wide plus a 4-unit gap.
constexpr short kButtonWidth = 50;
constexpr short kButtonHeight = 14;

// A page template's size in dialog units; 0 x 0 when it cannot be read.
SIZE page_size(const PROPSHEETPAGEW& p) {
  const BYTE* t = nullptr;
  DWORD size = 0;
  // An in-memory template carries no length, so only its header is taken as readable; a resource
  // template's length comes from SizeofResource.
  if (p.dwFlags & PSP_DLGINDIRECT) {
    t = reinterpret_cast<const BYTE*>(p.pszTemplate);
    size = sizeof(DLGTEMPLATE);
  } else if (HRSRC r = FindResourceW(p.hInstance, p.pszTemplate, RT_DIALOG)) {
    t = static_cast<const BYTE*>(LockResource(LoadResource(p.hInstance, r)));
    size = SizeofResource(p.hInstance, r);
  }
  if (!t || size < sizeof(DLGTEMPLATE)) return SIZE{0, 0};
  DLGTEMPLATE h;
  // Copying the header into a local reads it whatever the alignment of the template bytes.
  std::memcpy(&h, t, sizeof h);
  // Negative extents count as 0, so a bad template cannot shrink the sheet below its minimum.
  return SIZE{std::max<short>(0, h.cx), std::max<short>(0, h.cy)};
}

// Builds a dialog template byte by byte: each value is written little-endian in 16-bit units, so
// u16(0x1234) appends 0x34 then 0x12, and u32 writes the low word first.
struct Writer {
  std::vector<BYTE> out;
  void u16(WORD v) {
    out.push_back(static_cast<BYTE>(v & 0xFF));
    out.push_back(static_cast<BYTE>(v >> 8));
  }
  void u32(DWORD v) {
    u16(static_cast<WORD>(v & 0xFFFF));
    u16(static_cast<WORD>(v >> 16));
  }
  void text(const std::u16string& s) {
    for (char16_t c : s) u16(static_cast<WORD>(c));
    u16(0);
  }
  // Appends one DLGITEMTEMPLATE after padding to a 4-byte boundary. Class and caption are written
  // as strings rather than ordinals, and the trailing zero word says the item has no creation
  // data.
  void item(DWORD style, short x, short y, short cx, short cy, WORD id, const std::u16string& cls,
            const std::u16string& caption) {
    while (out.size() % 4) out.push_back(0);
    u32(style | WS_CHILD | WS_VISIBLE);
    u32(0);
    for (short v : {x, y, cx, cy}) u16(static_cast<WORD>(v));
    u16(id);
    text(cls);
    text(caption);
    u16(0);
  }
};

// The page area is as large as the largest page, at least 100 x 50 and at most 2000. For pages of
// 180 x 120 and 150 x 200 it is 180 x 200, which gives a tab of 188 x 222 and a sheet of 196 x
// 252.
std::vector<BYTE> sheet_template(const Sheet& s) {
  short pw = 100;
  short ph = 50;
  for (const SheetPage& p : s.pages) {
    const SIZE z = page_size(p.desc);
    // Lowering the bound to the running maximum makes each clamp keep the larger of the two sizes,
    // capped at 2000.
    pw = static_cast<short>(std::clamp<LONG>(z.cx, pw, 2000));
    ph = static_cast<short>(std::clamp<LONG>(z.cy, ph, 2000));
  }
  const bool apply = !(s.header_flags & PSUIHDRF_NOAPPLYNOW);
  const short tab_w = static_cast<short>(pw + 8);
  const short tab_h = static_cast<short>(ph + 14 + 8);
  const short cx = static_cast<short>(tab_w + 8);
  const short cy = static_cast<short>(4 + tab_h + 6 + kButtonHeight + 6);
  Writer w;
  // DS_SETFONT requires the point size and face name that follow the title.
  w.u32(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER);
  w.u32(0);
  // The item count must match the items written below: the tab, OK and Cancel, plus Apply when it
  // is shown.
  w.u16(apply ? 4 : 3);
  // Position 0,0; DS_CENTER places the dialog when it is created.
  for (short v : {short{0}, short{0}, cx, cy}) w.u16(static_cast<WORD>(v));
  // No menu and the default dialog class.
  w.u16(0);
  w.u16(0);
  w.text(s.title);
  w.u16(8);
  w.text(u"MS Shell Dlg");
  w.item(WS_TABSTOP, 4, 4, tab_w, tab_h, kTabId, WC_TABCONTROLW, u"");
  const short y = static_cast<short>(4 + tab_h + 6);
  // The buttons are right-aligned. x starts at the last slot and steps back one slot per extra
  // button. With cx 196 and three buttons it is 142 - 2 * 54 = 34, so the buttons sit at 34, 88
  // and 142.
  short x = static_cast<short>(cx - 4 - kButtonWidth);
  std::vector<std::pair<WORD, const char16_t*>> buttons{{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}};
  if (apply) buttons.push_back({static_cast<WORD>(IDC_APPLY_NOW), u"&Apply"});
  x = static_cast<short>(x - (static_cast<short>(buttons.size()) - 1) * (kButtonWidth + 4));
  for (const auto& [id, text] : buttons) {
    DWORD style = WS_TABSTOP | (id == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    // Apply starts disabled; PSM_CHANGED enables it.
    if (id == IDC_APPLY_NOW) style |= WS_DISABLED;
    w.item(style, x, y, kButtonWidth, kButtonHeight, id, u"Button", text);
    x = static_cast<short>(x + kButtonWidth + 4);
  }
  return w.out;
}

// Null until WM_INITDIALOG stores the sheet pointer.
Sheet* sheet_of(HWND hwnd) { return reinterpret_cast<Sheet*>(GetWindowLongPtrW(hwnd, DWLP_USER)); }

// Answers 0 for an index out of range (such as current -1) or for a page not yet made. Callers
// read 0 as accept, so such pages never veto.
LRESULT notify(Sheet* s, int page, UINT code, LPARAM lParam) {
  if (page < 0 || static_cast<std::size_t>(page) >= s->pages.size()) return 0;
  HWND h = s->pages[static_cast<std::size_t>(page)].hwnd;
  if (!h || !IsWindow(h)) return 0;
  PSHNOTIFY n{{s->hwnd, 0, code}, lParam};
  return SendMessageW(h, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

// The tab's client rectangle, shrunk to its display area and mapped into the sheet's client
// coordinates.
RECT display_area(Sheet* s) {
  RECT r;
  GetClientRect(s->tab, &r);
  SendMessageW(s->tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  MapWindowPoints(s->tab, s->hwnd, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// A page callback that returns 0 for PSPCB_CREATE stops the page from being made. The dialog
// receives the address of the sheet's own copy of the description, not the caller's.
bool make_page(Sheet* s, SheetPage& p) {
  if ((p.desc.dwFlags & PSP_USECALLBACK) && p.desc.pfnCallback &&
      !p.desc.pfnCallback(nullptr, PSPCB_CREATE, &p.desc)) {
    return false;
  }
  const LPARAM param = reinterpret_cast<LPARAM>(&p.desc);
  p.hwnd = (p.desc.dwFlags & PSP_DLGINDIRECT)
               ? CreateDialogIndirectParamW(p.desc.hInstance, reinterpret_cast<LPCDLGTEMPLATEW>(p.desc.pszTemplate),
                                            s->hwnd, p.desc.pfnDlgProc, param)
               : CreateDialogParamW(p.desc.hInstance, p.desc.pszTemplate, s->hwnd, p.desc.pfnDlgProc, param);
  if (!p.hwnd) return false;
  const RECT area = display_area(s);
  // On top of the tab control, so that it paints over the tab's face.
  SetWindowPos(p.hwnd, HWND_TOP, area.left, area.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  return true;
}

// Makes the page on first use; if that fails, the current page stays as it was. The old page is
// hidden, and the tab selection is set only when it differs. PSN_SETACTIVE reaches the page before
// it is shown.
void show_page(Sheet* s, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= s->pages.size()) return;
  SheetPage& p = s->pages[static_cast<std::size_t>(index)];
  if (!p.hwnd && !make_page(s, p)) return;
  if (s->current >= 0 && s->current != index) {
    HWND old = s->pages[static_cast<std::size_t>(s->current)].hwnd;
    if (old) ShowWindow(old, SW_HIDE);
  }
  s->current = index;
  if (SendMessageW(s->tab, TCM_GETCURSEL, 0, 0) != index) SendMessageW(s->tab, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
  notify(s, index, PSN_SETACTIVE, 0);
  if (IsWindow(p.hwnd)) ShowWindow(p.hwnd, SW_SHOW);
}

// Returns true only when the current page lets go and no page answers PSN_APPLY with an invalid
// result. Pages that were never made get no PSN_APPLY.
bool apply_all(Sheet* s, bool closing) {
  if (s->current >= 0 && notify(s, s->current, PSN_KILLACTIVE, 0)) return false;
  for (std::size_t i = 0; i < s->pages.size(); ++i) {
    if (!s->pages[i].hwnd) continue;
    const LRESULT r = notify(s, static_cast<int>(i), PSN_APPLY, closing ? TRUE : FALSE);
    if (r == PSNRET_INVALID) {
      show_page(s, static_cast<int>(i));
      return false;
    }
    if (r == PSNRET_INVALID_NOCHANGEPAGE) return false;
  }
  return true;
}

// A dialog procedure returns a message result through DWLP_MSGRESULT; TRUE tells the dialog
// manager to use it.
INT_PTR answer(HWND hwnd, LRESULT value) {
  SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, value);
  return TRUE;
}

INT_PTR sheet_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Messages that arrive before WM_INITDIALOG find no sheet and are left to default handling.
  Sheet* s = msg == WM_INITDIALOG ? reinterpret_cast<Sheet*>(lParam) : sheet_of(hwnd);
  if (!s) return FALSE;
  switch (msg) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
      s->hwnd = hwnd;
      s->tab = GetDlgItem(hwnd, kTabId);
      for (SheetPage& p : s->pages) {
        TCITEMW item{TCIF_TEXT, 0, 0, p.title.data(), 0, -1, 0};
        // An index of 0x7FFF appends each tab, so tab order follows the page order.
        SendMessageW(s->tab, TCM_INSERTITEMW, 0x7FFF, reinterpret_cast<LPARAM>(&item));
      }
      // With no pages, show_page returns at once and no page is shown.
      show_page(s, 0);
      return TRUE;
    }
    case WM_NOTIFY: {
      const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
      if (!nm || nm->hwndFrom != s->tab) return FALSE;
      // A nonzero answer to PSN_KILLACTIVE returns TRUE, which cancels the tab change and keeps
      // the current page.
      if (nm->code == TCN_SELCHANGING) return answer(hwnd, notify(s, s->current, PSN_KILLACTIVE, 0) ? TRUE : FALSE);
      if (nm->code == TCN_SELCHANGE) show_page(s, static_cast<int>(SendMessageW(s->tab, TCM_GETCURSEL, 0, 0)));
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(static_cast<DWORD>(wParam))) {
        case IDOK:
          if (apply_all(s, true)) EndDialog(hwnd, IDOK);
          return TRUE;
        case IDCANCEL:
          // notify skips pages that were never made, so only created pages see PSN_RESET.
          for (std::size_t i = 0; i < s->pages.size(); ++i) notify(s, static_cast<int>(i), PSN_RESET, 0);
          EndDialog(hwnd, IDCANCEL);
          return TRUE;
        case IDC_APPLY_NOW:
          // A successful Apply disables the button again until the next PSM_CHANGED.
          if (apply_all(s, false)) EnableWindow(GetDlgItem(hwnd, IDC_APPLY_NOW), FALSE);
          return TRUE;
        default: return FALSE;
      }
    case PSM_CHANGED:
      // Under PSUIHDRF_NOAPPLYNOW there is no Apply button; GetDlgItem then yields null and
      // nothing is enabled.
      if (HWND apply = GetDlgItem(hwnd, IDC_APPLY_NOW)) EnableWindow(apply, TRUE);
      return answer(hwnd, 0);
    case PSM_UNCHANGED: return answer(hwnd, 0);
    case PSM_GETTABCONTROL: return answer(hwnd, reinterpret_cast<LRESULT>(s->tab));
    case PSM_GETCURRENTPAGEHWND:
      return answer(hwnd, s->current >= 0 ? reinterpret_cast<LRESULT>(s->pages[static_cast<std::size_t>(s->current)].hwnd) : 0);
    case PSM_SETCURSEL: {
      int index = static_cast<int>(wParam);
      // A nonzero lParam is looked up as a page handle and overrides the index in wParam. An
      // unknown handle leaves wParam in force, and show_page ignores an index out of range.
      for (std::size_t i = 0; lParam && i < s->pages.size(); ++i) {
        if (s->pages[i].handle == reinterpret_cast<HANDLE>(lParam)) index = static_cast<int>(i);
      }
      if (index != s->current && !notify(s, s->current, PSN_KILLACTIVE, 0)) show_page(s, index);
      return answer(hwnd, TRUE);
    }
    default: return FALSE;
  }
}

}  // namespace

// The template vector lives until the modal loop ends. Afterwards, every page with a callback
// receives PSPCB_RELEASE, whether or not its dialog was made. The result is the dialog's: IDOK,
// IDCANCEL, or -1 on failure.
INT_PTR run_sheet_window(Sheet* s) {
  const std::vector<BYTE> t = sheet_template(*s);
  const INT_PTR r = DialogBoxIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(t.data()), s->owner, sheet_proc,
                                            reinterpret_cast<LPARAM>(s));
  for (SheetPage& p : s->pages) {
    if ((p.desc.dwFlags & PSP_USECALLBACK) && p.desc.pfnCallback) p.desc.pfnCallback(nullptr, PSPCB_RELEASE, &p.desc);
  }
  return r;
}

extern "C" __attribute__((visibility("default"))) LONG CommonPropertySheetUIW(HWND hWndOwner, PFNPROPSHEETUI pfnPropSheetUI,
                                                                              LPARAM lParam, LPDWORD pResult) {
  // With no sheet function, the call fails with ERR_CPSUI_GETLASTERROR and the last error is set
  // to ERROR_INVALID_PARAMETER.
  if (!pfnPropSheetUI) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERR_CPSUI_GETLASTERROR;
  }
  Sheet s;
  s.function = pfnPropSheetUI;
  s.owner = hWndOwner;
  // Result starts as CPSUI_CANCEL, and that is what the caller gets unless the sheet function
  // changes it. The handle is the Sheet itself, which the callback checks against the registered
  // sheets.
  s.info = PROPSHEETUI_INFO{sizeof(PROPSHEETUI_INFO), PROPSHEETUI_INFO_VERSION, PSUIINFO_UNICODE,
                            PROPSHEETUI_REASON_INIT, &s, sheet_callback, lParam, 0, CPSUI_CANCEL};
  // Registering before INIT lets the sheet function add pages during INIT.
  sheet_register(&s);
  const LONG init = pfnPropSheetUI(&s.info, lParam);
  // An INIT result of 0 or less ends the call before any window is made; a negative result is
  // returned as it is, and 0 becomes ERR_CPSUI_GETLASTERROR.
  if (init <= 0) {
    sheet_unregister(&s);
    if (pResult) *pResult = static_cast<DWORD>(CPSUI_CANCEL);
    return init < 0 ? init : ERR_CPSUI_GETLASTERROR;
  }
  PROPSHEETUI_INFO_HEADER header{sizeof(PROPSHEETUI_INFO_HEADER), 0, nullptr, hWndOwner, nullptr, 0};
  s.info.Reason = PROPSHEETUI_REASON_GET_INFO_HEADER;
  // The function's return value is ignored; only the header fields it fills in are used.
  pfnPropSheetUI(&s.info, reinterpret_cast<LPARAM>(&header));
  s.header_flags = header.Flags;
  s.title = header.pTitle ? header.pTitle : u"";
  // With PSUIHDRF_PROPTITLE, a title "Printer" becomes "Printer Properties".
  if (header.Flags & PSUIHDRF_PROPTITLE) s.title += u" Properties";
  const INT_PTR shown = run_sheet_window(&s);
  s.info.Reason = PROPSHEETUI_REASON_DESTROY;
  // lParam is TRUE only when the sheet closed with OK.
  pfnPropSheetUI(&s.info, shown == IDOK ? TRUE : FALSE);
  // Unregistering after DESTROY keeps the callback usable during DESTROY. Later calls with this
  // handle fail with ERROR_INVALID_HANDLE.
  sheet_unregister(&s);
  // -1 from the dialog means the sheet window could not be made.
  if (shown < 0) {
    if (pResult) *pResult = static_cast<DWORD>(CPSUI_CANCEL);
    return ERR_CPSUI_CREATEPROPPAGE_FAILED;
  }
  if (pResult) *pResult = static_cast<DWORD>(s.info.Result);
  return static_cast<LONG>(s.info.Result);
}
