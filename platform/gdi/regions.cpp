// Region handles and the DC's clip region, on the banded region algebra
// of gdi/region_set.h. The clip region is kept in device coordinates;
// rectangles given in logical coordinates are mapped through the DC's
// transform (a rectangle's image box under a rotation). Region operations
// fail only for want of memory or past the region limits, reported as
// ERROR_NOT_ENOUGH_MEMORY.
#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "gdi/blt_command.h"
#include "gdi/dc_private.h"
#include "gdi/emf_recorder.h"
#include "gdi/gdi.h"
#include "gdi/gdi_path.h"
#include "kernel/errors.h"

namespace {

// Sets ERROR_INVALID_HANDLE when the handle is not a region and returns null, so callers just
// return.
RegionObject* region_of(HRGN rgn) {
  auto* r = gdi_lookup_as<RegionObject>(rgn, GdiKind::Region);
  if (!r) SetLastError(ERROR_INVALID_HANDLE);
  return r;
}

// Maps failure to ERROR_NOT_ENOUGH_MEMORY and passes the flag through, so calls can be chained in
// one condition.
bool done(bool ok) {
  if (!ok) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return ok;
}

HRGN insert_region(Region value) {
  auto r = std::make_unique<RegionObject>();
  r->region = std::move(value);
  return static_cast<HRGN>(gdi_insert(std::unique_ptr<GdiObject>(std::move(r))));
}

// A new region handle from a setter on a fresh region; null with the last
// error when the setter fails.
template <class Set>
HRGN new_region(Set set) {
  // The region is built completely before a handle exists, so a failing setter leaves no handle
  // behind.
  Region r;
  if (!done(set(r))) return nullptr;
  return insert_region(std::move(r));
}

// A logical rectangle's device box: the box of its transformed corners.
RECT device_rect(const DeviceContext& dc, int l, int t, int r, int b) {
  const Transform x = dc_transform(dc);
  // All four corners are mapped, because under a rotation or swap of axes any of them can be
  // extreme. Example: a transform swapping x and y turns (0,0)-(10,20) into the box (0,0)-(20,10).
  POINT p[4] = {{l, t}, {r, t}, {l, b}, {r, b}};
  RECT out{0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    const POINT d = x.apply(p[i]);
    out = i == 0 ? RECT{d.x, d.y, d.x, d.y}
                 : RECT{std::min(out.left, d.x), std::min(out.top, d.y), std::max(out.right, d.x),
                        std::max(out.bottom, d.y)};
  }
  return out;
}

bool current_clip(const DeviceContext& dc, Region* out) {
  // Copies the clip when one is set. With no clip, the device bounds act as the clip, so combining
  // with "no clip" combines with the whole surface.
  if (dc.state.clip) return done(out->combine(*dc.state.clip, *dc.state.clip, KlCombineMode::copy));
  return done(out->set_rect(dc_device_bounds(dc)));
}

int set_clip(DeviceContext* dc, Region r) {
  // The complexity is read before the move. A new shared const value replaces the pointer, so
  // earlier holders of the old clip keep it unchanged.
  const int c = region_complexity(r);
  dc->state.clip = std::make_shared<const Region>(std::move(r));
  return c;
}

// The DC's clip combined with `other` (device units) as `mode` says.
int combine_clip(DeviceContext* dc, const Region& other, KlCombineMode mode) {
  Region cur;
  // Copy replaces the clip with `other` without reading the current one. Every other mode starts
  // from current_clip, so difference on an unclipped DC cuts from the whole surface.
  if (mode == KlCombineMode::copy) {
    if (!done(cur.combine(other, other, mode))) return RGN_ERROR;
  } else if (!current_clip(*dc, &cur) || !done(cur.combine(cur, other, mode))) {
    return RGN_ERROR;
  }
  return set_clip(dc, std::move(cur));
}

int combine_clip_rect(HDC hdc, int l, int t, int r, int b, KlCombineMode mode) {
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return RGN_ERROR;
  Region rect;
  // The logical rectangle becomes its device bounding box first, since the clip is held in device
  // units.
  if (!done(rect.set_rect(device_rect(*dc, l, t, r, b)))) return RGN_ERROR;
  return combine_clip(dc, rect, mode);
}

// Fills a region with a brush through the transfer path (PATCOPY, or
// DSTINVERT for InvertRgn) clipped to the region and the DC's clip.
BOOL paint_region(HDC hdc, HRGN rgn, const BrushSpec& brush, ROP4 rop) {
  DeviceContext* dc = dc_of(hdc);
  const RegionObject* r = region_of(rgn);
  if (!dc || !r) return FALSE;
  Region visible;  // logical; offsets only, as the region's own coordinates
  // Only the image of the logical origin is applied, so the region is moved but neither scaled nor
  // rotated.
  const POINT o = dc_transform(*dc).apply(POINT{0, 0});
  if (!done(visible.combine(r->region, r->region, KlCombineMode::copy)) || !done(visible.offset(o.x, o.y)))
    return FALSE;
  // Intersects with the DC clip only when one is set. An empty result succeeds without submitting
  // anything.
  if (dc->state.clip && !done(visible.combine(visible, *dc->state.clip, KlCombineMode::intersect))) return FALSE;
  if (visible.kind() == KlRegionKind::empty) return TRUE;
  BlitCall call;
  // The blit covers the bounding box, and the shared `clip` limits it to the exact region.
  call.dest = visible.bounds();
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

HRGN CreateRectRgn(int l, int t, int r, int b) {
  return new_region([&](Region& g) { return g.set_rect(RECT{l, t, r, b}); });
}
HRGN CreateRectRgnIndirect(const RECT* rc) {
  if (!rc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom);
}
HRGN CreatePolygonRgn(const POINT* pts, int count, int mode) {
  // ALTERNATE and WINDING have the values of KlFillMode, so the checked mode is cast directly. All
  // points form one figure.
  if (!pts || count < 2 || (mode != ALTERNATE && mode != WINDING)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const INT counts[1] = {count};
  return new_region([&](Region& g) {
    return g.set_polygons(std::span(pts, static_cast<size_t>(count)), counts, static_cast<KlFillMode>(mode));
  });
}
HRGN CreateEllipticRgn(int l, int t, int r, int b) {
  return new_region([&](Region& g) { return g.set_ellipse(RECT{l, t, r, b}); });
}
HRGN CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
  return new_region([&](Region& g) { return g.set_round_rect(RECT{l, t, r, b}, w, h); });
}

int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
  RegionObject* d = region_of(dest);
  const RegionObject* x = region_of(a);
  // `b` is looked up only for RGN_COPY's opposite, so with RGN_COPY it may be null or invalid.
  // Handles are checked before the mode, so a bad handle reports ERROR_INVALID_HANDLE even when
  // the mode is bad as well.
  const RegionObject* y = mode == RGN_COPY ? x : region_of(b);
  if (!d || !x || !y) return RGN_ERROR;
  if (mode < RGN_AND || mode > RGN_COPY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return RGN_ERROR;
  }
  if (!done(d->region.combine(x->region, y->region, static_cast<KlCombineMode>(mode)))) return RGN_ERROR;
  return region_complexity(d->region);
}

int OffsetRgn(HRGN rgn, int x, int y) {
  RegionObject* r = region_of(rgn);
  if (!r) return RGN_ERROR;
  // An offset past the coordinate limits reports ERROR_INVALID_PARAMETER and leaves the region
  // unchanged.
  if (!r->region.offset(x, y)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return RGN_ERROR;
  }
  return region_complexity(r->region);
}

int GetRgnBox(HRGN rgn, RECT* rect) {
  const RegionObject* r = region_of(rgn);
  // A null `rect` returns RGN_ERROR without setting an error.
  if (!r || !rect) return RGN_ERROR;
  *rect = r->region.bounds();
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
  return done(o->region.set_rect(RECT{l, t, r, b}));
}

DWORD GetRegionData(HRGN rgn, DWORD size, RGNDATA* data) {
  const RegionObject* r = region_of(rgn);
  if (!r) return 0;
  // The needed size is always computed. A null buffer only queries it, and a buffer smaller than
  // it fails before anything is written.
  const DWORD need = r->region.region_data(0, nullptr);
  if (!data) return need;
  if (size < need) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return r->region.region_data(size, data);
}

HRGN ExtCreateRegion(const XFORM* xf, DWORD size, const RGNDATA* data) {
  // The data is validated before rdh is read. With a transform, the nCount rectangles are copied
  // out of the bytes at offset rdh.dwSize and handed to kl_region_from_rects.
  if (!data || !KlRegion::region_data_valid(data, size)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!xf) return new_region([&](Region& g) { return g.set_region_data(data, size); });
  std::vector<RECT> rects(data->rdh.nCount);
  if (!rects.empty())
    std::memcpy(rects.data(), reinterpret_cast<const BYTE*>(data) + data->rdh.dwSize, rects.size() * sizeof(RECT));
  const KlXform m{xf->eM11, xf->eM12, xf->eM21, xf->eM22, xf->eDx, xf->eDy};
  return new_region([&](Region& g) { return kl_region_from_rects(rects, m, &g); });
}

int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode) {
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return RGN_ERROR;
  // A null region is allowed only with RGN_COPY. It removes the clip and reports SIMPLEREGION.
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
  if (mode < RGN_AND || mode > RGN_COPY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return RGN_ERROR;
  }
  // The region is in device units.
  return combine_clip(dc, r->region, static_cast<KlCombineMode>(mode));
}

