// The input player and the camera of user/user_driver.h: posted mouse and
// key messages, a pump for modeless windows, and PNG pictures of window
// surfaces (libpng).
#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "kernel/strings.h"
#include "user/user_driver.h"
#include "user/user_private.h"

namespace {

// Searches depth first, in preorder: each child is tested before its own descendants and before
// its later siblings, and hidden windows are searched too.
HWND find_id(HWND root, int id) {
  Window* w = user_window_quiet(root);
  if (!w) return nullptr;
  for (HWND c : w->children) {
    Window* cw = user_window_quiet(c);
    if (cw && static_cast<int>(cw->id) == id) return c;
    if (HWND found = find_id(c, id)) return found;
  }
  return nullptr;
}

// Unlike find_id, a hidden child is skipped along with its whole subtree. Both sides are compared
// without mnemonics and without regard to case, so "&OK" matches a button whose text is "O&K".
HWND find_text(HWND root, const std::u16string& text) {
  Window* w = user_window_quiet(root);
  if (!w) return nullptr;
  for (HWND c : w->children) {
    Window* cw = user_window_quiet(c);
    if (!cw || !(cw->style & WS_VISIBLE)) continue;
    if (lstrcmpiW(user_strip_mnemonics(cw->text).c_str(), text.c_str()) == 0) return c;
    if (HWND found = find_text(c, text)) return found;
  }
  return nullptr;
}

// The screen point travels with the message, and user_post_input picks the target window when the
// message is read, so the click lands on whatever window is under that point at that moment.
void post_mouse(UINT msg, POINT screen, WPARAM keys) { user_post_input(msg, keys, 0, screen); }

// When x is CW_USEDEFAULT, y is ignored and the point becomes the client centre; a 200 x 100
// client area, for example, gives (100, 50).
bool click_at(HWND hwnd, int x, int y, bool twice) {
  Window* w = user_window(hwnd);
  if (!w) return false;
  if (!user_really_visible(w)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (x == CW_USEDEFAULT) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    x = rc.right / 2;
    y = rc.bottom / 2;
  }
  POINT screen{x, y};
  ClientToScreen(hwnd, &screen);
  // The move comes first so the pointer is at the point before the button goes down. A double
  // click then follows in the order down, up, double-click, up.
  post_mouse(WM_MOUSEMOVE, screen, 0);
  post_mouse(WM_LBUTTONDOWN, screen, MK_LBUTTON);
  post_mouse(WM_LBUTTONUP, screen, 0);
  if (twice) {
    post_mouse(WM_LBUTTONDBLCLK, screen, MK_LBUTTON);
    post_mouse(WM_LBUTTONUP, screen, 0);
  }
  return true;
}

// Keys go to the focus window, or to the active window when nothing has the focus. Null means
// there is no window to receive them.
HWND key_target() {
  if (HWND f = GetFocus()) return f;
  return GetActiveWindow();
}

// An lParam of 1 is a repeat count of one. The point is not used for keys.
void post_key(UINT msg, int vk) { user_post_input(msg, static_cast<WPARAM>(vk), 1, POINT{0, 0}); }

// Returns the top-level window holding hwnd when that window has dialog state, so that
// IsDialogMessageW handles keys for any of its controls.
HWND dialog_for(HWND hwnd) {
  Window* w = user_window_quiet(hwnd);
  Window* top = user_top_level(w);
  return top && top->dialog ? top->handle : nullptr;
}

// Each surface pixel is four bytes in the order blue, green, red, unused. Each row is rewritten as
// three bytes in the order red, green, blue, so {10, 20, 30, 0} becomes {30, 20, 10}.
bool write_png(const char* path, const BYTE* bgrx, int stride, int width, int height) {
  FILE* f = std::fopen(path, "wb");
  if (!f) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
  // libpng reports an error by jumping back to this setjmp. The branch then frees the structures,
  // closes the file and fails with ERROR_WRITE_FAULT.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    SetLastError(ERROR_WRITE_FAULT);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const BYTE* src = bgrx + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      row[static_cast<std::size_t>(x) * 3] = src[x * 4 + 2];
      row[static_cast<std::size_t>(x) * 3 + 1] = src[x * 4 + 1];
      row[static_cast<std::size_t>(x) * 3 + 2] = src[x * 4];
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // A failed close can mean buffered data never reached the file, so it counts as a write failure.
  const bool ok = std::fclose(f) == 0;
  if (!ok) SetLastError(ERROR_WRITE_FAULT);
  return ok;
}

// The window's rectangle inside its top-level surface, cut to the surface.
bool window_in_surface(Window* w, Surface** surface, RECT* r) {
  // The client origin less the client offset gives the window's top-left corner in the surface.
  // For example, a client origin of (8, 31) with client {8, 31, ...} puts the window at (0, 0). A
  // window wholly off the surface leaves r empty, yet the function still returns true.
  Window* top = user_top_level(w);
  if (!top) return false;
  user_ensure_surface(top);
  if (!top->surface || !top->surface->bits) return false;
  const POINT o = user_client_origin_in_surface(w);
  RECT box{o.x - w->client.left, o.y - w->client.top, 0, 0};
  box.right = box.left + (w->rect.right - w->rect.left);
  box.bottom = box.top + (w->rect.bottom - w->rect.top);
  RECT whole{0, 0, top->surface->width, top->surface->height};
  IntersectRect(r, &box, &whole);
  *surface = top->surface.get();
  return true;
}

}  // namespace

