// Painting: each top-level window's surface (a 32-bit DIB section in a
// memory DC), the device contexts GetDC and BeginPaint hand out on it, the
// update rectangles, WM_PAINT, WM_NCPAINT and WM_ERASEBKGND.
//
// A DC of a window is its top-level surface's DC with the state saved,
// the viewport origin moved to the window's client area and the clip
// narrowed to the client areas of the window and its ancestors; releasing
// it restores the state. DCs must therefore be released in the reverse
// order of getting them, as painting code does. An update rectangle is the
// bounding box of what was invalidated; invalidating a window invalidates
// the children it overlaps, which paint after their parent.
#include <algorithm>

#include "gdi/gdi.h"
#include "gdi/gdi_draw.h"
#include "user/user_private.h"

namespace {

RECT client_in_surface(Window* w) {
  const POINT o = user_client_origin_in_surface(w);
  return RECT{o.x, o.y, o.x + (w->client.right - w->client.left), o.y + (w->client.bottom - w->client.top)};
}

// The part of the surface a window may paint: its own area cut by the
// client areas of all its ancestors.
RECT visible_in_surface(Window* w, bool whole_window) {
  RECT r = client_in_surface(w);
  if (whole_window) {
    r = RECT{r.left - w->client.left, r.top - w->client.top, 0, 0};
    r.right = r.left + (w->rect.right - w->rect.left);
    r.bottom = r.top + (w->rect.bottom - w->rect.top);
  }
  for (Window* p = w->parent ? user_window_quiet(w->parent) : nullptr; p;
       p = p->parent ? user_window_quiet(p->parent) : nullptr) {
    RECT pc = client_in_surface(p);
    IntersectRect(&r, &r, &pc);
  }
  return r;
}

HDC surface_dc(Window* w, bool whole_window) {
  Window* top = user_top_level(w);
  if (!top) return nullptr;
  user_ensure_surface(top);
  Surface* s = top->surface.get();
  if (!s || !s->dc) return nullptr;
  SaveDC(s->dc);
  const POINT o = user_client_origin_in_surface(w);
  if (whole_window) {
    SetViewportOrgEx(s->dc, o.x - w->client.left, o.y - w->client.top, nullptr);
  } else {
    SetViewportOrgEx(s->dc, o.x, o.y, nullptr);
  }
  const RECT v = visible_in_surface(w, whole_window);
  HRGN rgn = CreateRectRgn(v.left, v.top, std::max(v.left, v.right), std::max(v.top, v.bottom));
  SelectClipRgn(s->dc, rgn);
  DeleteObject(rgn);
  SelectObject(s->dc, user_default_font());
  return s->dc;
}

void invalidate(Window* w, const RECT* rect, bool erase) {
  RECT client{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  RECT r = client;
  if (rect) IntersectRect(&r, rect, &client);
  if (!rect) w->frame_pending = true;
  if (!IsRectEmpty(&r)) {
    UnionRect(&w->update, &w->update, &r);
    w->update_pending = true;
    if (erase) w->erase_pending = true;
  } else if (!w->frame_pending) {
    return;
  }
  for (HWND c : w->children) {
    Window* cw = user_window_quiet(c);
    if (!cw) continue;
    RECT overlap;
    if (!IntersectRect(&overlap, &cw->rect, &r)) continue;
    if (EqualRect(&overlap, &cw->rect)) {
      invalidate(cw, nullptr, true);
    } else {
      OffsetRect(&overlap, -cw->rect.left - cw->client.left, -cw->rect.top - cw->client.top);
      invalidate(cw, &overlap, true);
    }
  }
}

HWND find_paint(HWND hwnd) {
  Window* w = user_window_quiet(hwnd);
  if (!w || !(w->style & WS_VISIBLE)) return nullptr;
  if (w->update_pending || w->frame_pending) return hwnd;
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
    if (HWND found = find_paint(*it)) return found;
  }
  return nullptr;
}

}  // namespace

void user_ensure_surface(Window* w) {
  if (w->parent) return;
  // A window larger than any screen (a damaged template) keeps a surface
  // of a sane size: what lies beyond it is not drawn.
  constexpr int kMaxSide = 4096;
  const int width = std::clamp(static_cast<int>(w->rect.right - w->rect.left), 1, kMaxSide);
  const int height = std::clamp(static_cast<int>(w->rect.bottom - w->rect.top), 1, kMaxSide);
  if (w->surface && w->surface->width == width && w->surface->height == height) return;
  auto s = std::make_unique<Surface>();
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = width;
  bmi.bmiHeader.biHeight = -height;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  s->dc = CreateCompatibleDC(nullptr);
  s->bitmap = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!s->dc || !s->bitmap) {
    w->surface.reset();
    return;
  }
  s->bits = static_cast<BYTE*>(bits);
  s->width = width;
  s->height = height;
  s->old_bitmap = SelectObject(s->dc, s->bitmap);
  w->surface = std::move(s);
  w->frame_pending = true;
  invalidate(w, nullptr, true);
}

