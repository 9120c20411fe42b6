// The tab control ("SysTabControl32"): one row of tabs across the top, the
// display area below. A click on a tab, or Left and Right when it has the
// focus, asks the parent with WM_NOTIFY TCN_SELCHANGING (a nonzero answer
// keeps the current tab), then selects and sends TCN_SELCHANGE; each key
// also sends TCN_KEYDOWN first. TCM_SETCURSEL changes the tab silently.
#include <algorithm>
#include <string>
#include <vector>

#include "gdi/gdi.h"
#include "gdi/gdi_draw.h"
#include "user/commctrl.h"
#include "user/user_private.h"

namespace {

// One tab: its text, an image index (-1 for none) and the caller's lParam.
struct Tab {
  std::u16string text;
  int image = -1;
  LPARAM param = 0;
};

struct TabState : ControlState {
  std::vector<Tab> tabs;
  // Index into tabs, or -1 when there are none.
  int selection = -1;
  bool focused = false;
  HFONT font = nullptr;
};

TabState* state(Window* w) { return static_cast<TabState*>(w->control.get()); }

// Payload for TCN_KEYDOWN: header, virtual-key code and a flags field that is always sent as 0.
struct NMTCKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
};

// Row height for the current font. It equals the bottom of every rectangle from tab_rects;
// TCM_ADJUSTRECT relies on it.
int row_height(HWND hwnd, TabState* s) {
  HDC dc = GetDC(hwnd);
  if (s->font) SelectObject(dc, s->font);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  ReleaseDC(hwnd, dc);
  return tm.tmHeight + 8;
}

// Recomputed on each call, so font or text changes take effect at once. Tabs abut from x = 2, from
// top 2 to bottom text height + 8.
std::vector<RECT> tab_rects(HWND hwnd, TabState* s) {
  std::vector<RECT> out;
  HDC dc = GetDC(hwnd);
  if (s->font) SelectObject(dc, s->font);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  int x = 2;
  for (const Tab& t : s->tabs) {
    RECT calc{0, 0, 0, 0};
    DrawTextW(dc, t.text.c_str(), -1, &calc, DT_SINGLELINE | DT_CALCRECT);
    // Text width plus 12, but at least 40; e.g. 50 px of text gives 62, and 20 px gives 40.
    const int w = std::max<int>(calc.right + 12, 40);
    out.push_back(RECT{x, 2, x + w, tm.tmHeight + 8});
    x += w;
  }
  ReleaseDC(hwnd, dc);
  return out;
}

LRESULT send_notify(HWND hwnd, Window* w, UINT code) {
  NMHDR nm{hwnd, static_cast<UINT_PTR>(w->id), code};
  return w->parent ? SendMessageW(w->parent, WM_NOTIFY, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&nm)) : 0;
}

// An index out of range, or equal to the current one, does nothing and sends nothing.
void select_by_user(HWND hwnd, Window* w, int index) {
  TabState* s = state(w);
  if (index < 0 || index >= static_cast<int>(s->tabs.size()) || index == s->selection) return;
  if (send_notify(hwnd, w, TCN_SELCHANGING)) return;
  // The parent may destroy the control while handling TCN_SELCHANGING, so the Window is looked up
  // again before its state is touched.
  if (!(w = user_window_quiet(hwnd))) return;
  state(w)->selection = index;
  InvalidateRect(hwnd, nullptr, TRUE);
  send_notify(hwnd, w, TCN_SELCHANGE);
}

void paint(HWND hwnd, Window* w, HDC dc) {
  TabState* s = state(w);
  RECT rc;
  GetClientRect(hwnd, &rc);
  if (s->font) SelectObject(dc, s->font);
  FillRect(dc, &rc, user_control_brush(hwnd, dc, WM_CTLCOLORDLG));
  const std::vector<RECT> rects = tab_rects(hwnd, s);
  // The display-area frame starts at the tab row's bottom, or at the top when there are no tabs.
  const int top = rects.empty() ? 0 : rects[0].bottom;
  RECT body{rc.left, top, rc.right, rc.bottom};
  DrawEdge(dc, &body, EDGE_RAISED, BF_RECT);
  SetBkMode(dc, TRANSPARENT);
  for (std::size_t i = 0; i < rects.size(); ++i) {
    RECT r = rects[i];
    const bool selected = static_cast<int>(i) == s->selection;
    if (selected) InflateRect(&r, 2, 2);
    // Unselected tabs stop at the frame's top edge. The selected one is 2 px larger on each side
    // and runs 1 px past that edge, so its fill hides the edge and the tab joins the display area.
    r.bottom = top + (selected ? 1 : 0);
    FillRect(dc, &r, GetSysColorBrush(selected ? COLOR_WINDOW : COLOR_BTNFACE));
    DrawEdge(dc, &r, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    RECT t = r;
    DrawTextW(dc, s->tabs[i].text.c_str(), -1, &t, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    if (selected && s->focused) {
      InflateRect(&t, -3, -3);
      DrawFocusRect(dc, &t);
    }
  }
}

// Fills only the fields named in item->mask. Returns false for a null item or an index out of
// range.
bool copy_item(TabState* s, WPARAM index, TCITEMW* item) {
  if (!item || index >= s->tabs.size()) return false;
  const Tab& t = s->tabs[index];
  if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
    // Text is cut to cchTextMax - 1 characters and always terminated; e.g. cchTextMax 4 and
    // "Hello" give "Hel".
    const std::size_t n = std::min<std::size_t>(t.text.size(), static_cast<std::size_t>(item->cchTextMax - 1));
    std::copy(t.text.begin(), t.text.begin() + static_cast<long>(n), item->pszText);
    item->pszText[n] = 0;
  }
  if (item->mask & TCIF_IMAGE) item->iImage = t.image;
  if (item->mask & TCIF_PARAM) item->lParam = t.param;
  return true;
}

// Only masked fields are written, so TCM_SETITEMW keeps the rest. A null text pointer keeps the
// old text.
void store_item(Tab* t, const TCITEMW* item) {
  if ((item->mask & TCIF_TEXT) && item->pszText) t->text = item->pszText;
  if (item->mask & TCIF_IMAGE) t->image = item->iImage;
  if (item->mask & TCIF_PARAM) t->param = item->lParam;
}

}  // namespace

