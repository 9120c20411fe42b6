// The "Edit" class, single-line: typing, Backspace and Delete, the caret
// keys (Shift extends the selection), a text limit (EN_MAXTEXT when a
// change would pass it), ES_NUMBER (digits only), ES_PASSWORD (shown as
// the password character), ES_UPPERCASE / ES_LOWERCASE and ES_READONLY.
// Every change of the text, WM_SETTEXT included, sends EN_UPDATE and then
// EN_CHANGE; focus changes send EN_SETFOCUS and EN_KILLFOCUS. A click
// puts the caret at the nearest character boundary.
#include <algorithm>

#include "gdi/gdi.h"
#include "gdi/gdi_draw.h"
#include "kernel/strings.h"
#include "user/user_private.h"

namespace {

// Default and ceiling for the text limit; EM_LIMITTEXT with zero, or with anything larger, sets
// the limit to this value.
constexpr std::size_t kMaxLimit = 0x7FFFFFFE;

// Per-window edit state, created by edit_proc on the first message the window gets. anchor is the
// fixed end of the selection and caret the moving end. Both are indices into w->text in UTF-16
// units, and each path in this file that sets them keeps them within 0..text size.
struct EditState : ControlState {
  std::size_t anchor = 0;  // the selection is [min(anchor, caret), max(...))
  std::size_t caret = 0;
  std::size_t limit = kMaxLimit;
  // Character drawn for each text unit while ES_PASSWORD is set; zero makes shown_text return the
  // real text.
  WCHAR password = u'*';
  bool focused = false;
  // Set by each notified change; cleared by WM_SETTEXT and by EM_SETMODIFY with zero.
  bool modified = false;
  HFONT font = nullptr;
};

EditState* state(Window* w) { return static_cast<EditState*>(w->control.get()); }

std::size_t sel_start(EditState* s) { return std::min(s->anchor, s->caret); }
std::size_t sel_end(EditState* s) { return std::max(s->anchor, s->caret); }

// Repaints with erase, then sends EN_UPDATE before EN_CHANGE. The parent may destroy the edit
// while it handles EN_UPDATE, so EN_CHANGE is sent only if the handle is still a window.
void changed(HWND hwnd, EditState* s) {
  s->modified = true;
  InvalidateRect(hwnd, nullptr, TRUE);
  user_notify_parent(hwnd, EN_UPDATE);
  if (IsWindow(hwnd)) user_notify_parent(hwnd, EN_CHANGE);
}

// The result always has the same length as w->text, so caret and selection indices can measure it
// directly; "abc" with '*' gives "***".
std::u16string shown_text(Window* w) {
  if (w->style & ES_PASSWORD) {
    const WCHAR pw = state(w)->password;
    return pw ? std::u16string(w->text.size(), pw) : w->text;
  }
  return w->text;
}

// Replaces the selection with `text` (cut to what the limit allows).
// Returns false when nothing could be inserted because of the limit.
bool replace_selection(HWND hwnd, Window* w, std::u16string text, bool notify) {
  // Worked example: limit 5, text "abcd" with "bc" selected (a=1, b=3). That gives kept = 2.
  // Inserting "xyzw" would make 6, so the text is cut to "xyz", the result is "axyzd", the caret
  // lands at 4 and fitted is false.
  EditState* s = state(w);
  if (w->style & ES_UPPERCASE) for (auto& c : text) c = kl_towupper(c);
  if (w->style & ES_LOWERCASE) for (auto& c : text) c = kl_towlower(c);
  const std::size_t a = sel_start(s);
  const std::size_t b = sel_end(s);
  const std::size_t kept = w->text.size() - (b - a);
  bool fitted = true;
  if (kept + text.size() > s->limit) {
    text.resize(s->limit > kept ? s->limit - kept : 0);
    fitted = false;
  }
  // Nothing inserted and nothing selected means the text is unchanged, so no EN_UPDATE or
  // EN_CHANGE is sent, only EN_MAXTEXT when the limit was the cause.
  if (text.empty() && a == b) {
    if (!fitted && notify) user_notify_parent(hwnd, EN_MAXTEXT);
    return fitted;
  }
  w->text.replace(a, b - a, text);
  s->anchor = s->caret = a + text.size();
  if (notify) {
    changed(hwnd, s);
    // EN_MAXTEXT follows EN_CHANGE, and only if the window survived the earlier notifications.
    if (!fitted && IsWindow(hwnd)) user_notify_parent(hwnd, EN_MAXTEXT);
  } else {
    InvalidateRect(hwnd, nullptr, TRUE);
  }
  return fitted;
}

// The caret always moves; the anchor follows it only when not extending, which collapses any
// selection to the new point.
void move_caret(HWND hwnd, EditState* s, std::size_t to, bool extend) {
  s->caret = to;
  if (!extend) s->anchor = to;
  InvalidateRect(hwnd, nullptr, FALSE);
}

void on_key(HWND hwnd, Window* w, WPARAM vk) {
  EditState* s = state(w);
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const std::size_t len = w->text.size();
  switch (vk) {
    case VK_LEFT:
      // Left without Shift on a selection collapses it to its start instead of stepping. Otherwise
      // the caret steps one unit left, stopping at 0, and Shift keeps the anchor where it is.
      if (!shift && s->anchor != s->caret) move_caret(hwnd, s, sel_start(s), false);
      else move_caret(hwnd, s, s->caret ? s->caret - 1 : 0, shift);
      break;
    case VK_RIGHT:
      if (!shift && s->anchor != s->caret) move_caret(hwnd, s, sel_end(s), false);
      else move_caret(hwnd, s, std::min(len, s->caret + 1), shift);
      break;
    case VK_HOME: move_caret(hwnd, s, 0, shift); break;
    case VK_END: move_caret(hwnd, s, len, shift); break;
    case VK_DELETE:
      if (w->style & ES_READONLY) break;
      // With no selection, Delete selects the one unit right of the caret and replaces it with
      // nothing, so it gets the same notifications as any other change. At the end of the text
      // nothing happens.
      if (s->anchor == s->caret) {
        if (s->caret >= len) break;
        s->anchor = s->caret + 1;
      }
      replace_selection(hwnd, w, u"", true);
      break;
    default: break;
  }
}

void on_char(HWND hwnd, Window* w, WCHAR ch) {
  EditState* s = state(w);
  if (w->style & ES_READONLY) return;
  // Backspace arrives as a character and mirrors Delete by selecting the unit left of the caret;
  // at position 0 it does nothing.
  if (ch == VK_BACK) {
    if (s->anchor == s->caret) {
      if (s->caret == 0) return;
      s->anchor = s->caret - 1;
    }
    replace_selection(hwnd, w, u"", true);
    return;
  }
  // Other control characters are dropped silently, so the ES_NUMBER beep only sounds for printable
  // non-digits.
  if (ch < 0x20) return;
  if ((w->style & ES_NUMBER) && (ch < u'0' || ch > u'9')) {
    MessageBeep(0);
    return;
  }
  // A typed character goes through replace_selection, so case styles and the limit apply; at the
  // limit only EN_MAXTEXT is sent.
  replace_selection(hwnd, w, std::u16string(1, ch), true);
}

// Pixel width of the first upto units in the DC's current font; an empty prefix is 0 without
// calling GDI.
int text_x(HDC dc, const std::u16string& s, std::size_t upto) {
  if (upto == 0) return 0;
  SIZE size{};
  GetTextExtentPoint32W(dc, s.data(), static_cast<int>(upto), &size);
  return size.cx;
}

void paint(HWND hwnd, Window* w, HDC dc) {
  EditState* s = state(w);
  RECT rc;
  GetClientRect(hwnd, &rc);
  if (s->font) SelectObject(dc, s->font);
  const bool grey = (w->style & (ES_READONLY | WS_DISABLED)) != 0;
  HBRUSH b = user_control_brush(hwnd, dc, grey ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  FillRect(dc, &rc, b);
  const std::u16string text = shown_text(w);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  const int y = (rc.bottom - tm.tmHeight) / 2;
  // Left alignment uses a 2-pixel margin. ES_RIGHT puts the text end 2 pixels from the right edge,
  // and ES_CENTER centres the text.
  int x = 2;
  const int width = text_x(dc, text, text.size());
  if (w->style & ES_RIGHT) x = rc.right - 2 - width;
  else if (w->style & ES_CENTER) x = (rc.right - width) / 2;
  // Keep the caret in view.
  const int caret_x = x + text_x(dc, text, s->caret);
  // Scrolls only to the left, when the caret would pass the right margin. With rc.right 100 and
  // caret_x 130, x drops by 32 and the caret is drawn at 98.
  if (caret_x > rc.right - 2) x -= caret_x - (rc.right - 2);
  SetBkMode(dc, TRANSPARENT);
  if (w->style & WS_DISABLED) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  TextOutW(dc, x, y, text.data(), static_cast<int>(text.size()));
  // The selection and the caret are drawn only while focused. The selected part is drawn again
  // over the highlight fill, in the highlight text colour, on top of the full text drawn above.
  if (s->focused && s->anchor != s->caret) {
    const int x0 = x + text_x(dc, text, sel_start(s));
    const int x1 = x + text_x(dc, text, sel_end(s));
    RECT sel{x0, y, x1, y + tm.tmHeight};
    FillRect(dc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    const std::u16string part = text.substr(sel_start(s), sel_end(s) - sel_start(s));
    TextOutW(dc, x0, y, part.data(), static_cast<int>(part.size()));
  } else if (s->focused) {
    const int cx = x + text_x(dc, text, s->caret);
    RECT caret{cx, y, cx + 1, y + tm.tmHeight};
    FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
  }
}

// Tries every boundary from 0 to the text size and keeps the closest one, with the 2-pixel margin
// added. Ties keep the lower index. With boundary widths 0, 6 and 12 and x = 13, the distances are
// 11, 5 and 1, so the result is 2.
std::size_t caret_at(HWND hwnd, Window* w, int x) {
  HDC dc = GetDC(hwnd);
  if (state(w)->font) SelectObject(dc, state(w)->font);
  const std::u16string text = shown_text(w);
  std::size_t best = 0;
  int best_d = 1 << 30;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const int d = std::abs(2 + text_x(dc, text, i) - x);
    if (d < best_d) {
      best_d = d;
      best = i;
    }
  }
  ReleaseDC(hwnd, dc);
  return best;
}

}  // namespace

LRESULT edit_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = user_window_quiet(hwnd);
  if (!w) return 0;
  // The state is attached on whichever message comes first, so every later case can use s.
  if (!w->control) w->control = std::make_unique<EditState>();
  EditState* s = state(w);
  switch (msg) {
    case WM_NCCREATE: {
      const LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
      // Runs after DefWindowProcW, which converts WS_BORDER into a client edge.
      if (w->style & WS_BORDER) {
        // An edit's border is drawn sunken, as a client edge.
        w->style &= ~WS_BORDER;
        w->ex_style |= WS_EX_CLIENTEDGE;
      }
      s->anchor = s->caret = 0;
      return r;
    }
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_PAINT: return user_paint_control(hwnd, w, paint);
    // Returns 1 because paint fills the whole background itself.
    case WM_ERASEBKGND: return 1;
    case WM_SETTEXT: {
      // A null lParam clears the text. Text over the limit is cut silently, without EN_MAXTEXT.
      std::u16string text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
      if (text.size() > s->limit) text.resize(s->limit);
      w->text = text;
      s->anchor = s->caret = 0;
      changed(hwnd, s);
      // changed() has just set modified, so it is cleared again; text set this way does not count
      // as a modification. The flag is only touched if the window survived the notifications.
      if (IsWindow(hwnd)) s->modified = false;
      return TRUE;
    }
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_SETFOCUS:
      s->focused = true;
      InvalidateRect(hwnd, nullptr, FALSE);
      user_notify_parent(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->focused = false;
      InvalidateRect(hwnd, nullptr, FALSE);
      user_notify_parent(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
      SetFocus(hwnd);
      // The x coordinate goes through SHORT so points left of the client area stay negative, and
      // the closest boundary is then 0. MK_SHIFT extends the selection.
      move_caret(hwnd, s, caret_at(hwnd, w, static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam)))),
                 (wParam & MK_SHIFT) != 0);
      return 0;
    case WM_KEYDOWN: on_key(hwnd, w, wParam); return 0;
    case WM_CHAR: on_char(hwnd, w, static_cast<WCHAR>(wParam)); return 0;
    case EM_GETSEL: {
      const DWORD a = static_cast<DWORD>(sel_start(s));
      const DWORD b = static_cast<DWORD>(sel_end(s));
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = a;
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = b;
      // The return value packs each end into 16 bits, capped at 0xFFFF; the full values go out
      // through the pointers.
      return MAKELONG(static_cast<WORD>(std::min<DWORD>(a, 0xFFFF)), static_cast<WORD>(std::min<DWORD>(b, 0xFFFF)));
    }
    case EM_SETSEL: {
      const std::size_t len = w->text.size();
      const auto start = static_cast<INT>(wParam);
      const auto end = static_cast<INT>(lParam);
      // A start of -1 drops the selection and leaves the caret in place. Any other negative start,
      // or any negative end, means the text end. end becomes the caret, so end < start gives a
      // backward selection.
      if (start == -1) {
        s->anchor = s->caret;
      } else {
        s->anchor = std::min<std::size_t>(start < 0 ? len : static_cast<std::size_t>(start), len);
        s->caret = std::min<std::size_t>(end < 0 ? len : static_cast<std::size_t>(end), len);
      }
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    }
    case EM_REPLACESEL:
      replace_selection(hwnd, w, lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"", true);
      return 0;
    // Changing the limit does not shorten text that is already longer.
    case EM_LIMITTEXT: s->limit = wParam ? std::min<std::size_t>(wParam, kMaxLimit) : kMaxLimit; return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(s->limit);
    case EM_SETPASSWORDCHAR:
      // The character also switches the style: nonzero sets ES_PASSWORD and zero clears it.
      s->password = static_cast<WCHAR>(wParam);
      if (wParam) w->style |= ES_PASSWORD;
      else w->style &= ~ES_PASSWORD;
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case EM_GETPASSWORDCHAR: return (w->style & ES_PASSWORD) ? s->password : 0;
    case EM_SETREADONLY:
      if (wParam) w->style |= ES_READONLY;
      else w->style &= ~ES_READONLY;
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case EM_GETMODIFY: return s->modified ? TRUE : FALSE;
    case EM_SETMODIFY: s->modified = wParam != 0; return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}
