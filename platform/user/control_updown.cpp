// The up-down control ("msctls_updown32"). A click on its upper (or, with
// UDS_HORZ, right) half moves the position one step toward the range's
// maximum, the other half toward its minimum; with UDS_ARROWKEYS the Up
// and Down keys in the buddy window do the same. Before each step the
// parent is asked with UDN_DELTAPOS (a nonzero answer refuses it); after
// it the parent gets WM_VSCROLL (WM_HSCROLL with UDS_HORZ) SB_THUMBPOSITION,
// and SB_ENDSCROLL when the button or key is released. Outside the range
// a step stops at the end, or wraps round with UDS_WRAP. The default range
// is 100 (minimum) to 0 (maximum), as on Windows.
//
// The buddy: UDS_AUTOBUDDY takes the previous window in the z-order;
// UDS_ALIGNRIGHT / UDS_ALIGNLEFT place the control against its edge and
// narrow it; UDS_SETBUDDYINT keeps the buddy's text the position (with
// thousands separators unless UDS_NOTHOUSANDS) and reads it back.
#include <algorithm>
#include <string>

#include "gdi/gdi.h"
#include "gdi/gdi_draw.h"
#include "user/commctrl.h"
#include "user/user_private.h"

namespace {

// Property on the buddy window that names the up-down which subclassed it.
constexpr WCHAR kBuddyProp[] = u"KlUpDownOwner";
// Property on the buddy holding its previous window procedure, which is restored on unbuddying or
// destruction.
constexpr WCHAR kBuddyProcProp[] = u"KlUpDownBuddyProc";

struct UpDownState : ControlState {
  // A min above max is allowed, and step handles either order. With the defaults, the upper half
  // moves toward 0.
  int min = 100;
  int max = 0;
  int pos = 0;
  HWND buddy = nullptr;
  int pressed = 0;  // +1 upper half, -1 lower half
};

UpDownState* state(Window* w) { return static_cast<UpDownState*>(w->control.get()); }

// With thousands set, a comma goes before each group of three digits counted from the right; e.g.
// 1234567 gives "1,234,567" and -1000 gives "-1,000".
std::u16string format_pos(int pos, bool thousands) {
  std::u16string digits;
  // The magnitude is taken in long long so that negating INT_MIN does not overflow.
  const long long v = pos < 0 ? -static_cast<long long>(pos) : pos;
  std::string s = std::to_string(v);
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (thousands && i > 0 && (s.size() - i) % 3 == 0) digits.push_back(u',');
    digits.push_back(static_cast<char16_t>(s[i]));
  }
  return pos < 0 ? u"-" + digits : digits;
}

// Reads the buddy's number; false when it holds none.
bool read_buddy(HWND buddy, int* out) {
  WCHAR buf[64] = {};
  const int n = GetWindowTextW(buddy, buf, 64);
  long long v = 0;
  int i = 0;
  bool negative = false;
  bool any = false;
  // One leading minus is accepted, and commas are skipped wherever they appear, so "1,2,3" reads
  // as 123.
  if (i < n && buf[i] == u'-') {
    negative = true;
    ++i;
  }
  for (; i < n; ++i) {
    if (buf[i] == u',') continue;
    // Any other character, including a space, means the buddy holds no number.
    if (buf[i] < u'0' || buf[i] > u'9') return false;
    v = v * 10 + (buf[i] - u'0');
    any = true;
    // Rejects magnitudes above the int maximum; e.g. "3000000000" gives false.
    if (v > 0x7FFFFFFF) return false;
  }
  // Empty text, or a lone "-", has no digits.
  if (!any) return false;
  *out = static_cast<int>(negative ? -v : v);
  return true;
}

void show_pos(Window* w) {
  UpDownState* s = state(w);
  if (s->buddy && (w->style & UDS_SETBUDDYINT)) {
    SetWindowTextW(s->buddy, format_pos(s->pos, !(w->style & UDS_NOTHOUSANDS)).c_str());
  }
}

