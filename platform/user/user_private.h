// Private to the window system: the records behind HWNDs and class atoms,
// the one message queue, and the helpers the areas of platform/user share.
//
// Invariants: every live window is in the window table under its handle
// and in its parent's child list (top of the z-order first; new children
// go to the bottom, so a dialog's tab order is its template order).
// Top-level windows own a 32-bit surface; a child paints through its
// top-level window's surface. Handles are never reused in a process, so a
// stale HWND fails with ERROR_INVALID_WINDOW_HANDLE.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "user/dialog_state.h"
#include "user/winuser.h"

struct WindowClass {
  ATOM atom = 0;
  std::u16string name;  // as registered
  UINT style = 0;
  WNDPROC proc = nullptr;
  int class_extra = 0;
  int window_extra = 0;
  HINSTANCE instance = nullptr;
  HBRUSH background = nullptr;
  HCURSOR cursor = nullptr;
  bool system = false;
  int windows = 0;
  std::vector<BYTE> extra;
};

// A control's own state, owned by its window.
struct ControlState {
  virtual ~ControlState() = default;
};

// A top-level window's pixels: a 32-bit DIB section in a memory DC.
struct Surface {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old_bitmap = nullptr;
  BYTE* bits = nullptr;
  int width = 0;
  int height = 0;
  ~Surface();
};


struct Window {
  HWND handle = nullptr;
  WindowClass* cls = nullptr;
  WNDPROC proc = nullptr;
  HWND parent = nullptr;  // null for a top-level window
  HWND owner = nullptr;
  std::vector<HWND> children;
  DWORD style = 0;
  DWORD ex_style = 0;
  LONG_PTR id = 0;
  LONG_PTR user_data = 0;
  HINSTANCE instance = nullptr;
  std::u16string text;
  RECT rect{};    // the window, in its parent's client coordinates (screen for top-level)
  RECT client{};  // the client area, relative to the window's top-left corner
  std::vector<BYTE> extra;
  std::map<std::u16string, HANDLE> props;
  RECT update{};  // client coordinates
  bool update_pending = false;
  bool erase_pending = false;
  bool frame_pending = false;
  bool destroying = false;
  bool created = false;
  std::unique_ptr<ControlState> control;
  std::unique_ptr<Surface> surface;
  std::unique_ptr<DialogState> dialog;
  ~Window();
};

// The window for a handle; null with ERROR_INVALID_WINDOW_HANDLE.
Window* user_window(HWND hwnd);
// The same without touching the last error.
Window* user_window_quiet(HWND hwnd);
// The class a name (or atom) finds for `instance`, as CreateWindowExW looks.
WindowClass* user_find_class(HINSTANCE instance, LPCWSTR name);
// Registers the system's classes once.
void user_register_system_classes();
// The system class procedures.
LRESULT button_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT static_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT edit_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT listbox_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT combobox_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT combolist_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT scrollbar_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT trackbar_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT updown_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT tab_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT dialog_class_proc(HWND, UINT, WPARAM, LPARAM);

// The top-level window holding `w` (itself when top-level).
Window* user_top_level(Window* w);
// Offset of the client area's origin from the surface origin of its
// top-level window.
POINT user_client_origin_in_surface(Window* w);
// The client area's origin on the screen.
POINT user_client_origin_on_screen(Window* w);
// Whether the window and all its ancestors are visible.
bool user_really_visible(Window* w);
// Makes (or resizes) a top-level window's surface.
void user_ensure_surface(Window* w);
// A window rectangle from a position and size, kept within the range
// windows may have so that no sum of coordinates overflows.
RECT user_window_rect(int x, int y, int width, int height);
// Recomputes the client rectangle from the style (frame, caption, edges).
void user_compute_client(Window* w);
// Frees the window's record once WM_NCDESTROY has been sent.
void user_forget_window(HWND hwnd);
// Every top-level window, oldest first.
const std::vector<HWND>& user_top_levels();
// Sends WM_PAINT to every window of the tree that needs painting, parents
// before children.
void user_paint_tree(HWND hwnd);
// Whether any window waits for WM_PAINT; the first one found.
HWND user_next_paint_window();
// Focus and activation leave a window that was just hidden.
void user_after_hide(HWND hwnd);
// Focus bookkeeping when a window goes away.
void user_focus_window_gone(HWND hwnd);
// Timers of a window go with it.
void user_kill_window_timers(HWND hwnd);
// Removes posted messages for a window that is gone.
void user_drop_posted(HWND hwnd);
// Mouse and key state as the input player sets it.
void user_set_key_state(int vk, bool down);
void user_set_cursor_pos(POINT pt);
// Queues input whose window is found when it is read (keys: the focus;
// mouse: the capture or the window under `screen`).
void user_post_input(UINT msg, WPARAM wParam, LPARAM lParam, POINT screen);
// Milliseconds until the next timer is due (0: due now; -1: no timer).
long user_next_timer_wait();
// Waits up to `ms` for a message posted by another thread.
void user_wait_for_post(long ms);

// Sends WM_COMMAND with a notification code to the window's parent.
void user_notify_parent(HWND hwnd, UINT code);

// A control's WM_PAINT: `paint` draws the whole client area between
// BeginPaint and EndPaint.
LRESULT user_paint_control(HWND hwnd, Window* w, void (*paint)(HWND, Window*, HDC));
// Sends a WM_CTLCOLOR* message to the parent (or the window itself when it
// has none) and returns the brush to paint with.
HBRUSH user_control_brush(HWND hwnd, HDC hdc, UINT msg);
// The font a control paints with: WM_SETFONT's, else the default GUI font.
HFONT user_default_font();
// Whether the window's text has `ch` as its mnemonic (after an '&').
bool user_has_mnemonic(const std::u16string& text, WCHAR ch);
// Text without mnemonic ampersands ("&&" stays one '&').
std::u16string user_strip_mnemonics(const std::u16string& text);

// Dialog helpers shared with the controls.
// Focus moves inside a dialog: edits get their text selected, push
// buttons become the default while focused.
void user_dialog_set_focus(HWND dialog, HWND control, bool by_keyboard);
// The modal loop's wait when nothing is posted: runs the hook, the
// terminal offering, the time-out, or takes the default button.
void user_modal_idle(HWND dialog);
// Drops what the modal answer kept for a dialog that is gone.
void user_modal_forget(HWND dialog);
// Presses a dialog's default button (as Enter would).
void user_press_default(HWND dialog);
// Whether a modal dialog has ended.
bool user_dialog_ended(HWND dialog);
