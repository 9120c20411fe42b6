// Region handles and the DC's clip region. The clip region is kept in
// device coordinates; rectangles given in logical coordinates are mapped
// through the DC's transform (a rectangle's image box under a rotation).
#include <algorithm>
#include <cstring>
#include <vector>

#include "gdi/blt_command.h"
#include "gdi/dc_private.h"
#include "gdi/gdi.h"
#include "kernel/errors.h"

namespace {

RegionObject* region_of(HRGN rgn) {
  auto* r = gdi_lookup_as<RegionObject>(rgn, GdiKind::Region);
  if (!r) SetLastError(ERROR_INVALID_HANDLE);
  return r;
}

HRGN insert_region(Region value) {
  auto r = std::make_unique<RegionObject>();
  r->region = std::move(value);
  return static_cast<HRGN>(gdi_insert(std::unique_ptr<GdiObject>(std::move(r))));
}

// A logical rectangle's device box: the box of its transformed corners.
RECTL device_rect(const DeviceContext& dc, int l, int t, int r, int b) {
  const Transform x = dc_transform(dc);
  POINT p[4] = {{l, t}, {r, t}, {l, b}, {r, b}};
  RECTL out{0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    const POINT d = x.apply(p[i]);
    out = i == 0 ? RECTL{d.x, d.y, d.x, d.y}
                 : RECTL{std::min(out.left, d.x), std::min(out.top, d.y), std::max(out.right, d.x),
                         std::max(out.bottom, d.y)};
  }
  return out;
}

Region current_clip(const DeviceContext& dc) {
  return dc.state.clip ? *dc.state.clip : Region::from_rect(dc_device_bounds(dc));
}

int set_clip(DeviceContext* dc, Region r) {
  const int c = region_complexity(r);
  dc->state.clip = std::make_shared<const Region>(std::move(r));
  return c;
}

// Fills a region with a brush through the transfer path (PATCOPY, or
// DSTINVERT for InvertRgn) clipped to the region and the DC's clip.
BOOL paint_region(HDC hdc, HRGN rgn, const BrushSpec& brush, ROP4 rop) {
  DeviceContext* dc = dc_of(hdc);
  const RegionObject* r = region_of(rgn);
  if (!dc || !r) return FALSE;
  Region shape = r->region;  // logical; offsets only, as the region's own coordinates
  const Transform t = dc_transform(*dc);
  POINT o = t.apply(POINT{0, 0});
  shape.offset(o.x, o.y);
  Region visible = dc->state.clip ? shape.intersect(*dc->state.clip) : shape;
  if (visible.empty()) return TRUE;
  BlitCall call;
  call.dest = visible.box();
  call.rop4 = rop;
  call.brush = brush;
  call.brush_org = dc->state.brush_org;
  call.text = dc->state.text_color;
  call.back = dc->state.bk_color;
  call.clip = std::make_shared<const Region>(std::move(visible));
  return dc_submit(dc, std::make_unique<BlitCommand>(std::move(call))) ? TRUE : FALSE;
}

}  // namespace

extern "C" {

HRGN CreateRectRgn(int l, int t, int r, int b) { return insert_region(Region::from_rect(RECTL{l, t, r, b})); }
HRGN CreateRectRgnIndirect(const RECT* rc) {
  if (!rc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom);
}
HRGN CreatePolygonRgn(const POINT* pts, int count, int mode) {
  if (!pts || count < 2 || (mode != ALTERNATE && mode != WINDING)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return insert_region(Region::from_polygon(pts, &count, 1, mode == WINDING));
}
HRGN CreateEllipticRgn(int l, int t, int r, int b) { return insert_region(Region::from_ellipse(RECTL{l, t, r, b})); }
HRGN CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
  return insert_region(Region::from_round_rect(RECTL{l, t, r, b}, w, h));
}

int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
  RegionObject* d = region_of(dest);
  const RegionObject* x = region_of(a);
  const RegionObject* y = mode == RGN_COPY ? x : region_of(b);
  if (!d || !x || !y) return RGN_ERROR;
  switch (mode) {
    case RGN_AND: d->region = x->region.intersect(y->region); break;
    case RGN_OR: d->region = x->region.unite(y->region); break;
    case RGN_XOR: d->region = x->region.exclusive_or(y->region); break;
    case RGN_DIFF: d->region = x->region.subtract(y->region); break;
    case RGN_COPY: d->region = x->region; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return RGN_ERROR;
  }
  return region_complexity(d->region);
}