// The position travels in the high word and is cut to 16 bits; UDM_GETPOS32 gives the full value.
void report(HWND hwnd, Window* w, UINT code) {
  if (!w->parent) return;
  SendMessageW(w->parent, (w->style & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL,
               MAKELONG(static_cast<WORD>(code), static_cast<WORD>(state(w)->pos)), reinterpret_cast<LPARAM>(hwnd));
}

void step(HWND hwnd, Window* w, int direction) {
  UpDownState* s = state(w);
  // The buddy's text is read first, so a number typed there is where the step starts. Unreadable
  // text keeps the stored position.
  if (s->buddy && (w->style & UDS_SETBUDDYINT)) {
    int v = 0;
    if (read_buddy(s->buddy, &v)) s->pos = v;
  }
  // With min above max, as by default, moving toward max lowers the value, so the sign flips; e.g.
  // range 100..0 and direction +1 give delta -1.
  const int delta = s->max >= s->min ? direction : -direction;
  NMUPDOWN nm{{hwnd, static_cast<UINT_PTR>(w->id), UDN_DELTAPOS}, s->pos, delta};
  // A nonzero answer refuses the step. Otherwise the parent may rewrite nm.iDelta, and that value
  // is the one added below.
  if (w->parent && SendMessageW(w->parent, WM_NOTIFY, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&nm))) return;
  // The parent may destroy the control during UDN_DELTAPOS, so the Window is looked up again.
  if (!(w = user_window_quiet(hwnd))) return;
  s = state(w);
  const int lo = std::min(s->min, s->max);
  const int hi = std::max(s->min, s->max);
  long long next = static_cast<long long>(s->pos) + nm.iDelta;
  // Overshooting stops at the end, or jumps to the opposite end with UDS_WRAP; e.g. range 0..10,
  // pos 8 and delta 5 give 10, or 0 with wrap. The sum is long long so it cannot overflow.
  if (next > hi) next = (w->style & UDS_WRAP) ? lo : hi;
  if (next < lo) next = (w->style & UDS_WRAP) ? hi : lo;
  s->pos = static_cast<int>(next);
  show_pos(w);
  // SetWindowTextW sends a message to the buddy, so the report is made only if the control still
  // exists.
  if (IsWindow(hwnd)) report(hwnd, w, SB_THUMBPOSITION);
}

// Replacement procedure for the buddy under UDS_ARROWKEYS. Everything not handled here goes to the
// saved procedure.
LRESULT buddy_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto old = reinterpret_cast<WNDPROC>(GetPropW(hwnd, kBuddyProcProp));
  auto updown = static_cast<HWND>(GetPropW(hwnd, kBuddyProp));
  Window* u = user_window_quiet(updown);
  // Up and Down never reach the buddy: a press steps and a release sends SB_ENDSCROLL.
  if (u && (msg == WM_KEYDOWN || msg == WM_KEYUP) && (wParam == VK_UP || wParam == VK_DOWN)) {
    if (msg == WM_KEYDOWN) step(updown, u, wParam == VK_UP ? 1 : -1);
    else report(updown, u, SB_ENDSCROLL);
    return 0;
  }
  // Adds DLGC_WANTARROWS so the dialog hands the arrows to the buddy instead of moving focus.
  if (u && msg == WM_GETDLGCODE) return CallWindowProcW(old, hwnd, msg, wParam, lParam) | DLGC_WANTARROWS;
  // On the buddy's last message the subclass removes itself, then passes the message on.
  if (msg == WM_NCDESTROY) {
    RemovePropW(hwnd, kBuddyProp);
    RemovePropW(hwnd, kBuddyProcProp);
    if (old) SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
  }
  return CallWindowProcW(old, hwnd, msg, wParam, lParam);
}