int SelectClipRgn(HDC hdc, HRGN rgn) { return ExtSelectClipRgn(hdc, rgn, RGN_COPY); }

int IntersectClipRect(HDC hdc, int l, int t, int r, int b) {
  // The metafile record is written before the clip changes and whether or not the combine
  // succeeds.
  emf_record_clip_rect(hdc, emf::EMR_INTERSECTCLIPRECT, l, t, r, b);
  return combine_clip_rect(hdc, l, t, r, b, KlCombineMode::intersect);
}

int ExcludeClipRect(HDC hdc, int l, int t, int r, int b) {
  emf_record_clip_rect(hdc, emf::EMR_EXCLUDECLIPRECT, l, t, r, b);
  return combine_clip_rect(hdc, l, t, r, b, KlCombineMode::difference);
}

int OffsetClipRgn(HDC hdc, int x, int y) {
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return RGN_ERROR;
  // With no clip there is nothing to move.
  if (!dc->state.clip) return SIMPLEREGION;
  const Transform t = dc_transform(*dc);
  // The logical offset becomes a device shift by mapping the origin and (x, y) and subtracting,
  // which cancels the translation. Example: a scale of 2 and a translation of 100 map (3,4) to
  // (106,108) and the origin to (100,100), giving a shift of (6,8).
  const POINT o = t.apply(POINT{0, 0}), d = t.apply(POINT{x, y});
  Region moved;
  if (!current_clip(*dc, &moved)) return RGN_ERROR;
  if (!moved.offset(d.x - o.x, d.y - o.y)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return RGN_ERROR;
  }
  return set_clip(dc, std::move(moved));
}