int OffsetRgn(HRGN rgn, int x, int y) {
  RegionObject* r = region_of(rgn);
  if (!r) return RGN_ERROR;
  r->region.offset(x, y);
  return region_complexity(r->region);
}

int GetRgnBox(HRGN rgn, RECT* rect) {
  const RegionObject* r = region_of(rgn);
  if (!r || !rect) return RGN_ERROR;
  *rect = r->region.box();
  return region_complexity(r->region);
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
  const RegionObject* r = region_of(rgn);
  return r && r->region.contains(x, y);
}

BOOL RectInRegion(HRGN rgn, const RECT* rect) {
  const RegionObject* r = region_of(rgn);
  return r && rect && r->region.overlaps(*rect);
}

BOOL EqualRgn(HRGN a, HRGN b) {
  const RegionObject* x = region_of(a);
  const RegionObject* y = region_of(b);
  if (!x || !y) return RGN_ERROR;
  return x->region == y->region;
}

BOOL SetRectRgn(HRGN rgn, int l, int t, int r, int b) {
  RegionObject* o = region_of(rgn);
  if (!o) return FALSE;
  o->region = Region::from_rect(RECTL{l, t, r, b});
  return TRUE;
}

DWORD GetRegionData(HRGN rgn, DWORD size, RGNDATA* data) {
  const RegionObject* r = region_of(rgn);
  if (!r) return 0;
  const auto& rects = r->region.rects();
  const DWORD need = static_cast<DWORD>(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  if (!data) return need;
  if (size < need) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  data->rdh = RGNDATAHEADER{sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(rects.size()),
                            static_cast<DWORD>(rects.size() * sizeof(RECT)), r->region.box()};
  if (!rects.empty()) std::memcpy(data->Buffer, rects.data(), rects.size() * sizeof(RECT));
  return need;
}

HRGN ExtCreateRegion(const XFORM* xf, DWORD size, const RGNDATA* data) {
  if (!data || size < sizeof(RGNDATAHEADER) || data->rdh.dwSize < sizeof(RGNDATAHEADER) ||
      data->rdh.iType != RDH_RECTANGLES || data->rdh.nCount > (size - data->rdh.dwSize) / sizeof(RECT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::vector<RECTL> rects(data->rdh.nCount);
  if (!rects.empty())
    std::memcpy(rects.data(), reinterpret_cast<const BYTE*>(data) + data->rdh.dwSize, rects.size() * sizeof(RECT));
  if (xf) {
    const Transform t = Transform::of(*xf);
    if (t.m12 != 0 || t.m21 != 0) {  // only scaling and moving keep rectangles
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    for (RECTL& r : rects) {
      const POINT a = t.apply(POINT{r.left, r.top}), b = t.apply(POINT{r.right, r.bottom});
      r = RECTL{a.x, a.y, b.x, b.y};
    }
  }
  return insert_region(Region::from_rects(rects.data(), rects.size()));
}

int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode) {
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return RGN_ERROR;
  if (!rgn) {
    if (mode != RGN_COPY) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return RGN_ERROR;
    }
    dc->state.clip.reset();
    return SIMPLEREGION;
  }
  const RegionObject* r = region_of(rgn);
  if (!r) return RGN_ERROR;
  // The region is in device units.
  const Region cur = current_clip(*dc);
  switch (mode) {
    case RGN_COPY: return set_clip(dc, r->region);
    case RGN_AND: return set_clip(dc, cur.intersect(r->region));
    case RGN_OR: return set_clip(dc, cur.unite(r->region));
    case RGN_XOR: return set_clip(dc, cur.exclusive_or(r->region));
    case RGN_DIFF: return set_clip(dc, cur.subtract(r->region));
    default: SetLastError(ERROR_INVALID_PARAMETER); return RGN_ERROR;
  }
}

int SelectClipRgn(HDC hdc, HRGN rgn) { return ExtSelectClipRgn(hdc, rgn, RGN_COPY); }

int IntersectClipRect(HDC hdc, int l, int t, int r, int b) {
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return RGN_ERROR;
  return set_clip(dc, current_clip(*dc).intersect(Region::from_rect(device_rect(*dc, l, t, r, b))));
}

int ExcludeClipRect(HDC hdc, int l, int t, int r, int b) {
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return RGN_ERROR;
  return set_clip(dc, current_clip(*dc).subtract(Region::from_rect(device_rect(*dc, l, t, r, b))));
}

int OffsetClipRgn(HDC hdc, int x, int y) {
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return RGN_ERROR;
  if (!dc->state.clip) return SIMPLEREGION;
  const Transform t = dc_transform(*dc);
  const POINT o = t.apply(POINT{0, 0}), d = t.apply(POINT{x, y});
  Region moved = *dc->state.clip;
  moved.offset(d.x - o.x, d.y - o.y);
  return set_clip(dc, std::move(moved));
}

int GetClipBox(HDC hdc, RECT* rect) {
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return RGN_ERROR;
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return RGN_ERROR;
  }
  const Region visible = current_clip(*dc).intersect(Region::from_rect(dc_device_bounds(*dc)));
  RECTL box = visible.box();
  Transform inv;
  if (dc_transform(*dc).inverse(&inv)) {
    const POINT a = inv.apply(POINT{box.left, box.top}), b = inv.apply(POINT{box.right, box.bottom});
    box = RECTL{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  }
  *rect = box;
  return region_complexity(visible);
}

int GetClipRgn(HDC hdc, HRGN rgn) {
  DeviceContext* dc = dc_of(hdc);
  RegionObject* r = region_of(rgn);
  if (!dc || !r) return -1;
  if (!dc->state.clip) return 0;
  r->region = *dc->state.clip;
  return 1;
}

BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush) {
  if (!gdi_lookup_as<BrushObject>(brush, GdiKind::Brush)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return paint_region(hdc, rgn, brush_spec_of(brush), ROP4_PATCOPY);
}

BOOL PaintRgn(HDC hdc, HRGN rgn) {
  const DeviceContext* dc = dc_of(hdc);
  if (!dc) return FALSE;
  return paint_region(hdc, rgn, brush_spec_of(dc->state.brush), ROP4_PATCOPY);
}

BOOL InvertRgn(HDC hdc, HRGN rgn) { return paint_region(hdc, rgn, BrushSpec{}, ROP4_DSTINVERT); }

BOOL FrameRgn(HDC hdc, HRGN rgn, HBRUSH brush, int w, int h) {
  const RegionObject* r = region_of(rgn);
  if (!r || !gdi_lookup_as<BrushObject>(brush, GdiKind::Brush)) {
    if (r) SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (w <= 0 || h <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The frame: the region less itself shrunk by w across and h down.
  Region inner = r->region;
  for (const auto& [dx, dy] : {std::pair<LONG, LONG>{w, 0}, {-w, 0}, {0, h}, {0, -h}}) {
    Region moved = r->region;
    moved.offset(dx, dy);
    inner = inner.intersect(moved);
  }
  HRGN frame = insert_region(r->region.subtract(inner));
  if (!frame) return FALSE;
  const BOOL ok = paint_region(hdc, frame, brush_spec_of(brush), ROP4_PATCOPY);
  gdi_erase(frame);
  return ok;
}

}  // extern "C"
