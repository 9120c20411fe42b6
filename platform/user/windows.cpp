// Windows: the window table, creation and destruction with their message
// order, the window's longs, text, properties, tree and geometry.
//
// Creation sends WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, then WM_SIZE and
// WM_MOVE; a child then tells its parent with WM_PARENTNOTIFY (unless
// WS_EX_NOPARENTNOTIFY); a window created visible is shown last
// (WM_SHOWWINDOW, and for a top-level window activation and focus).
// Destruction sends WM_DESTROY to the window and then to its children,
// WM_NCDESTROY to the children and then to the window.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "gdi/gdi.h"
#include "kernel/strings.h"
#include "user/user_private.h"

namespace {

// Owns every live Window, keyed by its handle value, in a function-local static built on first
// use. Erasing an entry destroys the Window, so a Window* taken before any call that can destroy
// windows (a sent message, DestroyWindow) must be looked up again afterwards.
std::unordered_map<ULONG_PTR, std::unique_ptr<Window>>& table() {
  static std::unordered_map<ULONG_PTR, std::unique_ptr<Window>> t;
  return t;
}

// Handles of parentless windows in creation order; it is also the sibling list of such windows.
// WindowFromPoint walks it from the back, so a later entry counts as lying above an earlier one.
std::vector<HWND>& top_levels() {
  static std::vector<HWND> v;
  return v;
}

// Each CreateWindowExW takes this value and advances it by 0x10, so handles run 0x10010, 0x10020,
// 0x10030 and so on, and a destroyed window's handle is not handed out again.
ULONG_PTR g_next_handle = 0x10010;
// The desktop handle has no table entry, so IsWindow on it is FALSE. CreateWindowExW treats it as
// "no parent" and MapWindowPoints as the screen.
const HWND kDesktop = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x10000));

// Picks the list a window's handle sits in: the parent's children if the parent handle still
// resolves, else the top-level list. Adding and removing must both go through here so they agree
// on the list.
std::vector<HWND>& siblings_of(Window* w) {
  if (w->parent) {
    if (Window* p = user_window_quiet(w->parent)) return p->children;
  }
  return top_levels();
}

// WM_SIZE packs the client width and height into the low and high words. WM_MOVE packs the client
// origin in the same coordinates as rect. Example: a rect at (100,50) with a client offset of
// (3,22) sends low word 103 and high word 72.
void send_size_and_move(Window* w) {
  const HWND hwnd = w->handle;
  const LONG cw = w->client.right - w->client.left;
  const LONG ch = w->client.bottom - w->client.top;
  SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELONG(static_cast<WORD>(cw), static_cast<WORD>(ch)));
  // The WM_SIZE handler may destroy the window, and then w points at freed memory. Stop before
  // reading it again.
  if (!IsWindow(hwnd)) return;
  const LONG x = w->rect.left + w->client.left;
  const LONG y = w->rect.top + w->client.top;
  SendMessageW(hwnd, WM_MOVE, 0, MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y)));
}

// Sends WM_DESTROY to a parent before its children, depth first. The children list is copied
// because handlers may destroy or reparent windows while it is walked. Each child is marked
// destroying, so a DestroyWindow on it from a handler or an owner returns TRUE at once.
void destroy_messages(HWND hwnd) {
  SendMessageW(hwnd, WM_DESTROY, 0, 0);
  // Looked up again because the WM_DESTROY handler may already have removed the window.
  Window* w = user_window_quiet(hwnd);
  if (!w) return;
  const std::vector<HWND> kids = w->children;
  for (HWND c : kids) {
    if (Window* cw = user_window_quiet(c)) {
      cw->destroying = true;
      destroy_messages(c);
    }
  }
}

// Runs after destroy_messages and visits windows post-order, so children get WM_NCDESTROY before
// their parent. For each window it destroys owned top-level windows, clears timers and focus,
// sends WM_NCDESTROY, drops posted messages and finally erases the table entry.
void ncdestroy_messages(HWND hwnd) {
  Window* w = user_window_quiet(hwnd);
  if (!w) return;
  const std::vector<HWND> kids = w->children;
  for (HWND c : kids) ncdestroy_messages(c);
  // Owned popups go with their owner.
  const std::vector<HWND> tops = top_levels();
  for (HWND t : tops) {
    Window* tw = user_window_quiet(t);
    // The destroying check skips windows whose destruction is already under way, so no window is
    // destroyed twice.
    if (tw && tw->owner == hwnd && !tw->destroying) DestroyWindow(t);
  }
  user_kill_window_timers(hwnd);
  user_focus_window_gone(hwnd);
  // WM_NCDESTROY comes while the window is still in the table, so its handler can still query it.
  // Only user_forget_window below makes the handle invalid.
  SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
  user_drop_posted(hwnd);
  user_forget_window(hwnd);
}

