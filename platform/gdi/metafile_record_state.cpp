// Playing a metafile's state records: attributes (modes and colours), the
// metafile's page mapping and world transform (kept in the playback and
// set on the DC through playback_apply_transform), saved states, and
// clipping. Clip regions a metafile gives are in its reference device's
// pixels: they are carried to the DC's device pixels through the
// playback's mapping, and a reset returns to the clip the DC had before
// playback, which every selected region stays inside.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "gdi/gdi_draw.h"
#include "gdi/metafile_playback.h"
#include "kernel/errors.h"

namespace {

// Counts logical units per inch for the fixed metric and English modes; for example, MM_LOMETRIC's
// 0.1 mm unit gives 254 per inch. Other modes give 0, and set_map_mode never asks for them.
double units_per_inch(int mode) {
  switch (mode) {
    case MM_LOMETRIC: return 254;
    case MM_HIMETRIC: return 2540;
    case MM_LOENGLISH: return 100;
    case MM_HIENGLISH: return 1000;
    case MM_TWIPS: return 1440;
    default: return 0;
  }
}

// Only these two modes let the window and viewport extents be set.
bool scalable(int mode) { return mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC; }

// MM_ISOTROPIC keeps a unit equally long on both axes of the reference
// device by shrinking the larger viewport scale.
void fix_isotropic(Playback& pb) {
  MetafileMapping& m = pb.mapping;
  if (m.map_mode != MM_ISOTROPIC) return;
  // The scale on each axis is viewport extent over window extent, divided by the reference DPI.
  // For example, with equal DPIs, a window of 100x100 and a viewport of 200x100 give xdim 2 and
  // ydim 1, so viewport_ext_x becomes 100.
  const double xdim = std::fabs(m.viewport_ext_x / (m.window_ext_x * pb.ref_dpi_x));
  const double ydim = std::fabs(m.viewport_ext_y / (m.window_ext_y * pb.ref_dpi_y));
  if (xdim > ydim) m.viewport_ext_x *= ydim / xdim;
  else if (ydim > xdim) m.viewport_ext_y *= xdim / ydim;
}

bool set_map_mode(Playback& pb, DWORD mode) {
  MetafileMapping& m = pb.mapping;
  // Mode numbers outside MM_TEXT..MM_ANISOTROPIC are refused before anything is changed.
  if (mode < MM_TEXT || mode > MM_ANISOTROPIC) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const int old = m.map_mode;
  m.map_mode = static_cast<int>(mode);
  // MM_TEXT sets all four extents to 1. A fixed mode sets both window extents to its units per
  // inch and the viewport to the reference DPI, with the y axis negated so that y grows upwards.
  // For example, MM_LOENGLISH at 96 DPI maps 100 units to 96 pixels.
  if (mode == MM_TEXT) {
    m.window_ext_x = m.window_ext_y = m.viewport_ext_x = m.viewport_ext_y = 1;
  } else if (mode != MM_ANISOTROPIC && !(mode == MM_ISOTROPIC && old == MM_ISOTROPIC)) {
    const double u = units_per_inch(mode == MM_ISOTROPIC ? MM_LOMETRIC : static_cast<int>(mode));
    m.window_ext_x = m.window_ext_y = u;
    m.viewport_ext_x = pb.ref_dpi_x;
    m.viewport_ext_y = -pb.ref_dpi_y;
  }
  fix_isotropic(pb);
  return playback_apply_transform(pb);
}

// Extents change only in the scalable modes; elsewhere the call succeeds
// and changes nothing, as on Windows.
bool set_extent(Playback& pb, bool window, double x, double y) {
  // Zero extents are refused before the mode check, so they fail even in the fixed modes where
  // other extents are accepted and ignored.
  if (x == 0 || y == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  MetafileMapping& m = pb.mapping;
  if (!scalable(m.map_mode)) return true;
  (window ? m.window_ext_x : m.viewport_ext_x) = x;
  (window ? m.window_ext_y : m.viewport_ext_y) = y;
  fix_isotropic(pb);
  return playback_apply_transform(pb);
}

// Origins apply in every mode; the new transform is pushed to the DC at once.
bool set_origin(Playback& pb, bool window, LONG x, LONG y) {
  MetafileMapping& m = pb.mapping;
  (window ? m.window_org_x : m.viewport_org_x) = x;
  (window ? m.window_org_y : m.viewport_org_y) = y;
  return playback_apply_transform(pb);
}

bool scale_extent(Playback& pb, bool window, const emf::EMRSCALEVIEWPORTEXTEX& r) {
  // Zero numerators are refused as well, since they would produce a zero extent. For example, a
  // viewport extent of 100 scaled by 3/2 becomes 150 and then passes through set_extent's rules.
  if (r.xDenom == 0 || r.yDenom == 0 || r.xNum == 0 || r.yNum == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const MetafileMapping& m = pb.mapping;
  const double x = (window ? m.window_ext_x : m.viewport_ext_x) * r.xNum / r.xDenom;
  const double y = (window ? m.window_ext_y : m.viewport_ext_y) * r.yNum / r.yDenom;
  return set_extent(pb, window, x, y);
}

Transform of(const emf::XFORM& x) { return {x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy}; }

bool finite(const emf::XFORM& x) {
  return std::isfinite(x.eM11) && std::isfinite(x.eM12) && std::isfinite(x.eM21) && std::isfinite(x.eM22) &&
         std::isfinite(x.eDx) && std::isfinite(x.eDy);
}

// A transform with a non-finite entry, or one that cannot be inverted, is refused and leaves the
// world transform unchanged.
bool set_world(Playback& pb, const emf::XFORM& x) {
  const Transform t = of(x);
  if (!finite(x) || !t.invertible()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  pb.mapping.world = t;
  return playback_apply_transform(pb);
}

// The two multiply modes differ only in which transform comes first in then(). The identity mode
// ignores the record's transform, so that transform is checked only in the other modes.
bool modify_world(Playback& pb, const emf::EMRMODIFYWORLDTRANSFORM& r) {
  Transform& w = pb.mapping.world;
  Transform next;
  switch (r.iMode) {
    case MWT_IDENTITY: next = Transform{}; break;
    case MWT_LEFTMULTIPLY: next = of(r.xform).then(w); break;
    case MWT_RIGHTMULTIPLY: next = w.then(of(r.xform)); break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return false;
  }
  if (r.iMode != MWT_IDENTITY && (!finite(r.xform) || !next.invertible())) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  w = next;
  return playback_apply_transform(pb);
}

// The mapping is pushed only after SaveDC succeeds, so pb.saved stays level with the DC's own save
// stack.
bool save(Playback& pb) {
  if (!SaveDC(pb.hdc)) return false;
  pb.saved.push_back(pb.mapping);
  return true;
}

// Only relative restores within the metafile's own saves: the state from
// before playback cannot be reached.
bool restore(Playback& pb, LONG relative) {
  // Only negative offsets that reach no further than the metafile's own saves are taken. For
  // example, with 2 saves, -1 restores saved[1] and leaves one entry, while -3 is refused.
  if (relative >= 0 || static_cast<std::size_t>(-static_cast<long long>(relative)) > pb.saved.size()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // The DC is restored first, and the mapping stack changes only when that succeeds, so the two
  // stacks move together.
  if (!RestoreDC(pb.hdc, relative)) return false;
  pb.mapping = pb.saved[pb.saved.size() - static_cast<std::size_t>(-relative)];
  pb.saved.resize(pb.saved.size() - static_cast<std::size_t>(-relative));
  return playback_apply_transform(pb);
}

// Clamps to plus or minus 1e9 before rounding, so that an extreme mapping cannot overflow LONG.
LONG pixel(double v) { return static_cast<LONG>(std::lround(std::clamp(v, -1e9, 1e9))); }

// The record's region in the DC's device pixels; null with the last error.
HRGN device_region(Playback& pb, const emf::Region& region) {
  // Both corners of each rectangle go through the playback's mapping, and min and max put them
  // back in order when an axis is flipped. For example, a negated y scale turns top 10 and bottom
  // 20 into -10 and -20, stored as top -20 and bottom -10.
  std::vector<RECTL> rects(region.size());
  for (DWORD i = 0; i < region.size(); ++i) {
    const RECTL r = region[i];
    double l = 0, t = 0, rr = 0, b = 0;
    pb.to_device.apply(r.left, r.top, &l, &t);
    pb.to_device.apply(r.right, r.bottom, &rr, &b);
    rects[i] = RECTL{pixel(std::min(l, rr)), pixel(std::min(t, b)), pixel(std::max(l, rr)), pixel(std::max(t, b))};
  }
  // The header is rebuilt rather than copied, because the count and the bounds describe the mapped
  // rectangles; the rcBound field stays zero.
  std::vector<DWORD> buffer((sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECTL)) / 4 + 1, 0);
  auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
  data->rdh.dwSize = sizeof(RGNDATAHEADER);
  data->rdh.iType = RDH_RECTANGLES;
  data->rdh.nCount = static_cast<DWORD>(rects.size());
  if (!rects.empty())
    std::memcpy(reinterpret_cast<BYTE*>(buffer.data()) + sizeof(RGNDATAHEADER), rects.data(),
                rects.size() * sizeof(RECTL));
  // A null transform here means the mapped rectangles are used as device pixels just as they are.
  return ExtCreateRegion(nullptr, static_cast<DWORD>(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECTL)), data);
}

bool select_clip(Playback& pb, const emf::RegionView& v) {
  // A record with no region may only reset the clip with RGN_COPY, which puts back the clip the DC
  // had before playback; other modes are refused.
  if (!v.region.present) {
    if (v.mode != RGN_COPY) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
    return SelectClipRgn(pb.hdc, pb.start_clip) != RGN_ERROR;
  }
  HRGN rgn = device_region(pb, v.region);
  if (!rgn) return false;
  // A copied region is intersected with the starting clip, so that it stays inside the area the DC
  // allowed before playback. Other modes combine with the DC's current clip as they stand.
  if (v.mode == RGN_COPY && pb.start_clip && CombineRgn(rgn, rgn, pb.start_clip, RGN_AND) == RGN_ERROR) {
    DeleteObject(rgn);
    return false;
  }
  const int done = ExtSelectClipRgn(pb.hdc, rgn, static_cast<int>(v.mode));
  // The error from the clip call is kept across the region's deletion.
  const DWORD error = GetLastError();
  DeleteObject(rgn);
  SetLastError(error);
  return done != RGN_ERROR;
}

template <class T>
const T* as(const emf::Record& r) {
  return std::get_if<T>(&r.view);
}

// Several record types share this single-mode view, so the type number picks the call. Map mode
// goes through the playback's own mapping, while the others go straight to the DC.
bool play_mode(Playback& pb, const emf::Record& record, Played* result) {
  const auto* m = as<emf::EMRSETMAPMODE>(record);
  if (!m) return false;
  const int mode = static_cast<int>(m->iMode);
  switch (record.type) {
    case emf::EMR_SETMAPMODE: *result = played(set_map_mode(pb, m->iMode)); return true;
    case emf::EMR_SETBKMODE: *result = played(SetBkMode(pb.hdc, mode) != 0); return true;
    case emf::EMR_SETPOLYFILLMODE: *result = played(SetPolyFillMode(pb.hdc, mode) != 0); return true;
    case emf::EMR_SETROP2: *result = played(SetROP2(pb.hdc, mode) != 0); return true;
    case emf::EMR_SETSTRETCHBLTMODE: *result = played(SetStretchBltMode(pb.hdc, mode) != 0); return true;
    case emf::EMR_SETTEXTALIGN: *result = played(SetTextAlign(pb.hdc, m->iMode) != GDI_ERROR_UINT); return true;
    case emf::EMR_SELECTCLIPPATH: *result = played(SelectClipPath(pb.hdc, mode) != FALSE); return true;
    default: *result = Played::Done; return true;  // ICM mode, layout: nothing to do on this device
  }
}

// Window and viewport extents share a view, and so do the two origins and the brush origin; the
// type decides which one is set. Brush origins go to the DC untouched by the mapping.
bool play_mapping(Playback& pb, const emf::Record& record, Played* result) {
  if (const auto* e = as<emf::EMRSETWINDOWEXTEX>(record)) {
    *result = played(set_extent(pb, record.type == emf::EMR_SETWINDOWEXTEX, e->szlExtent.cx, e->szlExtent.cy));
    return true;
  }
  if (const auto* o = as<emf::EMRSETWINDOWORGEX>(record)) {
    if (record.type == emf::EMR_SETBRUSHORGEX) {
      *result = played(SetBrushOrgEx(pb.hdc, o->ptlOrigin.x, o->ptlOrigin.y, nullptr) != FALSE);
      return true;
    }
    *result = played(set_origin(pb, record.type == emf::EMR_SETWINDOWORGEX, o->ptlOrigin.x, o->ptlOrigin.y));
    return true;
  }
  if (const auto* s = as<emf::EMRSCALEVIEWPORTEXTEX>(record)) {
    *result = played(scale_extent(pb, record.type == emf::EMR_SCALEWINDOWEXTEX, *s));
    return true;
  }
  if (const auto* w = as<emf::EMRSETWORLDTRANSFORM>(record)) {
    *result = played(set_world(pb, w->xform));
    return true;
  }
  if (const auto* w = as<emf::EMRMODIFYWORLDTRANSFORM>(record)) {
    *result = played(modify_world(pb, *w));
    return true;
  }
  return false;
}

// Writers store the limit as a whole number (the record's documented form)
// or, some of them, as a float; a whole number's bits read as a float are
// tiny, so those are taken as the number.
float miter_limit(const emf::EMRSETMITERLIMIT& r) {
  // A positive whole number below 0x00800000 has no exponent bits when read as a float. For
  // example, a stored 10 is read as 10, while the float 10.0 has bits 0x41200000 and is used as it
  // stands.
  DWORD bits = 0;
  std::memcpy(&bits, &r.eMiterLimit, sizeof bits);
  return bits < 0x00800000 ? static_cast<float>(bits) : r.eMiterLimit;
}

bool play_attribute(Playback& pb, const emf::Record& record, Played* result) {
  if (const auto* c = as<emf::EMRSETTEXTCOLOR>(record)) {
    const COLORREF old = record.type == emf::EMR_SETTEXTCOLOR ? SetTextColor(pb.hdc, c->crColor)
                                                              : SetBkColor(pb.hdc, c->crColor);
    *result = played(old != CLR_INVALID);
    return true;
  }
  // Move-to and line-to share this view, and only move-to is handled here; returning false lets
  // the search go on.
  if (const auto* m = as<emf::EMRMOVETOEX>(record)) {
    if (record.type != emf::EMR_MOVETOEX) return false;
    *result = played(MoveToEx(pb.hdc, m->ptl.x, m->ptl.y, nullptr) != FALSE);
    return true;
  }
  if (const auto* a = as<emf::EMRSETARCDIRECTION>(record)) {
    *result = played(SetArcDirection(pb.hdc, static_cast<int>(a->iArcDirection)) != 0);
    return true;
  }
  if (const auto* l = as<emf::EMRSETMITERLIMIT>(record)) {
    *result = played(SetMiterLimit(pb.hdc, miter_limit(*l), nullptr) != FALSE);
    return true;
  }
  if (const auto* c = as<emf::EMRSETCOLORADJUSTMENT>(record)) {
    *result = played(SetColorAdjustment(pb.hdc, &c->ColorAdjustment) != FALSE);
    return true;
  }
  if (as<emf::EMRSETMAPPERFLAGS>(record) || as<emf::EMRSETTEXTJUSTIFICATION>(record)) {
    *result = Played::Done;  // font mapping and justification hints: no effect here
    return true;
  }
  return false;
}

bool play_clip(Playback& pb, const emf::Record& record, Played* result) {
  // Intersect and exclude share this view; the type picks the call. These rectangles go to the DC
  // in logical units, unlike selected regions.
  if (const auto* c = as<emf::EMREXCLUDECLIPRECT>(record)) {
    const RECTL& r = c->rclClip;
    const int done = record.type == emf::EMR_INTERSECTCLIPRECT
                         ? IntersectClipRect(pb.hdc, r.left, r.top, r.right, r.bottom)
                         : ExcludeClipRect(pb.hdc, r.left, r.top, r.right, r.bottom);
    *result = played(done != RGN_ERROR);
    return true;
  }
  if (const auto* o = as<emf::EMROFFSETCLIPRGN>(record)) {
    *result = played(OffsetClipRgn(pb.hdc, o->ptlOffset.x, o->ptlOffset.y) != RGN_ERROR);
    return true;
  }
  // An extended clip-region record without a region view is counted as done.
  if (record.type == emf::EMR_EXTSELECTCLIPRGN) {
    const auto* v = as<emf::RegionView>(record);
    *result = v ? played(select_clip(pb, *v)) : Played::Done;
    return true;
  }
  return false;
}

}  // namespace

// Save and restore are matched by type before the view searches. The order of the chain below
// decides which handler claims a view that several record types share.
bool play_state_record(Playback& pb, const emf::Record& record, Played* result) {
  switch (record.type) {
    case emf::EMR_SAVEDC: *result = played(save(pb)); return true;
    case emf::EMR_RESTOREDC: {
      const auto* r = as<emf::EMRRESTOREDC>(record);
      *result = r ? played(restore(pb, r->iRelative)) : Played::Done;
      return true;
    }
    case emf::EMR_SETMETARGN: *result = Played::Done; return true;
    default: break;
  }
  return play_mode(pb, record, result) || play_mapping(pb, record, result) || play_attribute(pb, record, result) ||
         play_clip(pb, record, result);
}
