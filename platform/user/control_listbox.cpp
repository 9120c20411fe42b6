// The "ListBox" class, single selection: items with texts and data, sorted
// with LBS_SORT, owner-drawn with LBS_OWNERDRAWFIXED (WM_DRAWITEM per
// item). Keys: Up, Down, Home, End, Page Up and Page Down move the
// selection; a letter selects the next item starting with it. A click
// selects the item under the mouse, a double click also sends LBN_DBLCLK.
// Changes made by the user (not by LB_SETCURSEL) send LBN_SELCHANGE when
// the list box has LBS_NOTIFY; so do LBN_SETFOCUS and LBN_KILLFOCUS.
#include <algorithm>

#include "gdi/gdi.h"
#include "gdi/gdi_draw.h"
#include "user/item_list.h"
#include "user/user_private.h"

namespace {

// Per-window list box state. selection is -1 when nothing is selected, top is the index of the
// first row shown, and item_height is the row height in pixels, 13 until measure runs.
struct ListBoxState : ControlState {
  ItemList list;
  LRESULT selection = -1;
  std::size_t top = 0;
  int item_height = 13;
  bool focused = false;
  HFONT font = nullptr;
};

ListBoxState* state(Window* w) { return static_cast<ListBoxState*>(w->control.get()); }

// Counts whole rows that fit in the client height, at least 1. A 100-pixel client with 13-pixel
// rows gives 7.
int visible_rows(HWND hwnd, ListBoxState* s) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  return std::max(1, static_cast<int>(rc.bottom / std::max(1, s->item_height)));
}

// Scrolls as little as possible. With top 0, 7 rows and selection 9, top becomes 3 so that item 9
// is the last row shown.
void ensure_visible(HWND hwnd, ListBoxState* s) {
  if (s->selection < 0) return;
  const auto sel = static_cast<std::size_t>(s->selection);
  const auto rows = static_cast<std::size_t>(visible_rows(hwnd, s));
  if (sel < s->top) s->top = sel;
  if (sel >= s->top + rows) s->top = sel + 1 - rows;
}

void notify(HWND hwnd, Window* w, UINT code) {
  if (w->style & LBS_NOTIFY) user_notify_parent(hwnd, code);
}

// Clamps the index into the list, so keys may pass out-of-range values, and does nothing on an
// empty list. It repaints either way but sends LBN_SELCHANGE only on a real change; Down on the
// last item is silent.
void select_by_user(HWND hwnd, Window* w, LRESULT index) {
  ListBoxState* s = state(w);
  if (s->list.items.empty()) return;
  index = std::clamp<LRESULT>(index, 0, static_cast<LRESULT>(s->list.items.size()) - 1);
  const bool change = index != s->selection;
  s->selection = index;
  ensure_visible(hwnd, s);
  InvalidateRect(hwnd, nullptr, TRUE);
  if (change) notify(hwnd, w, LBN_SELCHANGE);
}

// For owner-draw lists the parent is asked with WM_MEASUREITEM, given the current height as the
// default. Only answers from 1 to 255 are accepted; otherwise the old height stays. Other lists
// use the font height.
void measure(HWND hwnd, Window* w) {
  ListBoxState* s = state(w);
  if (w->style & LBS_OWNERDRAWFIXED) {
    MEASUREITEMSTRUCT mi{ODT_LISTBOX, static_cast<UINT>(w->id), 0, 0, static_cast<UINT>(s->item_height), 0};
    SendMessageW(w->parent, WM_MEASUREITEM, mi.CtlID, reinterpret_cast<LPARAM>(&mi));
    if (mi.itemHeight > 0 && mi.itemHeight < 256) s->item_height = static_cast<int>(mi.itemHeight);
    return;
  }
  HDC dc = GetDC(hwnd);
  if (s->font) SelectObject(dc, s->font);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  ReleaseDC(hwnd, dc);
  s->item_height = std::max<int>(1, tm.tmHeight);
}