HWND user_next_paint_window() {
  for (HWND t : user_top_levels()) {
    if (HWND found = find_paint(t)) return found;
  }
  return nullptr;
}

void user_paint_tree(HWND hwnd) {
  Window* w = user_window_quiet(hwnd);
  if (!w || !(w->style & WS_VISIBLE)) return;
  if (w->update_pending || w->frame_pending) {
    SendMessageW(hwnd, WM_PAINT, 0, 0);
    if ((w = user_window_quiet(hwnd)) && (w->update_pending || w->frame_pending)) ValidateRect(hwnd, nullptr);
  }
  if (!(w = user_window_quiet(hwnd))) return;
  const std::vector<HWND> kids = w->children;
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) user_paint_tree(*it);
}

extern "C" {

HDC GetDC(HWND hwnd) {
  Window* w = user_window(hwnd);
  return w ? surface_dc(w, false) : nullptr;
}

HDC GetWindowDC(HWND hwnd) {
  Window* w = user_window(hwnd);
  return w ? surface_dc(w, true) : nullptr;
}

int ReleaseDC(HWND, HDC hdc) {
  if (!hdc) return 0;
  return RestoreDC(hdc, -1) ? 1 : 0;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  Window* w = user_window(hwnd);
  if (!w || !ps) {
    if (w) SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (w->frame_pending) {
    w->frame_pending = false;
    SendMessageW(hwnd, WM_NCPAINT, 1, 0);
    if (!(w = user_window_quiet(hwnd))) return nullptr;
  }
  *ps = PAINTSTRUCT{};
  ps->rcPaint = w->update_pending ? w->update : RECT{0, 0, 0, 0};
  const bool erase = w->erase_pending;
  w->update_pending = false;
  w->erase_pending = false;
  w->update = RECT{};
  HDC dc = surface_dc(w, false);
  if (!dc) return nullptr;
  IntersectClipRect(dc, ps->rcPaint.left, ps->rcPaint.top, ps->rcPaint.right, ps->rcPaint.bottom);
  ps->hdc = dc;
  ps->fErase = TRUE;
  if (erase) ps->fErase = SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (!ps) return FALSE;
  ReleaseDC(hwnd, ps->hdc);
  return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  if (!hwnd) {
    for (HWND t : user_top_levels()) {
      if (Window* w = user_window_quiet(t)) invalidate(w, nullptr, erase);
    }
    return TRUE;
  }
  Window* w = user_window(hwnd);
  if (!w) return FALSE;
  invalidate(w, rect, erase != FALSE);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  Window* w = user_window(hwnd);
  if (!w) return FALSE;
  if (!rect) w->frame_pending = false;
  RECT covered;
  if (!rect || (IntersectRect(&covered, rect, &w->update) && EqualRect(&covered, &w->update))) {
    w->update_pending = false;
    w->erase_pending = false;
    w->update = RECT{};
  }
  return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  Window* w = user_window(hwnd);
  if (!w) return FALSE;
  if ((w->update_pending || w->frame_pending) && user_really_visible(w)) SendMessageW(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
  if (hwnd && !user_window(hwnd)) return FALSE;
  RECT box;
  if (region && GetRgnBox(region, &box) != 0) rect = &box;
  if (flags & RDW_INVALIDATE) InvalidateRect(hwnd, rect, (flags & RDW_ERASE) ? TRUE : FALSE);
  if (flags & RDW_UPDATENOW) {
    if (hwnd) {
      user_paint_tree(hwnd);
    } else {
      for (HWND t : std::vector<HWND>(user_top_levels())) user_paint_tree(t);
    }
  }
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
  Window* w = user_window(hwnd);
  if (!w) return FALSE;
  if (rect) *rect = w->update_pending ? w->update : RECT{};
  if (erase && w->erase_pending && w->update_pending) {
    HDC dc = GetDC(hwnd);
    w->erase_pending = false;
    SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ReleaseDC(hwnd, dc);
  }
  return w->update_pending ? TRUE : FALSE;
}

}  // extern "C"