// Returns the previous buddy. A null or invalid handle leaves the control without one.
HWND set_buddy(HWND hwnd, Window* w, HWND buddy) {
  UpDownState* s = state(w);
  const HWND old = s->buddy;
  // The old buddy's procedure is restored only if it carries a saved one, that is, if it was
  // subclassed here.
  if (old && IsWindow(old) && GetPropW(old, kBuddyProcProp)) {
    SetWindowLongPtrW(old, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GetPropW(old, kBuddyProcProp)));
    RemovePropW(old, kBuddyProp);
    RemovePropW(old, kBuddyProcProp);
  }
  s->buddy = IsWindow(buddy) ? buddy : nullptr;
  if (!s->buddy) return old;
  if (w->style & UDS_ARROWKEYS) {
    SetPropW(buddy, kBuddyProp, hwnd);
    SetPropW(buddy, kBuddyProcProp, reinterpret_cast<HANDLE>(GetWindowLongPtrW(buddy, GWLP_WNDPROC)));
    SetWindowLongPtrW(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(buddy_proc));
  }
  // The buddy is narrowed by the up-down's width less 2, and the up-down is placed on that edge at
  // the buddy's height, overlapping it by 2 px. E.g. buddy 0..100 and width 16: the buddy ends at
  // 86, and the up-down spans 84..100.
  if (w->style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) {
    Window* b = user_window_quiet(buddy);
    const LONG uw = w->rect.right - w->rect.left;
    RECT br = b->rect;
    if (w->style & UDS_ALIGNRIGHT) {
      br.right -= uw - 2;
      MoveWindow(buddy, br.left, br.top, br.right - br.left, br.bottom - br.top, TRUE);
      MoveWindow(hwnd, br.right - 2, br.top, uw, br.bottom - br.top, TRUE);
    } else {
      br.left += uw - 2;
      MoveWindow(buddy, br.left, br.top, br.right - br.left, br.bottom - br.top, TRUE);
      MoveWindow(hwnd, br.left - uw + 2, br.top, uw, br.bottom - br.top, TRUE);
    }
  }
  // Shows the current position in the new buddy's text at once.
  show_pos(w);
  return old;
}