// Gives the window longs that live in named fields instead of the extra bytes. A null result sends
// the callers on to the extra-byte path.
LONG_PTR* long_slot(Window* w, int index) {
  switch (index) {
    case GWLP_USERDATA: return &w->user_data;
    case GWLP_ID: return &w->id;
    default: return nullptr;
  }
}

}  // namespace

Window::~Window() = default;

// Puts the DC's original bitmap back before DeleteDC. The surface bitmap is then selected nowhere
// when DeleteObject frees it.
Surface::~Surface() {
  if (dc) {
    SelectObject(dc, old_bitmap);
    DeleteDC(dc);
  }
  if (bitmap) DeleteObject(bitmap);
}

// Sets no last error, for internal lookups where a gone window is an expected case. user_window
// below is the variant that reports ERROR_INVALID_WINDOW_HANDLE.
Window* user_window_quiet(HWND hwnd) {
  auto it = table().find(reinterpret_cast<ULONG_PTR>(hwnd));
  return it == table().end() ? nullptr : it->second.get();
}

Window* user_window(HWND hwnd) {
  Window* w = user_window_quiet(hwnd);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

const std::vector<HWND>& user_top_levels() { return top_levels(); }

// Climbs parent links to the parentless ancestor. It returns w itself for a top-level window and
// null if a parent handle on the way no longer resolves.
Window* user_top_level(Window* w) {
  while (w && w->parent) w = user_window_quiet(w->parent);
  return w;
}

// Offset of w's client area from its top-level window's top-left corner, which is the origin of
// the surface. Each level adds the window's rect origin (relative to its parent's client area) and
// then the parent's client offset. Example: a child with client offset (2,2) at (10,20), inside a
// top-level with client offset (3,22), gives (15,44).
POINT user_client_origin_in_surface(Window* w) {
  POINT p{w->client.left, w->client.top};
  while (w->parent) {
    p.x += w->rect.left;
    p.y += w->rect.top;
    w = user_window_quiet(w->parent);
    if (!w) break;
    p.x += w->client.left;
    p.y += w->client.top;
  }
  return p;
}

// Adds the top-level window's screen position. Continuing the example with the top-level at
// (100,50) gives (115,94).
POINT user_client_origin_on_screen(Window* w) {
  POINT p = user_client_origin_in_surface(w);
  Window* top = user_top_level(w);
  if (top) {
    p.x += top->rect.left;
    p.y += top->rect.top;
  }
  return p;
}

// True only if w and every ancestor up to a missing parent or the top carry WS_VISIBLE. A hidden
// parent therefore hides all its descendants.
bool user_really_visible(Window* w) {
  for (; w; w = w->parent ? user_window_quiet(w->parent) : nullptr) {
    if (!(w->style & WS_VISIBLE)) return false;
  }
  return true;
}

// Derives the client rect relative to the window's own top-left corner from the style bits alone.
// Example: a 200x100 window with WS_CAPTION and WS_VSCROLL, frame metric e, caption height c and
// scroll width s, gets {e, e+c, 200-e-s, 100-e}.
void user_compute_client(Window* w) {
  RECT c{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  int edge = 0;
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so the equality test needs both. A lone
  // WS_DLGFRAME still gets the dialog frame width but no caption.
  if ((w->style & WS_CAPTION) == WS_CAPTION || (w->style & WS_DLGFRAME) || (w->ex_style & WS_EX_DLGMODALFRAME)) {
    edge += GetSystemMetrics(SM_CXDLGFRAME);
  } else if (w->style & WS_BORDER) {
    edge += 1;
  }
  // Client and static edges add to whatever frame was chosen above.
  if (w->ex_style & WS_EX_CLIENTEDGE) edge += 2;
  if (w->ex_style & WS_EX_STATICEDGE) edge += 1;
  InflateRect(&c, -edge, -edge);
  if ((w->style & WS_CAPTION) == WS_CAPTION) c.top += GetSystemMetrics(SM_CYCAPTION);
  if (w->style & WS_VSCROLL) c.right -= GetSystemMetrics(SM_CXVSCROLL);
  if (w->style & WS_HSCROLL) c.bottom -= GetSystemMetrics(SM_CYHSCROLL);
  // Clamps the result to an empty rect instead of a negative size, as for a 0x0 window with a
  // caption.
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  w->client = c;
}

// Clamps the position to ±2^20 and the size to 0..2^20, so x + width cannot overflow an int.
// Example: x 10 with width -5 becomes {10, y, 10, y+height}.
RECT user_window_rect(int x, int y, int width, int height) {
  constexpr int kLimit = 1 << 20;
  x = std::clamp(x, -kLimit, kLimit);
  y = std::clamp(y, -kLimit, kLimit);
  width = std::clamp(width, 0, kLimit);
  height = std::clamp(height, 0, kLimit);
  return RECT{x, y, x + width, y + height};
}

// Must be the last step of destruction, because erasing the table entry destroys the Window. An
// unknown handle does nothing.
void user_forget_window(HWND hwnd) {
  Window* w = user_window_quiet(hwnd);
  if (!w) return;
  auto& sib = siblings_of(w);
  sib.erase(std::remove(sib.begin(), sib.end(), hwnd), sib.end());
  if (w->cls) --w->cls->windows;
  table().erase(reinterpret_cast<ULONG_PTR>(hwnd));
}

extern "C" {

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  // A null class name fails the same way as an unknown one, with ERROR_CANNOT_FIND_WND_CLASS.
  WindowClass* cls = className ? user_find_class(instance, className) : nullptr;
  if (!cls) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  if (parent == kDesktop) parent = nullptr;
  Window* parent_w = nullptr;
  // An unknown parent fails here, and user_window has already set ERROR_INVALID_WINDOW_HANDLE.
  if (parent && !(parent_w = user_window(parent))) return nullptr;
  if ((style & WS_CHILD) && !parent_w) {
    SetLastError(ERROR_TLW_WITH_WSCHILD);
    return nullptr;
  }
  auto owned = std::make_unique<Window>();
  Window* w = owned.get();
  w->handle = reinterpret_cast<HWND>(g_next_handle);
  g_next_handle += 0x10;
  w->cls = cls;
  w->proc = cls->proc;
  w->style = style;
  w->ex_style = exStyle;
  w->instance = instance;
  // The class's window_extra bytes start zeroed. Get/SetWindowLong(Ptr)W index into them with byte
  // offsets.
  w->extra.assign(static_cast<std::size_t>(cls->window_extra), 0);
  if (style & WS_CHILD) {
    w->parent = parent;
    // For a child, the menu argument is its control ID, which GWLP_ID and WM_PARENTNOTIFY report.
    w->id = reinterpret_cast<LONG_PTR>(menu);
  } else {
    // The owner of a popup is the top-level window of the window named.
    Window* top = user_top_level(parent_w);
    w->owner = top ? top->handle : nullptr;
  }
  // CW_USEDEFAULT in x resets both x and y to 0, and CW_USEDEFAULT in width resets both width and
  // height to 0; y and height are not checked on their own.
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) width = height = 0;
  w->rect = user_window_rect(x, y, width, height);
  // The window is counted, placed in the table and placed in its sibling list before the first
  // message. Handlers can then use the handle, and an early DestroyWindow can undo all three.
  ++cls->windows;
  const HWND hwnd = w->handle;
  table().emplace(reinterpret_cast<ULONG_PTR>(hwnd), std::move(owned));
  siblings_of(w).push_back(hwnd);

  CREATESTRUCTW cs{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style), windowName,
                   className, exStyle};
  // WS_VISIBLE is taken off for the creation messages and remembered. The window stays hidden
  // until ShowWindow at the end.
  const DWORD visible = style & WS_VISIBLE;
  w->style &= ~WS_VISIBLE;
  // A zero reply to WM_NCCREATE aborts creation. The window is destroyed with the usual messages
  // and ERROR_INVALID_PARAMETER is reported.
  if (!SendMessageW(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Each message handler may destroy the window, so w is looked up again after every send.
  if (!(w = user_window_quiet(hwnd))) return nullptr;
  user_compute_client(w);
  RECT calc = w->rect;
  // The handler gets a copy of the window rect, and its reply is not used; the client area comes
  // only from user_compute_client.
  SendMessageW(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&calc));
  // Only parentless windows get a surface. SetParent likewise gives one on leaving a parent and
  // drops it on joining one.
  if (!w->parent) user_ensure_surface(w);
  // A reply of -1 to WM_CREATE aborts in the same way as a failed WM_NCCREATE.
  if (SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!(w = user_window_quiet(hwnd))) return nullptr;
  w->created = true;
  send_size_and_move(w);
  if (!(w = user_window_quiet(hwnd))) return nullptr;
  // The parent gets WM_CREATE in the low word and the child's ID in the high word, with the
  // child's handle in lParam.
  if (w->parent && !(exStyle & WS_EX_NOPARENTNOTIFY)) {
    SendMessageW(w->parent, WM_PARENTNOTIFY, MAKELONG(static_cast<WORD>(WM_CREATE), static_cast<WORD>(w->id)),
                 reinterpret_cast<LPARAM>(hwnd));
  }
  if (visible && IsWindow(hwnd)) ShowWindow(hwnd, SW_SHOW);
  // Showing can run handlers that destroy the window, so creation reports success only if the
  // handle is still live.
  return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
  Window* w = user_window(hwnd);
  if (!w) return FALSE;
  // The destroying flag makes nested or repeated calls during destruction return TRUE without
  // sending anything again.
  if (w->destroying) return TRUE;
  w->destroying = true;
  if (w->parent && !(w->ex_style & WS_EX_NOPARENTNOTIFY)) {
    SendMessageW(w->parent, WM_PARENTNOTIFY, MAKELONG(static_cast<WORD>(WM_DESTROY), static_cast<WORD>(w->id)),
                 reinterpret_cast<LPARAM>(hwnd));
  }
  // Hidden without WM_SHOWWINDOW, as Windows hides a window it destroys.
  if ((w = user_window_quiet(hwnd)) && (w->style & WS_VISIBLE)) {
    // SWP_HIDEWINDOW hides the window while leaving its size, position, Z order and activation as
    // they are.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    user_after_hide(hwnd);
  }
  // Capture is released if it is held by the window or by any of its descendants.
  if (GetCapture() == hwnd || IsChild(hwnd, GetCapture())) ReleaseCapture();
  destroy_messages(hwnd);
  ncdestroy_messages(hwnd);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return user_window_quiet(hwnd) != nullptr; }

// Walks all ancestors, not only the direct parent. It is FALSE for an unknown hwnd and for a
// window tested against itself.
BOOL IsChild(HWND parent, HWND hwnd) {
  Window* w = user_window_quiet(hwnd);
  while (w && w->parent) {
    if (w->parent == parent) return TRUE;
    w = user_window_quiet(w->parent);
  }
  return FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
  Window* w = user_window_quiet(hwnd);
  return w && user_really_visible(w);
}

BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = user_window_quiet(hwnd);
  return w && !(w->style & WS_DISABLED);
}

