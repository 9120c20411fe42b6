// FillRect and FrameRect, which paint with a brush given by handle
// through the transfer path (PATCOPY), and SetPixel and GetPixel, which
// write and read single pixels of a memory DC's bitmap (a printer's
// surface cannot be read back, so GetPixel there gives CLR_INVALID).
#include <algorithm>

#include "gdi/blt_command.h"
#include "gdi/dc_private.h"
#include "gdi/gdi_draw.h"
#include "kernel/errors.h"

namespace {

RECTL device_box(const DeviceContext& dc, const RECT& r) {
  const Transform t = dc_transform(dc);
  const POINT a = t.apply(POINT{r.left, r.top}), b = t.apply(POINT{r.right, r.bottom});
  return RECTL{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

bool paint(DeviceContext* dc, const RECTL& dest, const BrushSpec& brush) {
  if (dest.left >= dest.right || dest.top >= dest.bottom) return true;
  BlitCall c;
  c.dest = dest;
  c.rop4 = ROP4_PATCOPY;
  c.brush = brush;
  c.brush_org = dc->state.brush_org;
  c.text = dc->state.text_color;
  c.back = dc->state.bk_color;
  c.clip = dc->state.clip;
  return dc_submit(dc, std::make_unique<BlitCommand>(std::move(c)));
}

DeviceContext* dc_and_brush(HDC hdc, const RECT* rect, HBRUSH brush) {
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return nullptr;
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!gdi_lookup_as<BrushObject>(brush, GdiKind::Brush)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return dc;
}

// The bitmap of a memory DC and the device pixel of a logical point
// inside it and inside the clip; null when there is none.
BitmapObject* pixel_of(DeviceContext* dc, int x, int y, POINT* at) {
  if (dc->printer) return nullptr;
  auto* bm = gdi_lookup_as<BitmapObject>(dc->state.bitmap, GdiKind::Bitmap);
  if (!bm || bm->pixels.bits.empty()) return nullptr;
  *at = dc_transform(*dc).apply(POINT{x, y});
  if (at->x < 0 || at->y < 0 || at->x >= bm->pixels.width || at->y >= bm->pixels.height) return nullptr;
  if (dc->state.clip && !dc->state.clip->contains(at->x, at->y)) return nullptr;
  return bm;
}

COLORREF read_pixel(const BitmapObject& bm, POINT at) {
  const Dib& d = bm.pixels;
  const LONG row = bm.bottom_up ? d.height - 1 - at.y : at.y;
  const BYTE* p = d.bits.data() + static_cast<size_t>(row) * static_cast<size_t>(d.stride);
  auto indexed = [&](ULONG i) { return i < d.palette.size() ? static_cast<COLORREF>(d.palette[i]) : 0; };
  switch (d.format) {
    case BMF_1BPP: return indexed((p[at.x >> 3] >> (7 - (at.x & 7))) & 1);
    case BMF_8BPP: return indexed(p[at.x]);
    case BMF_24BPP: p += at.x * 3; return RGB(p[2], p[1], p[0]);
    case BMF_32BPP: p += at.x * 4; return RGB(p[2], p[1], p[0]);
    default: return CLR_INVALID;
  }
}

}  // namespace

extern "C" {

BOOL FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  DeviceContext* dc = dc_and_brush(hdc, rect, brush);
  if (!dc) return FALSE;
  return paint(dc, device_box(*dc, *rect), brush_spec_of(brush)) ? TRUE : FALSE;
}

// A border one device pixel wide just inside the rectangle.
BOOL FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  DeviceContext* dc = dc_and_brush(hdc, rect, brush);
  if (!dc) return FALSE;
  const RECTL r = device_box(*dc, *rect);
  if (r.left >= r.right || r.top >= r.bottom) return TRUE;
  const BrushSpec b = brush_spec_of(brush);
  const RECTL sides[4] = {{r.left, r.top, r.right, r.top + 1},
                          {r.left, r.bottom - 1, r.right, r.bottom},
                          {r.left, r.top + 1, r.left + 1, r.bottom - 1},
                          {r.right - 1, r.top + 1, r.right, r.bottom - 1}};
  for (const RECTL& s : sides)
    if (!paint(dc, s, b)) return FALSE;
  return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return CLR_INVALID;
  POINT at{};
  if (dc->printer) {
    at = dc_transform(*dc).apply(POINT{x, y});
  } else if (!pixel_of(dc, x, y, &at)) {
    return CLR_INVALID;
  }
  BrushSpec b;
  b.style = BS_SOLID;
  b.color = color & 0x00FFFFFF;
  if (!paint(dc, RECTL{at.x, at.y, at.x + 1, at.y + 1}, b)) return CLR_INVALID;
  if (dc->printer) return color & 0x00FFFFFF;
  const auto* bm = gdi_lookup_as<BitmapObject>(dc->state.bitmap, GdiKind::Bitmap);
  return bm ? read_pixel(*bm, at) : CLR_INVALID;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return CLR_INVALID;
  POINT at{};
  const BitmapObject* bm = pixel_of(dc, x, y, &at);
  return bm ? read_pixel(*bm, at) : CLR_INVALID;
}

}  // extern "C"