void paint(HWND hwnd, Window* w, HDC dc) {
  ListBoxState* s = state(w);
  RECT rc;
  GetClientRect(hwnd, &rc);
  if (s->font) SelectObject(dc, s->font);
  HBRUSH b = user_control_brush(hwnd, dc, WM_CTLCOLORLISTBOX);
  FillRect(dc, &rc, b);
  SetBkMode(dc, TRANSPARENT);
  const COLORREF text = GetTextColor(dc);
  // Rows start at top, and drawing stops at the first row that begins at or below the client
  // bottom, so a partly visible last row is still drawn.
  for (std::size_t i = s->top; i < s->list.items.size(); ++i) {
    const int y = static_cast<int>(i - s->top) * s->item_height;
    if (y >= rc.bottom) break;
    RECT item{0, y, rc.right, y + s->item_height};
    const bool selected = static_cast<LRESULT>(i) == s->selection;
    // The parent draws owner-draw rows; ODS_FOCUS is set only on the selected row while the list
    // has focus.
    if (w->style & LBS_OWNERDRAWFIXED) {
      DRAWITEMSTRUCT di{ODT_LISTBOX, static_cast<UINT>(w->id), static_cast<UINT>(i), ODA_DRAWENTIRE,
                        (selected ? ODS_SELECTED : 0u) | (selected && s->focused ? ODS_FOCUS : 0u), hwnd, dc, item,
                        s->list.items[i].data};
      SendMessageW(w->parent, WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
      continue;
    }
    if (selected) FillRect(dc, &item, GetSysColorBrush(COLOR_HIGHLIGHT));
    // A selected row changes the text colour, so each row sets it again, going back to the DC's
    // original colour for unselected rows.
    SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
    RECT t = item;
    t.left += 2;
    DrawTextW(dc, s->list.items[i].text.c_str(), -1, &t, DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
    if (selected && s->focused) DrawFocusRect(dc, &item);
  }
}

// The y coordinate is signed. Points above the client area, or below the last item, give -1.
LRESULT index_at(ListBoxState* s, LPARAM lParam) {
  const int y = static_cast<SHORT>(HIWORD(static_cast<DWORD>(lParam)));
  if (y < 0) return -1;
  const std::size_t i = s->top + static_cast<std::size_t>(y / std::max(1, s->item_height));
  return i < s->list.items.size() ? static_cast<LRESULT>(i) : -1;
}

// With no selection (cur is -1), Up and Down both select item 0 and Page Down selects item rows-1.
// With 7 rows and cur 10, Page Down asks for 16 and Page Up for 4.
void on_key(HWND hwnd, Window* w, WPARAM vk) {
  ListBoxState* s = state(w);
  const LRESULT rows = visible_rows(hwnd, s);
  const LRESULT last = static_cast<LRESULT>(s->list.items.size()) - 1;
  const LRESULT cur = s->selection;
  switch (vk) {
    case VK_UP: select_by_user(hwnd, w, cur < 0 ? 0 : cur - 1); break;
    case VK_DOWN: select_by_user(hwnd, w, cur + 1); break;
    case VK_HOME: select_by_user(hwnd, w, 0); break;
    case VK_END: select_by_user(hwnd, w, last); break;
    case VK_PRIOR: select_by_user(hwnd, w, cur - (rows - 1)); break;
    case VK_NEXT: select_by_user(hwnd, w, cur < 0 ? rows - 1 : cur + (rows - 1)); break;
    default: break;
  }
}

}  // namespace

LRESULT listbox_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = user_window_quiet(hwnd);
  if (!w) return 0;
  if (!w->control) w->control = std::make_unique<ListBoxState>();
  ListBoxState* s = state(w);
  switch (msg) {
    case WM_NCCREATE:
      s->list.sorted = (w->style & LBS_SORT) != 0;
      // Lists that are not owner-draw always keep strings; owner-draw lists keep them only with
      // LBS_HASSTRINGS.
      s->list.has_strings = !(w->style & LBS_OWNERDRAWFIXED) || (w->style & LBS_HASSTRINGS);
      if (w->style & WS_BORDER) {
        w->style &= ~WS_BORDER;
        w->ex_style |= WS_EX_CLIENTEDGE;
      }
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    // Measured at WM_CREATE so that the parent gets WM_MEASUREITEM once this window exists.
    case WM_CREATE: measure(hwnd, w); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT: return user_paint_control(hwnd, w, paint);
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      measure(hwnd, w);
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_SETFOCUS:
      s->focused = true;
      InvalidateRect(hwnd, nullptr, FALSE);
      notify(hwnd, w, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->focused = false;
      InvalidateRect(hwnd, nullptr, FALSE);
      notify(hwnd, w, LBN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN: {
      SetFocus(hwnd);
      const LRESULT i = index_at(s, lParam);
      // A click outside the items still takes the focus but keeps the selection.
      if (i >= 0) select_by_user(hwnd, w, i);
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      const LRESULT i = index_at(s, lParam);
      if (i >= 0) {
        select_by_user(hwnd, w, i);
        // LBN_DBLCLK comes after any LBN_SELCHANGE from selecting the item.
        notify(hwnd, w, LBN_DBLCLK);
      }
      return 0;
    }
    case WM_KEYDOWN: on_key(hwnd, w, wParam); return 0;
    case WM_CHAR: {
      // The typed character becomes a one-character prefix. The search starts from the current
      // selection and uses a prefix match, not an exact one.
      const WCHAR prefix[2] = {static_cast<WCHAR>(wParam), 0};
      const LRESULT i = s->list.find(static_cast<WPARAM>(s->selection), prefix, false);
      if (i >= 0) select_by_user(hwnd, w, i);
      return 0;
    }
    case LB_ADDSTRING: {
      // The selection goes in by pointer so the list can update it while it adds the item.
      const LRESULT i = s->list.add(reinterpret_cast<LPCWSTR>(lParam), &s->selection);
      InvalidateRect(hwnd, nullptr, TRUE);
      return i;
    }
    case LB_INSERTSTRING: {
      const LRESULT i = s->list.insert(wParam, reinterpret_cast<LPCWSTR>(lParam), &s->selection);
      InvalidateRect(hwnd, nullptr, TRUE);
      return i;
    }
    case LB_DELETESTRING: {
      const LRESULT r = s->list.remove(wParam, &s->selection);
      if (r >= 0) {
        // Keeps top at a valid index, or at 0 when the list is now empty.
        s->top = std::min(s->top, s->list.items.size() ? s->list.items.size() - 1 : 0);
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return r;
    }
    // Clears everything directly, with no notification.
    case LB_RESETCONTENT:
      s->list.items.clear();
      s->selection = -1;
      s->top = 0;
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    // Never sends LBN_SELCHANGE. An index outside the list clears the selection and returns
    // LB_ERR, and -1 also clears it and returns LB_ERR.
    case LB_SETCURSEL: {
      const auto i = static_cast<INT_PTR>(wParam);
      if (i < -1 || i >= static_cast<INT_PTR>(s->list.items.size())) {
        s->selection = -1;
        InvalidateRect(hwnd, nullptr, TRUE);
        return LB_ERR;
      }
      s->selection = i;
      ensure_visible(hwnd, s);
      InvalidateRect(hwnd, nullptr, TRUE);
      return i == -1 ? LB_ERR : i;
    }
    case LB_GETCURSEL: return s->selection;
    case LB_GETTEXT: return s->list.text(wParam, reinterpret_cast<LPWSTR>(lParam));
    case LB_GETTEXTLEN: return s->list.text_length(wParam);
    case LB_GETCOUNT: return static_cast<LRESULT>(s->list.items.size());
    case LB_GETTOPINDEX: return static_cast<LRESULT>(s->top);
    case LB_SETTOPINDEX:
      if (!s->list.valid(wParam)) return LB_ERR;
      s->top = wParam;
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case LB_FINDSTRING: return s->list.find(wParam, reinterpret_cast<LPCWSTR>(lParam), false);
    case LB_FINDSTRINGEXACT: return s->list.find(wParam, reinterpret_cast<LPCWSTR>(lParam), true);
    case LB_GETITEMDATA: return s->list.valid(wParam) ? static_cast<LRESULT>(s->list.items[wParam].data) : LB_ERR;
    case LB_SETITEMDATA:
      if (!s->list.valid(wParam)) return LB_ERR;
      s->list.items[wParam].data = static_cast<ULONG_PTR>(lParam);
      return TRUE;
    case LB_GETITEMHEIGHT: return s->item_height;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}
