// The picture control (picture_control.h).
#include "picture_control.h"

#include <string>

#include "gdi/gdi.h"
#include "gdi/gdi_draw.h"
#include "gdi/gdi_types.h"
#include "kernel/strings.h"
#include "spool_state.h"
#include "user/winuser.h"

namespace spool_dialogs {

namespace {

// Bits of the control's own GWL_STYLE, tested in paint on every WM_PAINT.
constexpr LONG kCentre = 0x80;
constexpr LONG kGreyBackground = 0x40;
constexpr int kColourOnColour = STRETCH_DELETESCANS;

HBITMAP bitmap_of(HWND w) { return reinterpret_cast<HBITMAP>(GetWindowLongPtrW(w, GWLP_USERDATA)); }

void paint(HWND w) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(w, &ps);
  if (!dc) return;
  RECT client{};
  GetClientRect(w, &client);
  const LONG style = GetWindowLongW(w, GWL_STYLE);
  FillRect(dc, &client,
           (style & kGreyBackground) ? static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)) : GetSysColorBrush(COLOR_WINDOW));
  // Null when LoadBitmapW failed at creation; the control then paints only its background.
  HBITMAP bitmap = bitmap_of(w);
  BITMAP info{};
  if (bitmap && GetObjectW(bitmap, sizeof info, &info)) {
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, bitmap);
    // GetClientRect always gives left and top 0, so right and bottom are the client width and
    // height.
    const LONG cw = client.right, ch = client.bottom;
    // A 100 x 80 bitmap in a 120 x 90 client is drawn at (10, 5); a 130-wide one, or any bitmap
    // without kCentre, is stretched over the whole client.
    if ((style & kCentre) && info.bmWidth <= cw && info.bmHeight <= ch) {
      BitBlt(dc, (cw - info.bmWidth) / 2, (ch - info.bmHeight) / 2, info.bmWidth, info.bmHeight, source, 0, 0,
             SRCCOPY);
    } else {
      SetStretchBltMode(dc, kColourOnColour);
      StretchBlt(dc, 0, 0, cw, ch, source, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    }
    // The old bitmap goes back in before DeleteDC so the control's bitmap is no longer selected
    // anywhere when WM_DESTROY deletes it.
    SelectObject(source, old);
    DeleteDC(source);
  }
  EndPaint(w, &ps);
}

LRESULT picture_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: {
      // The bitmap is fixed here from spool_state().dialog.choice, so the choice must be stored
      // before the dialog creates its controls; a later change does not reach an existing control.
      // It loads from KLSPOOL's own module, not the language module.
      const std::string name = control_bitmap(spool_state().dialog.choice);
      const std::u16string wide = kl_utf8_to_utf16(name);
      SetWindowLongPtrW(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(LoadBitmapW(spool_state().own, wide.c_str())));
      return 0;
    }
    case WM_PAINT: paint(w); return 0;
    case WM_DESTROY:
      if (HBITMAP b = bitmap_of(w)) DeleteObject(b);
      // Cleared after deletion so nothing later reads the deleted handle.
      SetWindowLongPtrW(w, GWLP_USERDATA, 0);
      return 0;
    default: return DefWindowProcW(w, msg, wp, lp);
  }
}

}  // namespace

void register_picture_class(HINSTANCE instance) {
  SpoolState& s = spool_state();
  // classInstance stays null when RegisterClassW fails, so a later call tries again.
  if (s.classInstance) return;
  // language equals own when no language module loaded and KLSPOOL stood in for it; `instance` is
  // used then.
  HINSTANCE under = s.language && s.language != s.own ? s.language : instance;
  WNDCLASSW wc{};
  wc.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = picture_proc;
  wc.cbWndExtra = 4;
  wc.hInstance = under;
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  wc.lpszClassName = kPictureClass;
  if (RegisterClassW(&wc)) s.classInstance = under;
}

}  // namespace spool_dialogs