extern "C" {

// The root itself is never matched; only its descendants are searched.
HWND kl_user_find_control(HWND root, int id) {
  if (!user_window(root)) return nullptr;
  HWND found = find_id(root, id);
  if (!found) SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return found;
}

HWND kl_user_find_text(HWND root, LPCWSTR text) {
  if (!user_window(root)) return nullptr;
  if (!text) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HWND found = find_text(root, user_strip_mnemonics(text));
  if (!found) SetLastError(ERROR_NOT_FOUND);
  return found;
}

BOOL kl_user_click(HWND hwnd, int x, int y) { return click_at(hwnd, x, y, false) ? TRUE : FALSE; }

BOOL kl_user_double_click(HWND hwnd, int x, int y) { return click_at(hwnd, x, y, true) ? TRUE : FALSE; }

// Shift and Control go down in that order and come up in reverse. Alt is not posted as a key of
// its own; it turns the key's messages into WM_SYSKEYDOWN and WM_SYSKEYUP.
BOOL kl_user_key(int vk, DWORD modifiers) {
  if (!key_target()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const bool alt = (modifiers & KL_KEY_ALT) != 0;
  if (modifiers & KL_KEY_SHIFT) post_key(WM_KEYDOWN, VK_SHIFT);
  if (modifiers & KL_KEY_CONTROL) post_key(WM_KEYDOWN, VK_CONTROL);
  post_key(alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk);
  post_key(alt ? WM_SYSKEYUP : WM_KEYUP, vk);
  if (modifiers & KL_KEY_CONTROL) post_key(WM_KEYUP, VK_CONTROL);
  if (modifiers & KL_KEY_SHIFT) post_key(WM_KEYUP, VK_SHIFT);
  return TRUE;
}

// Each UTF-16 unit becomes one WM_CHAR, so a surrogate pair arrives as two messages.
BOOL kl_user_type(LPCWSTR text) {
  if (!text || !key_target()) {
    SetLastError(text ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Each character goes to whichever window has the focus when it is read.
  for (; *text; ++text) post_key(WM_CHAR, *text);
  return TRUE;
}

int kl_user_pump() {
  int handled = 0;
  MSG m;
  // A cap keeps a window that posts to itself for ever from hanging the
  // caller.
  while (handled < 100000 && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    ++handled;
    // WM_QUIT is posted again and the pump stops, so the caller's own message loop still sees it.
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    // Messages for a dialog or its controls are offered to IsDialogMessageW first. Only those it
    // declines are translated and dispatched.
    HWND dialog = m.hwnd ? dialog_for(m.hwnd) : nullptr;
    if (dialog && IsDialogMessageW(dialog, &m)) continue;
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  return handled;
}

BOOL kl_user_shot(HWND hwnd, const char* path) {
  Window* w = user_window(hwnd);
  if (!w) return FALSE;
  if (!path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Painting first makes the picture current. The window is looked up again afterwards because
  // painting can destroy it.
  Window* top = user_top_level(w);
  user_paint_tree(top->handle);
  if (!(w = user_window_quiet(hwnd))) return FALSE;
  Surface* s = nullptr;
  RECT r{};
  if (!window_in_surface(w, &s, &r) || IsRectEmpty(&r)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Rows of the surface are width*4 bytes apart, and `first` points at the top-left pixel of the
  // clipped rectangle.
  const int stride = s->width * 4;
  const BYTE* first = s->bits + static_cast<std::ptrdiff_t>(r.top) * stride + r.left * 4;
  return write_png(path, first, stride, r.right - r.left, r.bottom - r.top) ? TRUE : FALSE;
}

COLORREF kl_user_pixel(HWND hwnd, int x, int y) {
  Window* w = user_window(hwnd);
  if (!w) return 0xFFFFFFFF;
  user_paint_tree(user_top_level(w)->handle);
  if (!(w = user_window_quiet(hwnd))) return 0xFFFFFFFF;
  Surface* s = nullptr;
  RECT r{};
  if (!window_in_surface(w, &s, &r)) return 0xFFFFFFFF;
  // x and y count from the top-left corner of the part of the window that lies within the surface.
  // A point beyond that part fails PtInRect.
  POINT p{r.left + x, r.top + y};
  if (x < 0 || y < 0 || !PtInRect(&r, p)) return 0xFFFFFFFF;
  const BYTE* px = s->bits + static_cast<std::ptrdiff_t>(p.y) * s->width * 4 + p.x * 4;
  // The stored bytes are blue, green, red, so they are reordered to build the RGB value.
  return RGB(px[2], px[1], px[0]);
}

}  // extern "C"