LRESULT tab_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = user_window_quiet(hwnd);
  if (!w) return 0;
  if (!w->control) w->control = std::make_unique<TabState>();
  TabState* s = state(w);
  switch (msg) {
    // Wanting arrows stops the dialog from using them to move focus away.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT: return user_paint_control(hwnd, w, paint);
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      s->focused = msg == WM_SETFOCUS;
      // Only the focus rectangle changes, so no erase is requested.
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_LBUTTONDOWN: {
      const POINT pt{static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam))), static_cast<SHORT>(HIWORD(static_cast<DWORD>(lParam)))};
      const std::vector<RECT> rects = tab_rects(hwnd, s);
      for (std::size_t i = 0; i < rects.size(); ++i) {
        if (PtInRect(&rects[i], pt)) {
          // Only a WS_TABSTOP control takes focus, but the click selects either way.
          if (w->style & WS_TABSTOP) SetFocus(hwnd);
          select_by_user(hwnd, w, static_cast<int>(i));
          break;
        }
      }
      return 0;
    }
    case WM_KEYDOWN: {
      NMTCKEYDOWN kd{{hwnd, static_cast<UINT_PTR>(w->id), TCN_KEYDOWN}, static_cast<WORD>(wParam), 0};
      if (w->parent) SendMessageW(w->parent, WM_NOTIFY, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&kd));
      // The parent may destroy the control while handling TCN_KEYDOWN, so the state is fetched
      // again.
      if (!(w = user_window_quiet(hwnd))) return 0;
      s = state(w);
      // select_by_user refuses indices past either end (including -1 - 1 with no tabs), so the
      // arrows never wrap.
      if (wParam == VK_LEFT || wParam == VK_UP) select_by_user(hwnd, w, s->selection - 1);
      if (wParam == VK_RIGHT || wParam == VK_DOWN) select_by_user(hwnd, w, s->selection + 1);
      return 0;
    }
    case TCM_GETITEMCOUNT: return static_cast<LRESULT>(s->tabs.size());
    case TCM_INSERTITEMW: {
      const auto* item = reinterpret_cast<const TCITEMW*>(lParam);
      if (!item) return -1;
      // An index past the end appends the tab.
      const std::size_t at = std::min<std::size_t>(wParam, s->tabs.size());
      Tab t;
      store_item(&t, item);
      s->tabs.insert(s->tabs.begin() + static_cast<long>(at), t);
      // The first tab inserted becomes selected. An insert at or before the selection shifts it so
      // the same tab stays selected; e.g. selection 1 and an insert at 0 give 2.
      if (s->selection < 0) s->selection = 0;
      else if (static_cast<int>(at) <= s->selection && s->tabs.size() > 1) ++s->selection;
      InvalidateRect(hwnd, nullptr, TRUE);
      return static_cast<LRESULT>(at);
    }
    case TCM_SETITEMW:
      if (wParam >= s->tabs.size() || !lParam) return FALSE;
      store_item(&s->tabs[wParam], reinterpret_cast<const TCITEMW*>(lParam));
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case TCM_GETITEMW: return copy_item(s, wParam, reinterpret_cast<TCITEMW*>(lParam)) ? TRUE : FALSE;
    case TCM_DELETEITEM:
      if (wParam >= s->tabs.size()) return FALSE;
      s->tabs.erase(s->tabs.begin() + static_cast<long>(wParam));
      // Deleting the last tab moves the selection to the new last tab, or to -1 when none remain.
      // Deleting a tab before the selection shifts it down. Deleting the selected tab elsewhere
      // keeps the index, which then names the following tab.
      if (s->selection >= static_cast<int>(s->tabs.size())) s->selection = static_cast<int>(s->tabs.size()) - 1;
      else if (static_cast<int>(wParam) < s->selection) --s->selection;
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case TCM_DELETEALLITEMS:
      s->tabs.clear();
      s->selection = -1;
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case TCM_GETCURSEL:
    case TCM_GETCURFOCUS: return s->selection;
    case TCM_SETCURSEL:
    case TCM_SETCURFOCUS: {
      const int old = s->selection;
      // A negative index (seen through the signed cast) or one past the end returns -1 and leaves
      // the selection as it was.
      if (static_cast<INT_PTR>(wParam) < 0 || wParam >= s->tabs.size()) return -1;
      s->selection = static_cast<int>(wParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return old;
    }
    case TCM_GETITEMRECT: {
      const std::vector<RECT> rects = tab_rects(hwnd, s);
      if (wParam >= rects.size() || !lParam) return FALSE;
      *reinterpret_cast<RECT*>(lParam) = rects[wParam];
      return TRUE;
    }
    // A nonzero wParam turns a display rectangle into the control rectangle that holds it; zero
    // goes the other way. E.g. with row height 24, {0,0,200,100} and wParam 0 give {2,26,198,98}.
    case TCM_ADJUSTRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return 0;
      const int h = row_height(hwnd, s);
      if (wParam) {
        r->top -= h;
        InflateRect(r, 2, 2);
      } else {
        r->top += h;
        InflateRect(r, -2, -2);
      }
      return 0;
    }
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}
