// The "ComboBox" class as a drop-down list (CBS_DROPDOWNLIST; the other
// kinds behave the same here): a selection field, and a list that drops
// into a popup window ("ComboLBox") below it. The template's height is the
// dropped list's; the field takes the font's height plus its edges.
//
// Closed: Up, Down, Home, End, Page Up, Page Down and letters change the
// selection and send CBN_SELCHANGE; F4 or Alt+Down, or a click, drop the
// list (CBN_DROPDOWN). Dropped: Up and Down move the highlight; Enter, F4
// or a click on an item take it: CBN_SELENDOK, CBN_CLOSEUP, then
// CBN_SELCHANGE when the selection changed; Escape or losing the focus
// cancel: CBN_SELENDCANCEL, CBN_CLOSEUP. CB_SETCURSEL sends nothing.
#include <algorithm>

#include "gdi/gdi.h"
#include "gdi/gdi_draw.h"
#include "user/item_list.h"
#include "user/user_private.h"

namespace {

// This is returned from WM_MOUSEACTIVATE so that clicking the dropped list doesn't activate it,
// and the focus stays in the combo box.
constexpr LRESULT MA_NOACTIVATE = 3;

// This state is shared by the field and its popup list. selection and hot are item indices, or -1
// for none; hot is the highlighted row of the dropped list and is the one taken on close.
// item_height comes from the font, drop_height from the template's height, and popup is set only
// while the list is dropped.
struct ComboState : ControlState {
  ItemList list;
  LRESULT selection = -1;
  LRESULT hot = -1;
  bool dropped = false;
  bool focused = false;
  int item_height = 13;
  int drop_height = 100;
  HWND popup = nullptr;
  HFONT font = nullptr;
};

ComboState* state(Window* w) { return static_cast<ComboState*>(w->control.get()); }
// Looks the state up again by handle, returning null once the window is gone. It is used after
// notifications whose handlers may destroy the control.
ComboState* state_of(HWND combo) {
  Window* w = user_window_quiet(combo);
  return w && w->control ? state(w) : nullptr;
}

void notify(HWND hwnd, UINT code) { user_notify_parent(hwnd, code); }

// An empty list is ignored; otherwise the index is clamped, so with 5 items an index of 7 becomes
// 4 and -1 becomes 0. CBN_SELCHANGE goes out only for a real change made by the user.
void set_selection(HWND hwnd, ComboState* s, LRESULT index, bool by_user) {
  if (s->list.items.empty()) return;
  index = std::clamp<LRESULT>(index, 0, static_cast<LRESULT>(s->list.items.size()) - 1);
  const bool change = index != s->selection;
  s->selection = index;
  s->hot = index;
  InvalidateRect(hwnd, nullptr, FALSE);
  if (change && by_user) notify(hwnd, CBN_SELCHANGE);
}

void drop(HWND hwnd, Window* w) {
  ComboState* s = state(w);
  if (s->dropped) return;
  notify(hwnd, CBN_DROPDOWN);
  // The parent's CBN_DROPDOWN handler may destroy the combo box, so nothing is touched after that.
  if (!IsWindow(hwnd)) return;
  RECT r;
  GetWindowRect(hwnd, &r);
  // List rows are capped at 30 and never fewer than one. Example: rows 13 high, a template height
  // of 100, a 25-pixel field and 3 items give max(15, 75) = 75, which is cut to 3 × 13 + 2 = 41.
  const int rows = std::max<int>(1, std::min<int>(static_cast<int>(s->list.items.size()), 30));
  const int height = std::min(std::max(s->item_height + 2, s->drop_height - (r.bottom - r.top)), rows * s->item_height + 2);
  s->dropped = true;
  s->hot = s->selection;
  // The combo's handle goes in as the creation parameter, which combolist_proc keeps in user_data
  // to find this state. The popup sits under the field, at the field's width.
  s->popup = CreateWindowExW(0, u"ComboLBox", nullptr, WS_POPUP | WS_BORDER, r.left, r.bottom, r.right - r.left,
                             height, hwnd, nullptr, nullptr, hwnd);
  // SW_SHOWNA shows the list without activating it, keeping the keyboard in the field.
  if (s->popup) ShowWindow(s->popup, SW_SHOWNA);
  InvalidateRect(hwnd, nullptr, FALSE);
}

void close_up(HWND hwnd, bool take) {
  ComboState* s = state_of(hwnd);
  if (!s || !s->dropped) return;
  // dropped and popup are cleared before DestroyWindow, so a close_up reached again during the
  // destroy returns at once. The state is then fetched anew in case the combo went too.
  s->dropped = false;
  HWND popup = s->popup;
  s->popup = nullptr;
  if (popup) DestroyWindow(popup);
  if (!(s = state_of(hwnd))) return;
  // The highlighted row is read before notifying, because the handlers run in between.
  const LRESULT chosen = s->hot;
  InvalidateRect(hwnd, nullptr, FALSE);
  if (take) {
    notify(hwnd, CBN_SELENDOK);
    notify(hwnd, CBN_CLOSEUP);
    // The selection changes only after CBN_SELENDOK and CBN_CLOSEUP, and set_selection adds
    // CBN_SELCHANGE only if the chosen row differs.
    if ((s = state_of(hwnd)) && chosen >= 0 && chosen != s->selection) set_selection(hwnd, s, chosen, true);
  } else {
    // Cancelling puts the highlight back on the current selection for the next drop.
    s->hot = s->selection;
    notify(hwnd, CBN_SELENDCANCEL);
    notify(hwnd, CBN_CLOSEUP);
  }
}

void paint_item(HDC dc, const RECT& r, const std::u16string& text, bool selected) {
  if (selected) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  SetBkMode(dc, TRANSPARENT);
  RECT t = r;
  t.left += 2;
  // DT_NOPREFIX shows an ampersand as itself rather than as an underline marker.
  DrawTextW(dc, text.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void paint(HWND hwnd, Window* w, HDC dc) {
  ComboState* s = state(w);
  RECT rc;
  GetClientRect(hwnd, &rc);
  if (s->font) SelectObject(dc, s->font);
  HBRUSH b = user_control_brush(hwnd, dc, WM_CTLCOLOREDIT);
  FillRect(dc, &rc, (w->style & WS_DISABLED) ? GetSysColorBrush(COLOR_BTNFACE) : b);
  // The drop button is as wide as a vertical scroll bar and sits at the right of the client area.
  const int arrow_w = GetSystemMetrics(SM_CXVSCROLL);
  RECT button{rc.right - arrow_w, rc.top, rc.right, rc.bottom};
  FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(dc, &button, s->dropped ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  // The arrow: a small triangle pointing down.
  const int cx = (button.left + button.right) / 2;
  const int cy = (button.top + button.bottom) / 2 - 1;
  HBRUSH ink = GetSysColorBrush((w->style & WS_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
  // Draws four rows, each narrower by one pixel on each side: 7, 5, 3 and 1 pixels wide, centred
  // on cx.
  for (int i = 0; i < 4; ++i) {
    RECT line{cx - 3 + i, cy + i, cx + 4 - i, cy + i + 1};
    FillRect(dc, &line, ink);
  }
  RECT field{rc.left + 1, rc.top + 1, button.left - 1, rc.bottom - 1};
  if (s->selection >= 0 && s->list.valid(static_cast<WPARAM>(s->selection))) {
    // The selected text is highlighted only while the combo has focus and the list is closed;
    // while the list is dropped, the popup shows the highlight instead.
    paint_item(dc, field, s->list.items[static_cast<std::size_t>(s->selection)].text, s->focused && !s->dropped);
    if (w->style & WS_DISABLED) {
      SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
  } else if (s->focused && !s->dropped) {
    FillRect(dc, &field, GetSysColorBrush(COLOR_HIGHLIGHT));
  }
  if (s->focused && !s->dropped) DrawFocusRect(dc, &field);
}

void on_key(HWND hwnd, Window* w, WPARAM vk) {
  ComboState* s = state(w);
  // For an empty list last is -1; the closed-list keys then reach set_selection, which ignores an
  // empty list.
  const LRESULT last = static_cast<LRESULT>(s->list.items.size()) - 1;
  if (s->dropped) {
    switch (vk) {
      // Moving the highlight sends nothing; only closing the list decides the selection.
      case VK_UP: s->hot = std::max<LRESULT>(0, s->hot - 1); break;
      case VK_DOWN: s->hot = std::min<LRESULT>(last, s->hot + 1); break;
      case VK_HOME: s->hot = 0; break;
      case VK_END: s->hot = last; break;
      case VK_RETURN:
      case VK_F4: close_up(hwnd, true); return;
      case VK_ESCAPE: close_up(hwnd, false); return;
      default: return;
    }
    if (s->popup) InvalidateRect(s->popup, nullptr, TRUE);
    return;
  }
  switch (vk) {
    case VK_UP:
    // Up with no selection picks the first item. set_selection clamps the other cases, so Down on
    // the last item stays there.
    case VK_LEFT: set_selection(hwnd, s, s->selection < 0 ? 0 : s->selection - 1, true); break;
    case VK_DOWN:
    case VK_RIGHT: set_selection(hwnd, s, s->selection + 1, true); break;
    case VK_HOME:
    case VK_PRIOR: set_selection(hwnd, s, 0, true); break;
    case VK_END:
    case VK_NEXT: set_selection(hwnd, s, last, true); break;
    case VK_F4: drop(hwnd, w); break;
    default: break;
  }
}

// Sizes the window to one text line: item_height is the font's tmHeight (at least 1), and the
// window becomes that plus 6 plus the non-client edges. For example, 13-pixel text and 4 pixels of
// edges give 23 pixels.
void fit_field(HWND hwnd, Window* w) {
  ComboState* s = state(w);
  HDC dc = GetDC(hwnd);
  if (s->font) SelectObject(dc, s->font);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  ReleaseDC(hwnd, dc);
  s->item_height = std::max<int>(1, tm.tmHeight);
  const int edges = (w->rect.bottom - w->rect.top) - (w->client.bottom - w->client.top);
  w->rect.bottom = w->rect.top + s->item_height + 6 + edges;
  user_compute_client(w);
}

// Maps a y position to a row: with 13-pixel rows, y = 30 is row 2. A negative y, or one below the
// last item, gives -1.
LRESULT popup_index(ComboState* s, LPARAM lParam) {
  const int y = static_cast<SHORT>(HIWORD(static_cast<DWORD>(lParam)));
  if (y < 0) return -1;
  const auto i = static_cast<std::size_t>(y / std::max(1, s->item_height));
  return i < s->list.items.size() ? static_cast<LRESULT>(i) : -1;
}

}  // namespace

LRESULT combolist_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = user_window_quiet(hwnd);
  if (!w) return 0;
  // The owning combo is read from user_data on every message, so s is null before WM_NCCREATE
  // stores it and again once the combo is gone.
  const auto combo = reinterpret_cast<HWND>(w->user_data);
  ComboState* s = combo ? state_of(combo) : nullptr;
  switch (msg) {
    case WM_NCCREATE:
      w->user_data = reinterpret_cast<LONG_PTR>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
      return TRUE;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (dc && s) {
        if (s->font) SelectObject(dc, s->font);
        RECT rc;
        GetClientRect(hwnd, &rc);
        FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
        for (std::size_t i = 0; i < s->list.items.size(); ++i) {
          RECT r{0, static_cast<LONG>(i) * s->item_height, rc.right, static_cast<LONG>(i + 1) * s->item_height};
          // Rows that start below the client area are not drawn.
          if (r.top >= rc.bottom) break;
          paint_item(dc, r, s->list.items[i].text, static_cast<LRESULT>(i) == s->hot);
        }
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEMOVE:
      if (s) {
        const LRESULT i = popup_index(s, lParam);
        if (i >= 0 && i != s->hot) {
          s->hot = i;
          InvalidateRect(hwnd, nullptr, TRUE);
        }
      }
      return 0;
    case WM_LBUTTONUP:
      if (s) {
        const LRESULT i = popup_index(s, lParam);
        if (i >= 0) s->hot = i;
        // Releasing over an item takes it; releasing over empty space below the items cancels.
        close_up(combo, i >= 0);
      }
      return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

LRESULT combobox_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = user_window_quiet(hwnd);
  if (!w) return 0;
  // The state is made on the first message, before WM_NCCREATE, so the creation code can fill it.
  if (!w->control) w->control = std::make_unique<ComboState>();
  ComboState* s = state(w);
  switch (msg) {
    case WM_NCCREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      s->list.sorted = (w->style & CBS_SORT) != 0;
      // Items keep their strings unless the box is owner-drawn without CBS_HASSTRINGS.
      s->list.has_strings = !(w->style & CBS_OWNERDRAWFIXED) || (w->style & CBS_HASSTRINGS);
      // The template's height is kept as the dropped list's height; WM_CREATE's fit_field then
      // shrinks the window to the field.
      s->drop_height = cs ? cs->cy : 100;
      w->style &= ~WS_BORDER;
      // The border style is traded for a client edge, which fit_field counts among the edges.
      w->ex_style |= WS_EX_CLIENTEDGE;
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    case WM_CREATE: fit_field(hwnd, w); return 0;
    // DLGC_WANTMESSAGE while dropped keeps Enter and Escape away from the dialog, so they reach
    // on_key to take or cancel the list.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | (s->dropped ? DLGC_WANTMESSAGE : 0);
    case WM_PAINT: return user_paint_control(hwnd, w, paint);
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      fit_field(hwnd, w);
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_SETFOCUS:
      s->focused = true;
      InvalidateRect(hwnd, nullptr, FALSE);
      notify(hwnd, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->focused = false;
      // Losing focus cancels an open list.
      close_up(hwnd, false);
      InvalidateRect(hwnd, nullptr, FALSE);
      notify(hwnd, CBN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
      SetFocus(hwnd);
      // SetFocus sends focus messages whose handlers may destroy the combo box.
      if (!IsWindow(hwnd)) return 0;
      if (s->dropped) close_up(hwnd, false);
      else drop(hwnd, w);
      return 0;
    case WM_KEYDOWN: on_key(hwnd, w, wParam); return 0;
    case WM_SYSKEYDOWN:
      if (wParam == VK_DOWN || wParam == VK_UP) {
        // Alt+Down or Alt+Up drops a closed list, or takes the highlighted row from an open one.
        if (s->dropped) close_up(hwnd, true);
        else drop(hwnd, w);
        return 0;
      }
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_CHAR: {
      if (s->dropped) return 0;
      const WCHAR prefix[2] = {static_cast<WCHAR>(wParam), 0};
      // Looks for an item whose text starts with the typed character, passing the current
      // selection as the start index.
      const LRESULT i = s->list.find(static_cast<WPARAM>(s->selection), prefix, false);
      if (i >= 0) set_selection(hwnd, s, i, true);
      return 0;
    }
    case WM_DESTROY:
      // popup and dropped are cleared before DestroyWindow, so nothing reached during the destroy
      // sees a dropped list.
      if (s->popup) {
        HWND p = s->popup;
        s->popup = nullptr;
        s->dropped = false;
        DestroyWindow(p);
      }
      return 0;
    case CB_ADDSTRING: {
      const LRESULT i = s->list.add(reinterpret_cast<LPCWSTR>(lParam), &s->selection);
      InvalidateRect(hwnd, nullptr, FALSE);
      return i;
    }
    case CB_INSERTSTRING: {
      const LRESULT i = s->list.insert(wParam, reinterpret_cast<LPCWSTR>(lParam), &s->selection);
      return i;
    }
    case CB_DELETESTRING: {
      const LRESULT r = s->list.remove(wParam, &s->selection);
      if (r >= 0) {
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return r;
    }
    case CB_RESETCONTENT:
      s->list.items.clear();
      s->selection = s->hot = -1;
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case CB_GETCOUNT: return static_cast<LRESULT>(s->list.items.size());
    case CB_GETCURSEL: return s->selection;
    case CB_SETCURSEL: {
      const auto i = static_cast<INT_PTR>(wParam);
      // Out-of-range indices, -1 included, clear the selection and return CB_ERR.
      if (i < 0 || i >= static_cast<INT_PTR>(s->list.items.size())) {
        s->selection = s->hot = -1;
        InvalidateRect(hwnd, nullptr, FALSE);
        return CB_ERR;
      }
      set_selection(hwnd, s, i, false);
      return i;
    }
    case CB_GETLBTEXT: return s->list.text(wParam, reinterpret_cast<LPWSTR>(lParam));
    case CB_GETLBTEXTLEN: return s->list.text_length(wParam);
    case CB_FINDSTRING: return s->list.find(wParam, reinterpret_cast<LPCWSTR>(lParam), false);
    case CB_FINDSTRINGEXACT: return s->list.find(wParam, reinterpret_cast<LPCWSTR>(lParam), true);
    case CB_GETITEMDATA: return s->list.valid(wParam) ? static_cast<LRESULT>(s->list.items[wParam].data) : CB_ERR;
    case CB_SETITEMDATA:
      if (!s->list.valid(wParam)) return CB_ERR;
      s->list.items[wParam].data = static_cast<ULONG_PTR>(lParam);
      return TRUE;
    case CB_SHOWDROPDOWN:
      if (wParam) drop(hwnd, w);
      else close_up(hwnd, false);
      return TRUE;
    case CB_GETDROPPEDSTATE: return s->dropped ? TRUE : FALSE;
    case WM_GETTEXT: {
      auto* out = reinterpret_cast<LPWSTR>(lParam);
      if (!out || !wParam) return 0;
      std::u16string t = s->selection >= 0 ? s->list.items[static_cast<std::size_t>(s->selection)].text : u"";
      // Truncates the text to fit the buffer with its terminator; with wParam 4, "Hello" gives
      // "Hel" and the call returns 3.
      if (t.size() >= wParam) t.resize(wParam - 1);
      std::copy(t.begin(), t.end(), out);
      out[t.size()] = 0;
      return static_cast<LRESULT>(t.size());
    }
    case WM_GETTEXTLENGTH:
      return s->selection >= 0 ? static_cast<LRESULT>(s->list.items[static_cast<std::size_t>(s->selection)].text.size()) : 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}