int GetClipBox(HDC hdc, RECT* rect) {
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return RGN_ERROR;
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return RGN_ERROR;
  }
  Region visible, page;
  // The clip is cut to the device bounds first, so the box never reaches past the surface.
  if (!current_clip(*dc, &visible) || !done(page.set_rect(dc_device_bounds(*dc))) ||
      !done(visible.combine(visible, page, KlCombineMode::intersect)))
    return RGN_ERROR;
  RECT box = visible.bounds();
  Transform inv;
  // When the transform is invertible, two opposite corners are mapped back to logical units and
  // reordered. Otherwise the box stays in device units.
  if (dc_transform(*dc).inverse(&inv)) {
    const POINT a = inv.apply(POINT{box.left, box.top}), b = inv.apply(POINT{box.right, box.bottom});
    box = RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  }
  *rect = box;
  return region_complexity(visible);
}

int GetClipRgn(HDC hdc, HRGN rgn) {
  DeviceContext* dc = dc_of(hdc);
  RegionObject* r = region_of(rgn);
  // Returns -1 on error, 0 when the DC has no clip, and 1 when the clip was copied into `rgn`.
  if (!dc || !r) return -1;
  if (!dc->state.clip) return 0;
  if (!done(r->region.combine(*dc->state.clip, *dc->state.clip, KlCombineMode::copy))) return -1;
  return 1;
}

BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush) {
  // Only the brush is checked here. paint_region checks the DC and the region.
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

// DSTINVERT ignores the pattern, so a default BrushSpec is passed.
BOOL InvertRgn(HDC hdc, HRGN rgn) { return paint_region(hdc, rgn, BrushSpec{}, ROP4_DSTINVERT); }

BOOL FrameRgn(HDC hdc, HRGN rgn, HBRUSH brush, int w, int h) {
  const RegionObject* r = region_of(rgn);
  if (!r || !gdi_lookup_as<BrushObject>(brush, GdiKind::Brush)) {
    // region_of has already set the error for a bad region, so this sets it only for a bad brush.
    if (r) SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (w <= 0 || h <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The frame: the region less itself shrunk by w across and h down.
  Region inner, moved, frame;
  if (!done(inner.combine(r->region, r->region, KlCombineMode::copy))) return FALSE;
  // `inner` keeps the pixels whose shifts by w left and right and by h up and down all stay in the
  // region. The frame is the rest. Example: a rectangle 0..10 with w = h = 2 leaves inner 2..8, a
  // ring 2 pixels wide.
  for (const auto& [dx, dy] : {std::pair<LONG, LONG>{w, 0}, {-w, 0}, {0, h}, {0, -h}}) {
    if (!done(moved.combine(r->region, r->region, KlCombineMode::copy)) || !done(moved.offset(dx, dy)) ||
        !done(inner.combine(inner, moved, KlCombineMode::intersect)))
      return FALSE;
  }
  if (!done(frame.combine(r->region, inner, KlCombineMode::difference))) return FALSE;
  // paint_region takes a handle, so the frame gets a temporary one. It is erased whatever the
  // paint returns.
  HRGN handle = insert_region(std::move(frame));
  if (!handle) return FALSE;
  const BOOL ok = paint_region(hdc, handle, brush_spec_of(brush), ROP4_PATCOPY);
  gdi_erase(handle);
  return ok;
}

}  // extern "C"