// Returns the previous disabled state, nonzero if the window was disabled. WM_ENABLE is sent only
// when the state actually changes.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = user_window(hwnd);
  if (!w) return FALSE;
  const BOOL was_disabled = (w->style & WS_DISABLED) != 0;
  if (enable && was_disabled) {
    w->style &= ~WS_DISABLED;
    SendMessageW(hwnd, WM_ENABLE, TRUE, 0);
  } else if (!enable && !was_disabled) {
    w->style |= WS_DISABLED;
    // Disabling moves focus away if it sits in the window or any descendant.
    if (GetFocus() == hwnd || IsChild(hwnd, GetFocus())) SetFocus(nullptr);
    if (GetCapture() == hwnd) ReleaseCapture();
    SendMessageW(hwnd, WM_ENABLE, FALSE, 0);
  }
  // Asks for a repaint after a change of state. Example: enabling a disabled window gives enable 1
  // against !was_disabled 0.
  if (IsWindow(hwnd) && enable != !was_disabled) InvalidateRect(hwnd, nullptr, TRUE);
  return was_disabled;
}

HWND GetParent(HWND hwnd) {
  Window* w = user_window(hwnd);
  if (!w) return nullptr;
  // A child reports its parent and a popup its owner. An overlapped window reports null even when
  // it has an owner.
  if (w->style & WS_CHILD) return w->parent;
  return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND SetParent(HWND hwnd, HWND parent) {
  Window* w = user_window(hwnd);
  Window* p = parent ? user_window(parent) : nullptr;
  if (!w || (parent && !p)) return nullptr;
  // With no parent the previous parent is reported as the desktop handle, not null.
  const HWND old = w->parent ? w->parent : GetDesktopWindow();
  auto& sib = siblings_of(w);
  sib.erase(std::remove(sib.begin(), sib.end(), hwnd), sib.end());
  w->parent = p ? parent : nullptr;
  // The window joins the end of its new sibling list. Its style, including WS_CHILD, is left as it
  // is.
  siblings_of(w).push_back(hwnd);
  if (!w->parent) user_ensure_surface(w);
  else w->surface.reset();
  InvalidateRect(hwnd, nullptr, TRUE);
  return old;
}

HWND GetWindow(HWND hwnd, UINT relation) {
  Window* w = user_window(hwnd);
  if (!w) return nullptr;
  // GW_CHILD gives the first child in list order, and GW_OWNER the owner even for a child.
  if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (relation == GW_OWNER) return w->owner;
  const auto& sib = siblings_of(w);
  auto it = std::find(sib.begin(), sib.end(), hwnd);
  switch (relation) {
    case GW_HWNDFIRST: return sib.front();
    case GW_HWNDLAST: return sib.back();
    case GW_HWNDNEXT: return (it == sib.end() || it + 1 == sib.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV: return (it == sib.begin() || it == sib.end()) ? nullptr : *(it - 1);
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

HWND GetDesktopWindow() { return kDesktop; }

// Walks depth first, calling proc for each child before its descendants, over copied lists and
// skipping children destroyed meanwhile.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) {
  Window* w = user_window_quiet(parent);
  if (!w || !proc) return FALSE;
  const std::vector<HWND> kids = w->children;
  for (HWND c : kids) {
    if (!IsWindow(c)) continue;
    if (!proc(c, param)) return FALSE;
    // A FALSE from the recursive call stops the walk only when it came from proc. If proc
    // destroyed the child, the nested call fails on lookup and that failure is ignored.
    if (!EnumChildWindows(c, proc, param) && IsWindow(c) && !user_window_quiet(c)->children.empty()) return FALSE;
  }
  return TRUE;
}

// pt is in the parent's client coordinates, like the child rects. The first child in list order
// whose rect holds pt wins, hidden children included.
HWND ChildWindowFromPoint(HWND parent, POINT pt) {
  Window* w = user_window(parent);
  if (!w) return nullptr;
  for (HWND c : w->children) {
    Window* cw = user_window_quiet(c);
    if (cw && PtInRect(&cw->rect, pt)) return c;
  }
  // If no child matches, the parent is returned only if pt lies inside its own client area.
  RECT client{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  return PtInRect(&client, pt) ? parent : nullptr;
}

// Tests visible top-level windows from the most recent back, against rects held in screen
// coordinates.
HWND WindowFromPoint(POINT pt) {
  const auto& tops = top_levels();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    Window* w = user_window_quiet(*it);
    if (!w || !(w->style & WS_VISIBLE) || !PtInRect(&w->rect, pt)) continue;
    // Descend to the deepest visible child under the point that does not
    // answer HTTRANSPARENT.
    HWND found = *it;
    bool descended = true;
    while (descended) {
      descended = false;
      Window* fw = user_window_quiet(found);
      const POINT o = user_client_origin_on_screen(fw);
      // Converts the screen point into fw's client coordinates, which are the coordinates of its
      // children's rects.
      const POINT local{pt.x - o.x, pt.y - o.y};
      for (HWND c : fw->children) {
        Window* cw = user_window_quiet(c);
        if (!cw || !(cw->style & WS_VISIBLE) || !PtInRect(&cw->rect, local)) continue;
        // WM_NCHITTEST gets the screen point packed into the low and high words.
        if (SendMessageW(c, WM_NCHITTEST, 0, MAKELONG(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y))) ==
            HTTRANSPARENT) {
          continue;
        }
        found = c;
        descended = true;
        break;
      }
    }
    return found;
  }
  return nullptr;
}

// Searches only top-level windows, in creation order, and returns the first match. An atom class
// name is compared with the class atom and a string name is compared without case. The window
// title must match exactly.
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  for (HWND t : top_levels()) {
    Window* w = user_window_quiet(t);
    if (!w) continue;
    if (className && (IS_INTRESOURCE(className) ? w->cls->atom != reinterpret_cast<ULONG_PTR>(className)
                                               : lstrcmpiW(w->cls->name.c_str(), className) != 0)) {
      continue;
    }
    if (windowName && w->text != windowName) continue;
    return t;
  }
  SetLastError(ERROR_NOT_FOUND);
  return nullptr;
}

// Resolves the index in three steps: the negative system indices, then the named slots, then a
// byte offset into the extra bytes.
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
  Window* w = user_window(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    // The style goes through LONG, so high bits sign-extend; WS_POPUP (0x80000000) reads back
    // negative.
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->ex_style));
    default: break;
  }
  if (LONG_PTR* slot = long_slot(w, index)) return *slot;
  // The offset must leave room for a whole LONG_PTR. Example: with 30 extra bytes, offset 16 fits
  // (24 ≤ 30) but offset 24 does not (32 > 30) and fails with ERROR_INVALID_INDEX.
  if (index < 0 || static_cast<std::size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  LONG_PTR v = 0;
  // memcpy reads from an offset that may not be aligned for LONG_PTR.
  std::memcpy(&v, w->extra.data() + index, sizeof v);
  return v;
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  Window* w = user_window(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWLP_WNDPROC: {
      // A null window procedure is refused with ERROR_INVALID_PARAMETER, and the old one stays.
      if (!value) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      const LONG_PTR old = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    }
    case GWLP_HINSTANCE: {
      const LONG_PTR old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    }
    case GWLP_HWNDPARENT: {
      const LONG_PTR old = reinterpret_cast<LONG_PTR>(w->owner);
      // Only a parentless window takes the new owner. The old owner is returned in either case.
      if (!w->parent) w->owner = reinterpret_cast<HWND>(value);
      return old;
    }
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      DWORD& field = index == GWL_STYLE ? w->style : w->ex_style;
      const LONG_PTR old = static_cast<LONG>(field);
      field = static_cast<DWORD>(value);
      // Changing the style recomputes the client rect from the new bits but sends no messages.
      user_compute_client(w);
      return old;
    }
    default: break;
  }
  if (LONG_PTR* slot = long_slot(w, index)) {
    const LONG_PTR old = *slot;
    *slot = value;
    return old;
  }
  if (index < 0 || static_cast<std::size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  LONG_PTR old = 0;
  std::memcpy(&old, w->extra.data() + index, sizeof old);
  std::memcpy(w->extra.data() + index, &value, sizeof value);
  return old;
}