void paint(HWND hwnd, Window* w, HDC dc) {
  UpDownState* s = state(w);
  RECT rc;
  GetClientRect(hwnd, &rc);
  const bool horz = (w->style & UDS_HORZ) != 0;
  // With UDS_HORZ the right half is the one toward max, matching the click test in WM_LBUTTONDOWN.
  RECT up = horz ? RECT{rc.right / 2, 0, rc.right, rc.bottom} : RECT{0, 0, rc.right, rc.bottom / 2};
  RECT down = horz ? RECT{0, 0, rc.right / 2, rc.bottom} : RECT{0, rc.bottom / 2, rc.right, rc.bottom};
  HBRUSH ink = GetSysColorBrush((w->style & WS_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
  for (int half = 0; half < 2; ++half) {
    RECT r = half ? down : up;
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    // Half 0 is pressed when pressed is +1, and half 1 when it is -1.
    const bool pressed = s->pressed == (half ? -1 : 1);
    DrawEdge(dc, &r, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    for (int i = 0; i < 3; ++i) {
      // Arrow rows: the point first for "up", last for "down".
      const int row = half ? 1 - i : i - 1;
      RECT line = horz ? RECT{cx + (half ? -row : row), cy - i, cx + (half ? -row : row) + 1, cy + i + 1}
                       : RECT{cx - i, cy + row, cx + i + 1, cy + row + 1};
      FillRect(dc, &line, ink);
    }
  }
}

}  // namespace

LRESULT updown_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = user_window_quiet(hwnd);
  if (!w) return 0;
  if (!w->control) w->control = std::make_unique<UpDownState>();
  UpDownState* s = state(w);
  switch (msg) {
    case WM_CREATE:
      if (w->style & UDS_AUTOBUDDY) {
        if (HWND prev = GetWindow(hwnd, GW_HWNDPREV)) set_buddy(hwnd, w, prev);
      }
      return 0;
    case WM_PAINT: return user_paint_control(hwnd, w, paint);
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN: {
      if (w->style & WS_DISABLED) return 0;
      RECT rc;
      GetClientRect(hwnd, &rc);
      const int x = static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam)));
      const int y = static_cast<SHORT>(HIWORD(static_cast<DWORD>(lParam)));
      // The half toward max is the right half when horizontal and the top half when vertical. The
      // midline pixel belongs to the right or lower half.
      s->pressed = (w->style & UDS_HORZ) ? (x >= rc.right / 2 ? 1 : -1) : (y < rc.bottom / 2 ? 1 : -1);
      // Focus moves to the buddy, so typing and arrow keys carry on there.
      if (s->buddy) SetFocus(s->buddy);
      // Capture makes sure the release arrives here, so SB_ENDSCROLL follows even outside the
      // control.
      SetCapture(hwnd);
      InvalidateRect(hwnd, nullptr, FALSE);
      step(hwnd, w, s->pressed);
      return 0;
    }
    case WM_LBUTTONUP:
      if (GetCapture() == hwnd) ReleaseCapture();
      // SB_ENDSCROLL is sent only for a press this control recorded.
      if (s->pressed) {
        s->pressed = 0;
        InvalidateRect(hwnd, nullptr, FALSE);
        report(hwnd, w, SB_ENDSCROLL);
      }
      return 0;
    // The low word is the maximum and the high word the minimum, both signed 16-bit. The position
    // is not re-clamped.
    case UDM_SETRANGE:
      s->max = static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam)));
      s->min = static_cast<SHORT>(HIWORD(static_cast<DWORD>(lParam)));
      return 0;
    case UDM_GETRANGE: return MAKELONG(static_cast<WORD>(s->max), static_cast<WORD>(s->min));
    // wParam is the minimum and lParam the maximum, unclamped.
    case UDM_SETRANGE32:
      s->min = static_cast<int>(wParam);
      s->max = static_cast<int>(lParam);
      return 0;
    case UDM_GETRANGE32:
      if (wParam) *reinterpret_cast<int*>(wParam) = s->min;
      if (lParam) *reinterpret_cast<int*>(lParam) = s->max;
      return 0;
    // Clamps into the range in either order and returns the previous position. UDM_SETPOS uses
    // only the signed low word.
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      const int old = s->pos;
      const int lo = std::min(s->min, s->max);
      const int hi = std::max(s->min, s->max);
      s->pos = std::clamp(msg == UDM_SETPOS ? static_cast<int>(static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam))))
                                            : static_cast<int>(lParam),
                          lo, hi);
      show_pos(w);
      return old;
    }
    // With a buddy and UDS_SETBUDDYINT, the position is re-read from its text. Unreadable text
    // keeps the last value and flags an error.
    case UDM_GETPOS:
    case UDM_GETPOS32: {
      bool error = false;
      if (s->buddy && (w->style & UDS_SETBUDDYINT)) {
        int v = 0;
        if (read_buddy(s->buddy, &v)) s->pos = v;
        else error = true;
      }
      if (msg == UDM_GETPOS32) {
        if (lParam) *reinterpret_cast<BOOL*>(lParam) = error ? TRUE : FALSE;
        return s->pos;
      }
      // The position goes in the low 16 bits and the error flag in the high word.
      return MAKELONG(static_cast<WORD>(s->pos), error ? 1 : 0);
    }
    case UDM_SETBUDDY: return reinterpret_cast<LRESULT>(set_buddy(hwnd, w, reinterpret_cast<HWND>(wParam)));
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(s->buddy);
    // Restores the buddy's own procedure before the control goes away.
    case WM_DESTROY: set_buddy(hwnd, w, nullptr); return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}
