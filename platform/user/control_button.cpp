// The "Button" class: push and default push buttons, check boxes (two and
// three states, automatic or not), radio buttons, group boxes and
// owner-drawn buttons.
//
// Mouse: the left button pushes it and captures the mouse; releasing over
// the button clicks it. Keyboard: Space pushes, releasing Space clicks. A
// click toggles automatic check boxes, checks an automatic radio button and
// clears the others of its group, then sends BN_CLICKED to the parent.
// Push buttons paint with WM_CTLCOLORBTN, the others with
// WM_CTLCOLORSTATIC; owner-drawn ones send WM_DRAWITEM.
#include <algorithm>

#include "gdi/gdi.h"
#include "gdi/gdi_draw.h"
#include "user/user_private.h"

namespace {

// Per-button state lives in the window's control slot. check holds a BST_ value and pushed draws
// the button sunken. space_down records that Space went down on this button, so only its own
// release clicks. image is a handle set through BM_SETIMAGE that the button never deletes.
struct ButtonState : ControlState {
  UINT check = BST_UNCHECKED;
  bool pushed = false;
  bool focused = false;
  bool space_down = false;
  HFONT font = nullptr;
  HANDLE image = nullptr;
};

// This is only valid once button_proc has created the state, which it does on the first message it
// sees.
ButtonState* state(Window* w) { return static_cast<ButtonState*>(w->control.get()); }

// The low style bits pick the button type; BS_PUSHLIKE, BS_LEFTTEXT, BS_MULTILINE and the other
// flags lie outside this mask.
DWORD kind(Window* w) { return w->style & BS_TYPEMASK; }

bool is_push(DWORD k) { return k == BS_PUSHBUTTON || k == BS_DEFPUSHBUTTON; }
bool is_check(DWORD k) { return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE; }
bool is_radio(DWORD k) { return k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON; }

// Clears every other automatic radio button of the same class in the button's group. It takes two
// passes, since the dialog group walk skips disabled members.
void uncheck_group(HWND hwnd) {
  Window* w = user_window_quiet(hwnd);
  Window* parent = w ? user_window_quiet(w->parent) : nullptr;
  if (!parent) return;
  HWND dialog = w->parent;
  HWND c = hwnd;
  // Walk the whole group the button belongs to.
  for (;;) {
    // GetNextDlgGroupItem wraps round the group, so the loop ends when it comes back to the button
    // or finds nothing.
    c = GetNextDlgGroupItem(dialog, c, FALSE);
    if (!c || c == hwnd) break;
    Window* cw = user_window_quiet(c);
    if (cw && cw->cls == w->cls && kind(cw) == BS_AUTORADIOBUTTON) SendMessageW(c, BM_SETCHECK, BST_UNCHECKED, 0);
  }
  // Disabled members are skipped by the group walk; clear them directly.
  const auto& sib = parent->children;
  auto at = std::find(sib.begin(), sib.end(), hwnd);
  if (at == sib.end()) return;
  // Backs up to the sibling that starts the group (the nearest one with WS_GROUP, or the first
  // child), then goes forward until the next WS_GROUP sibling.
  auto first = at;
  while (first != sib.begin() && !(user_window_quiet(*first)->style & WS_GROUP)) --first;
  for (auto it = first; it != sib.end(); ++it) {
    if (it != first && (user_window_quiet(*it)->style & WS_GROUP)) break;
    Window* cw = user_window_quiet(*it);
    // Sending BM_SETCHECK again to a button the first pass already cleared repaints nothing,
    // because BM_SETCHECK only invalidates on a change.
    if (*it != hwnd && cw->cls == w->cls && kind(cw) == BS_AUTORADIOBUTTON) {
      SendMessageW(*it, BM_SETCHECK, BST_UNCHECKED, 0);
    }
  }
}

// The state changes before BN_CLICKED, so a parent reading BM_GETCHECK in its handler sees the new
// value. Plain BS_CHECKBOX, BS_3STATE and BS_RADIOBUTTON only notify; the parent sets their state.
void click(HWND hwnd) {
  Window* w = user_window_quiet(hwnd);
  if (!w) return;
  ButtonState* s = state(w);
  switch (kind(w)) {
    case BS_AUTOCHECKBOX: SendMessageW(hwnd, BM_SETCHECK, s->check ? BST_UNCHECKED : BST_CHECKED, 0); break;
    // Cycles unchecked, checked, indeterminate: 0 goes to 1, 1 to 2, and 2 back to 0.
    case BS_AUTO3STATE: SendMessageW(hwnd, BM_SETCHECK, (s->check + 1) % 3, 0); break;
    case BS_AUTORADIOBUTTON:
      SendMessageW(hwnd, BM_SETCHECK, BST_CHECKED, 0);
      uncheck_group(hwnd);
      break;
    default: break;
  }
  user_notify_parent(hwnd, BN_CLICKED);
}

// Repaints only when the state changes, so a stream of mouse moves over a captured button doesn't
// keep invalidating it.
void set_pushed(HWND hwnd, Window* w, bool pushed) {
  if (state(w)->pushed == pushed) return;
  state(w)->pushed = pushed;
  InvalidateRect(hwnd, nullptr, FALSE);
}

// With NULL_PEN the ellipses have no outline: a shadow disc, then a window-coloured disc inset by
// one pixel that leaves a ring, then a dot inset by four when checked. Check boxes get a shadow
// frame plus a tick, or for BST_INDETERMINATE a grey square inset by three.
void draw_box(HDC dc, const RECT& box, UINT check, bool radio, bool enabled) {
  RECT r = box;
  FillRect(dc, &r, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
  if (radio) {
    HGDIOBJ old_pen = SelectObject(dc, GetStockObject(NULL_PEN));
    HGDIOBJ old_brush = SelectObject(dc, GetSysColorBrush(COLOR_BTNSHADOW));
    Ellipse(dc, r.left, r.top, r.right + 1, r.bottom + 1);
    SelectObject(dc, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    Ellipse(dc, r.left + 1, r.top + 1, r.right, r.bottom);
    if (check) {
      SelectObject(dc, GetSysColorBrush(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
      Ellipse(dc, r.left + 4, r.top + 4, r.right - 3, r.bottom - 3);
    }
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    return;
  }
  FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
  if (check == BST_CHECKED) {
    HBRUSH ink = GetSysColorBrush(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    // A tick: a short stroke down and a long stroke up, two pixels thick.
    const int x0 = r.left + 3;
    const int y0 = r.top + 6;
    // In a 13-pixel box at 0,0, the first stroke fills columns 3 to 5 stepping down from row 6,
    // and the second fills columns 6 to 10 stepping up from row 7.
    for (int i = 0; i < 3; ++i) {
      RECT d{x0 + i, y0 + i, x0 + i + 1, y0 + i + 2};
      FillRect(dc, &d, ink);
    }
    for (int i = 0; i < 5; ++i) {
      RECT d{x0 + 3 + i, y0 + 1 - i, x0 + 4 + i, y0 + 3 - i};
      FillRect(dc, &d, ink);
    }
  } else if (check == BST_INDETERMINATE) {
    RECT d = r;
    InflateRect(&d, -3, -3);
    FillRect(dc, &d, GetSysColorBrush(COLOR_BTNSHADOW));
  }
}

void draw_label(HDC dc, Window* w, RECT r, UINT format) {
  // The label is drawn transparent so the background already filled behind it shows through.
  SetBkMode(dc, TRANSPARENT);
  if (w->style & WS_DISABLED) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  DrawTextW(dc, w->text.c_str(), -1, &r, format);
}

void paint_owner_drawn(HWND hwnd, Window* w, HDC dc) {
  ButtonState* s = state(w);
  DRAWITEMSTRUCT di{};
  di.CtlType = ODT_BUTTON;
  di.CtlID = static_cast<UINT>(w->id);
  di.itemAction = ODA_DRAWENTIRE;
  // The parent draws everything, and it learns the pushed, focus and disabled state only from
  // itemState.
  di.itemState = (s->pushed ? ODS_SELECTED : 0) | (s->focused ? ODS_FOCUS : 0) |
                 ((w->style & WS_DISABLED) ? ODS_DISABLED : 0);
  di.hwndItem = hwnd;
  di.hDC = dc;
  GetClientRect(hwnd, &di.rcItem);
  SendMessageW(w->parent, WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
}

void paint(HWND hwnd, Window* w, HDC dc) {
  ButtonState* s = state(w);
  RECT rc;
  GetClientRect(hwnd, &rc);
  // The font is selected before the owner-draw branch as well, so the parent's WM_DRAWITEM sees
  // the control's font.
  if (s->font) SelectObject(dc, s->font);
  const DWORD k = kind(w);
  if (k == BS_OWNERDRAW) {
    paint_owner_drawn(hwnd, w, dc);
    return;
  }
  const bool enabled = !(w->style & WS_DISABLED);
  // BS_PUSHLIKE check boxes and radio buttons draw as push buttons, shown sunken while checked.
  if (is_push(k) || (w->style & BS_PUSHLIKE)) {
    HBRUSH b = user_control_brush(hwnd, dc, WM_CTLCOLORBTN);
    FillRect(dc, &rc, b);
    RECT r = rc;
    const bool pushed = s->pushed || ((w->style & BS_PUSHLIKE) && s->check);
    // The default button gets a one-pixel highlight frame outside its edge; BF_ADJUST then shrinks
    // r to the area inside the edge for the content.
    if (k == BS_DEFPUSHBUTTON) {
      FrameRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
      InflateRect(&r, -1, -1);
    }
    DrawEdge(dc, &r, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
    // Shifting the content one pixel down and right makes the press visible.
    if (pushed) OffsetRect(&r, 1, 1);
    if (s->image && (w->style & BS_BITMAP)) {
      HDC mem = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(mem, s->image);
      BITMAP bm{};
      GetObjectW(s->image, sizeof bm, &bm);
      // Centres the bitmap in r; for example, a 16-pixel-wide bitmap in a 70-pixel-wide area
      // starts 27 pixels in.
      BitBlt(dc, r.left + (r.right - r.left - bm.bmWidth) / 2, r.top + (r.bottom - r.top - bm.bmHeight) / 2,
             bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
      SelectObject(mem, old);
      DeleteDC(mem);
    } else {
      draw_label(dc, w, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    if (s->focused) {
      RECT f = r;
      InflateRect(&f, -2, -2);
      DrawFocusRect(dc, &f);
    }
    return;
  }
  HBRUSH b = user_control_brush(hwnd, dc, WM_CTLCOLORSTATIC);
  if (k == BS_GROUPBOX) {
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    RECT frame = rc;
    // Dropping the frame's top to half the text height runs its line through the middle of the
    // caption.
    frame.top += tm.tmHeight / 2;
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (!w->text.empty()) {
      RECT label{rc.left + 8, rc.top, rc.right - 8, rc.top + tm.tmHeight};
      // DT_CALCRECT only measures. The label rectangle is then widened two pixels each side and
      // filled, cutting a gap in the frame line before the caption is drawn into it.
      DrawTextW(dc, w->text.c_str(), -1, &label, DT_SINGLELINE | DT_CALCRECT);
      InflateRect(&label, 2, 0);
      FillRect(dc, &label, b);
      InflateRect(&label, -2, 0);
      draw_label(dc, w, label, DT_SINGLELINE);
    }
    return;
  }
  FillRect(dc, &rc, b);
  const int box = 13;
  const bool left_text = (w->style & BS_LEFTTEXT) != 0;
  // The 13-pixel box is centred vertically; in a 20-pixel-high client its top is 3 pixels down.
  // The text starts 4 pixels past the box, on the side the box does not take.
  const int top = rc.top + (rc.bottom - rc.top - box) / 2;
  RECT boxr = left_text ? RECT{rc.right - box, top, rc.right, top + box} : RECT{rc.left, top, rc.left + box, top + box};
  draw_box(dc, boxr, s->check, is_radio(k), enabled);
  RECT text = rc;
  if (left_text) text.right -= box + 4;
  else text.left += box + 4;
  const UINT fmt = (w->style & BS_MULTILINE) ? DT_WORDBREAK : (DT_SINGLELINE | DT_VCENTER);
  draw_label(dc, w, text, fmt);
  if (s->focused) {
    RECT f = text;
    // The focus rectangle hugs the measured text. DT_CALCRECT keeps the top at text.top, so
    // single-line text is moved down by half the spare height to match its DT_VCENTER drawing.
    DrawTextW(dc, w->text.c_str(), -1, &f, fmt | DT_CALCRECT);
    if (!(w->style & BS_MULTILINE)) OffsetRect(&f, 0, (rc.bottom - rc.top - (f.bottom - f.top)) / 2);
    InflateRect(&f, 1, 1);
    DrawFocusRect(dc, &f);
  }
}

// These are the codes the dialog manager reads: group boxes count as static, and the push-button
// codes tell the default button apart from the others.
LRESULT dlg_code(Window* w) {
  const DWORD k = kind(w);
  if (k == BS_GROUPBOX) return DLGC_STATIC;
  if (k == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
  if (k == BS_PUSHBUTTON || k == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
  if (is_radio(k)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
  return DLGC_BUTTON;
}

}  // namespace

LRESULT button_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = user_window_quiet(hwnd);
  if (!w) return 0;
  if (!w->control) w->control = std::make_unique<ButtonState>();
  ButtonState* s = state(w);
  switch (msg) {
    case WM_GETDLGCODE: return dlg_code(w);
    case WM_PAINT: return user_paint_control(hwnd, w, paint);
    // paint fills the whole client itself, so skipping the erase avoids a flash of the class
    // background.
    case WM_ERASEBKGND: return 1;
    case WM_SETTEXT: {
      const LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      // lParam is the redraw flag; the font is remembered either way.
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_SETFOCUS:
      s->focused = true;
      InvalidateRect(hwnd, nullptr, FALSE);
      if (w->style & BS_NOTIFY) user_notify_parent(hwnd, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->focused = false;
      // Losing focus mid-press drops the Space press and the capture, so a later key or mouse
      // release doesn't click.
      s->space_down = false;
      if (GetCapture() == hwnd) ReleaseCapture();
      set_pushed(hwnd, w, false);
      InvalidateRect(hwnd, nullptr, FALSE);
      if (w->style & BS_NOTIFY) user_notify_parent(hwnd, BN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // Group boxes take no clicks, so they never get focus or capture from the mouse.
      if (kind(w) == BS_GROUPBOX) return 0;
      SetFocus(hwnd);
      SetCapture(hwnd);
      set_pushed(hwnd, w, true);
      return 0;
    case WM_MOUSEMOVE:
      if (GetCapture() == hwnd) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        // Casting through SHORT keeps the coordinates' sign, so a drag left of or above the button
        // gives negative values that PtInRect counts as outside.
        POINT pt{static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam))), static_cast<SHORT>(HIWORD(static_cast<DWORD>(lParam)))};
        set_pushed(hwnd, w, PtInRect(&rc, pt) != FALSE);
      }
      return 0;
    case WM_LBUTTONUP: {
      if (GetCapture() != hwnd) return 0;
      ReleaseCapture();
      RECT rc;
      GetClientRect(hwnd, &rc);
      POINT pt{static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam))), static_cast<SHORT>(HIWORD(static_cast<DWORD>(lParam)))};
      // ReleaseCapture can cause messages such as WM_CAPTURECHANGED to be sent; if their handlers
      // destroyed the button, w would no longer be usable.
      if (!IsWindow(hwnd)) return 0;
      set_pushed(hwnd, w, false);
      // A press dragged off the button and released outside does not click.
      if (PtInRect(&rc, pt)) click(hwnd);
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && kind(w) != BS_GROUPBOX) {
        s->space_down = true;
        set_pushed(hwnd, w, true);
        return 0;
      }
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_KEYUP:
      // Only a Space press that began here, and wasn't cancelled by losing focus, clicks on
      // release.
      if (wParam == VK_SPACE && s->space_down) {
        s->space_down = false;
        set_pushed(hwnd, w, false);
        click(hwnd);
      }
      return 0;
    case WM_NCHITTEST:
      // HTTRANSPARENT lets mouse input over a group box pass to the window beneath it.
      return kind(w) == BS_GROUPBOX ? HTTRANSPARENT : HTCLIENT;
    case BM_GETCHECK: return s->check;
    case BM_SETCHECK: {
      UINT v = static_cast<UINT>(wParam);
      const DWORD k = kind(w);
      if (!is_check(k) && !is_radio(k)) return 0;
      // Only 3-state boxes keep the indeterminate value; other kinds, and any value above
      // BST_INDETERMINATE such as 5, become BST_CHECKED.
      if (v == BST_INDETERMINATE && k != BS_3STATE && k != BS_AUTO3STATE) v = BST_CHECKED;
      if (v > BST_INDETERMINATE) v = BST_CHECKED;
      if (s->check != v) {
        s->check = v;
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      // A radio button that is checked is its group's tab stop.
      if (is_radio(k)) {
        if (v) w->style |= WS_TABSTOP;
        else w->style &= ~WS_TABSTOP;
      }
      return 0;
    }
    case BM_GETSTATE:
      // The check value sits in the low bits, with the BST_PUSHED and BST_FOCUS flags above it.
      return s->check | (s->pushed ? BST_PUSHED : 0) | (s->focused ? BST_FOCUS : 0);
    case BM_SETSTATE: set_pushed(hwnd, w, wParam != 0); return 0;
    case BM_SETSTYLE:
      // Only the low 16 bits, the BS_ style bits, are replaced; the WS_ bits in the high word
      // stay.
      w->style = (w->style & ~static_cast<DWORD>(0xFFFF)) | (static_cast<DWORD>(wParam) & 0xFFFF);
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case BM_CLICK:
      if (!IsWindowEnabled(hwnd) || kind(w) == BS_GROUPBOX) return 0;
      // Both set_pushed calls only invalidate, so the button ends unpushed and the sunken look
      // never reaches the screen.
      set_pushed(hwnd, w, true);
      set_pushed(hwnd, w, false);
      click(hwnd);
      return 0;
    case BM_GETIMAGE: return reinterpret_cast<LRESULT>(s->image);
    case BM_SETIMAGE: {
      HANDLE old = s->image;
      s->image = reinterpret_cast<HANDLE>(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      // The previous image is returned, not deleted; releasing it is the caller's job.
      return reinterpret_cast<LRESULT>(old);
    }
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}