LONG GetWindowLongW(HWND hwnd, int index) {
  Window* w = user_window(hwnd);
  if (!w) return 0;
  // A LONG read from the extra bytes needs only 4 bytes of room. Example: with 4 extra bytes,
  // offset 0 works here, where GetWindowLongPtrW would fail because 0+8 > 4.
  if (index >= 0 && static_cast<std::size_t>(index) + sizeof(LONG) <= w->extra.size() &&
      !long_slot(w, index)) {
    LONG v = 0;
    std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
  }
  // Every other index goes to the LONG_PTR version and is truncated to LONG.
  return static_cast<LONG>(GetWindowLongPtrW(hwnd, index));
}

LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
  Window* w = user_window(hwnd);
  if (!w) return 0;
  if (index >= 0 && static_cast<std::size_t>(index) + sizeof(LONG) <= w->extra.size() &&
      !long_slot(w, index)) {
    LONG old = 0;
    std::memcpy(&old, w->extra.data() + index, sizeof old);
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
  }
  // Other indices go to the LONG_PTR setter. The value is sign-extended on the way in and the old
  // value truncated on the way out.
  return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, value));
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  if (!user_window(hwnd)) return FALSE;
  // The text is stored by whatever handles WM_SETTEXT. A nonzero reply counts as success.
  return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextW(HWND hwnd, LPWSTR text, int count) {
  if (!user_window(hwnd)) return 0;
  // A null buffer or a count of 0 or less returns 0 without sending any message.
  if (!text || count <= 0) return 0;
  // The buffer is terminated first, so it reads as empty if the handler writes nothing.
  text[0] = 0;
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthW(HWND hwnd) {
  if (!user_window(hwnd)) return 0;
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  Window* w = user_window(hwnd);
  if (!w) return FALSE;
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  POINT o{0, 0};
  // A child's rect is relative to its parent's client area. Adding that area's screen origin gives
  // screen coordinates. A top-level rect is already on screen.
  if (w->parent) {
    Window* p = user_window_quiet(w->parent);
    if (p) o = user_client_origin_on_screen(p);
  }
  *rect = w->rect;
  OffsetRect(rect, o.x, o.y);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  Window* w = user_window(hwnd);
  if (!w) return FALSE;
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *rect = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  return TRUE;
}

// Measures the frame on each side with a 10000x10000 probe window and grows rect by it. The menu
// flag is not used. Example: a probe client of {e, e+c, 10000-e-s, 10000-e} moves left out by e,
// top by e+c, right by e+s and bottom by e.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD exStyle) {
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Window probe;
  probe.style = style;
  probe.ex_style = exStyle;
  probe.rect = RECT{0, 0, 10000, 10000};
  user_compute_client(&probe);
  rect->left -= probe.client.left;
  rect->top -= probe.client.top;
  rect->right += 10000 - probe.client.right;
  rect->bottom += 10000 - probe.client.bottom;
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* pt) {
  Window* w = user_window(hwnd);
  if (!w || !pt) return FALSE;
  const POINT o = user_client_origin_on_screen(w);
  pt->x += o.x;
  pt->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* pt) {
  Window* w = user_window(hwnd);
  if (!w || !pt) return FALSE;
  const POINT o = user_client_origin_on_screen(w);
  pt->x -= o.x;
  pt->y -= o.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* pts, UINT count) {
  POINT a{0, 0};
  POINT b{0, 0};
  // A null or desktop window stands for the screen, with an origin of (0,0).
  if (from && from != kDesktop && !ClientToScreen(from, &a)) return 0;
  if (to && to != kDesktop && !ClientToScreen(to, &b)) return 0;
  const LONG dx = a.x - b.x;
  const LONG dy = a.y - b.y;
  for (UINT i = 0; pts && i < count; ++i) {
    pts[i].x += dx;
    pts[i].y += dy;
  }
  // ERROR_SUCCESS is set so a caller can tell a zero offset from a failure.
  SetLastError(ERROR_SUCCESS);
  // Returns dx in the low word and dy in the high word. Example: from a client origin (115,94) to
  // one at (100,72) gives 15 and 22.
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL SetPropW(HWND hwnd, LPCWSTR name, HANDLE data) {
  Window* w = user_window(hwnd);
  if (!w || !name) return FALSE;
  // An atom name (IS_INTRESOURCE) becomes a one-character key holding the atom value, and a string
  // name is its own text. Setting an existing name overwrites its data.
  w->props[IS_INTRESOURCE(name) ? std::u16string(1, static_cast<char16_t>(reinterpret_cast<ULONG_PTR>(name)))
                                : std::u16string(name)] = data;
  return TRUE;
}

HANDLE GetPropW(HWND hwnd, LPCWSTR name) {
  Window* w = user_window_quiet(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->props.find(IS_INTRESOURCE(name)
                              ? std::u16string(1, static_cast<char16_t>(reinterpret_cast<ULONG_PTR>(name)))
                              : std::u16string(name));
  return it == w->props.end() ? nullptr : it->second;
}

// Hands back the removed data, or null if the name was never set.
HANDLE RemovePropW(HWND hwnd, LPCWSTR name) {
  Window* w = user_window_quiet(hwnd);
  if (!w || !name) return nullptr;
  auto key = IS_INTRESOURCE(name) ? std::u16string(1, static_cast<char16_t>(reinterpret_cast<ULONG_PTR>(name)))
                                  : std::u16string(name);
  auto it = w->props.find(key);
  if (it == w->props.end()) return nullptr;
  HANDLE h = it->second;
  w->props.erase(it);
  return h;
}

}  // extern "C"
