// Playing a metafile's drawing records through gdi_draw.h: lines, poly
// shapes (32- and 16-bit points), shapes, arcs, pixels, path brackets and
// region painting. Regions painted by a record are in logical units, as
// FillRgn takes them.
#include <cstring>
#include <vector>

#include "gdi/gdi_draw.h"
#include "gdi/metafile_playback.h"
#include "kernel/errors.h"

namespace {

// Returns null when the record's parsed view holds some other type, so each branch below is chosen
// by the shape of the parsed record and then, where several record types share one view, by the
// type number.
template <class T>
const T* as(const emf::Record& r) {
  return std::get_if<T>(&r.view);
}

// Coordinates beyond 27 bits are refused, as Windows' GDI refuses them;
// the drawing code is not asked to walk curves and dashes that long.
constexpr LONG kMaxCoordinate = 1 << 27;

bool in_range(LONG v) { return v >= -kMaxCoordinate && v <= kMaxCoordinate; }

// Each point is checked on both axes; an empty list passes, so the GDI call alone decides what to
// do with zero points.
bool points_in_range(const std::vector<POINT>& pts) {
  for (const POINT& p : pts)
    if (!in_range(p.x) || !in_range(p.y)) return false;
  return true;
}

// Sets the last error and returns false, so a caller can write "return refuse()" and the failure
// reaches played() like any failed GDI call.
bool refuse() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}

// One view serves both the 32-bit and 16-bit records: p[i] yields a POINTL either way, and each
// one is copied into the POINT array that the drawing calls take.
std::vector<POINT> points_of(const emf::Points& p) {
  std::vector<POINT> out(p.size());
  for (DWORD i = 0; i < p.size(); ++i) {
    const POINTL q = p[i];
    out[i] = POINT{q.x, q.y};
  }
  return out;
}

// The 16-bit and 32-bit record types share each case, and any other type reaching here, such as
// the PolylineTo records, falls to the default. n is counted from the decoded points, not from a
// count field in the record.
bool poly(Playback& pb, DWORD type, const emf::PolyView& v) {
  const std::vector<POINT> p = points_of(v.points);
  if (!points_in_range(p)) return refuse();
  const DWORD n = static_cast<DWORD>(p.size());
  switch (type) {
    case emf::EMR_POLYBEZIER:
    case emf::EMR_POLYBEZIER16: return PolyBezier(pb.hdc, p.data(), n) != FALSE;
    case emf::EMR_POLYGON:
    case emf::EMR_POLYGON16: return Polygon(pb.hdc, p.data(), static_cast<int>(n)) != FALSE;
    case emf::EMR_POLYLINE:
    case emf::EMR_POLYLINE16: return Polyline(pb.hdc, p.data(), static_cast<int>(n)) != FALSE;
    case emf::EMR_POLYBEZIERTO:
    case emf::EMR_POLYBEZIERTO16: return PolyBezierTo(pb.hdc, p.data(), n) != FALSE;
    default: return PolylineTo(pb.hdc, p.data(), n) != FALSE;
  }
}

// PolyPolyline takes DWORD counts and PolyPolygon takes int counts, so each path builds its own
// vector from v.count(i). Any type other than the two polyline records is drawn as polygons. For
// example, nPolys 2 with counts 3 and 4 uses 7 points from p.
bool poly_poly(Playback& pb, DWORD type, const emf::PolyPolyView& v) {
  const std::vector<POINT> p = points_of(v.points);
  if (!points_in_range(p)) return refuse();
  const DWORD n = v.poly.nPolys;
  if (type == emf::EMR_POLYPOLYLINE || type == emf::EMR_POLYPOLYLINE16) {
    std::vector<DWORD> counts(n);
    for (DWORD i = 0; i < n; ++i) counts[i] = v.count(i);
    return PolyPolyline(pb.hdc, p.data(), counts.data(), n) != FALSE;
  }
  std::vector<INT> counts(n);
  for (DWORD i = 0; i < n; ++i) counts[i] = static_cast<INT>(v.count(i));
  return PolyPolygon(pb.hdc, p.data(), counts.data(), static_cast<int>(n)) != FALSE;
}

// The point types are copied into a contiguous byte vector, and the count passed is the number of
// decoded points, which is also the length of that vector.
bool poly_draw(Playback& pb, const emf::PolyDrawView& v) {
  const std::vector<POINT> p = points_of(v.points);
  if (!points_in_range(p)) return refuse();
  std::vector<BYTE> types(v.types.begin(), v.types.end());
  return PolyDraw(pb.hdc, p.data(), types.data(), static_cast<int>(p.size())) != FALSE;
}

// A box passes only when all four edges are within range.
bool box_in_range(const RECTL& b) { return in_range(b.left) && in_range(b.top) && in_range(b.right) && in_range(b.bottom); }

// The ellipse and rectangle records share this view; any type other than EMR_ELLIPSE is drawn as a
// rectangle.
bool shape(Playback& pb, DWORD type, const emf::EMRELLIPSE& r) {
  const RECTL& b = r.rclBox;
  if (!box_in_range(b)) return refuse();
  return (type == emf::EMR_ELLIPSE ? Ellipse(pb.hdc, b.left, b.top, b.right, b.bottom)
                                   : Rectangle(pb.hdc, b.left, b.top, b.right, b.bottom)) != FALSE;
}

// The box and both radial points are range-checked before any call. Any type other than arc,
// arc-to and chord is drawn as a pie.
bool arc(Playback& pb, DWORD type, const emf::EMRARC& r) {
  const RECTL& b = r.rclBox;
  const POINTL& s = r.ptlStart;
  const POINTL& e = r.ptlEnd;
  if (!box_in_range(b) || !in_range(s.x) || !in_range(s.y) || !in_range(e.x) || !in_range(e.y)) return refuse();
  switch (type) {
    case emf::EMR_ARC: return Arc(pb.hdc, b.left, b.top, b.right, b.bottom, s.x, s.y, e.x, e.y) != FALSE;
    case emf::EMR_ARCTO: return ArcTo(pb.hdc, b.left, b.top, b.right, b.bottom, s.x, s.y, e.x, e.y) != FALSE;
    case emf::EMR_CHORD: return Chord(pb.hdc, b.left, b.top, b.right, b.bottom, s.x, s.y, e.x, e.y) != FALSE;
    default: return Pie(pb.hdc, b.left, b.top, b.right, b.bottom, s.x, s.y, e.x, e.y) != FALSE;
  }
}

// Only the nine path record types listed in play_draw_record reach this function; the default case
// is the stroke-and-fill record.
bool path(Playback& pb, DWORD type) {
  switch (type) {
    case emf::EMR_BEGINPATH: return BeginPath(pb.hdc) != FALSE;
    case emf::EMR_ENDPATH: return EndPath(pb.hdc) != FALSE;
    case emf::EMR_CLOSEFIGURE: return CloseFigure(pb.hdc) != FALSE;
    case emf::EMR_FLATTENPATH: return FlattenPath(pb.hdc) != FALSE;
    case emf::EMR_WIDENPATH: return WidenPath(pb.hdc) != FALSE;
    case emf::EMR_ABORTPATH: return AbortPath(pb.hdc) != FALSE;
    case emf::EMR_FILLPATH: return FillPath(pb.hdc) != FALSE;
    case emf::EMR_STROKEPATH: return StrokePath(pb.hdc) != FALSE;
    default: return StrokeAndFillPath(pb.hdc) != FALSE;
  }
}

// The record's region, in logical units; null with the last error.
HRGN logical_region(const emf::Region& region) {
  // The header is followed by the record's rectangle bytes, copied as they stand. The DWORD buffer
  // is rounded down and then given one more word, so it is at least as long as bytes and aligned
  // for RGNDATA.
  const std::size_t bytes = sizeof(RGNDATAHEADER) + region.rects.size();
  std::vector<DWORD> buffer(bytes / 4 + 1, 0);
  auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
  std::memcpy(&data->rdh, &region.header, sizeof(RGNDATAHEADER));
  // The header's size field is overwritten with the true header size, whatever the record stored
  // there, before ExtCreateRegion reads it.
  data->rdh.dwSize = sizeof(RGNDATAHEADER);
  if (!region.rects.empty())
    std::memcpy(reinterpret_cast<BYTE*>(buffer.data()) + sizeof(RGNDATAHEADER), region.rects.data(),
                region.rects.size());
  // With no transform, the rectangles are taken in the units they carry, which here are logical
  // units.
  return ExtCreateRegion(nullptr, static_cast<DWORD>(bytes), data);
}

// An index with the stock bit set names a stock object. A table index past the end gives a null
// brush, and the fill or frame call then decides the outcome.
HBRUSH brush_at(Playback& pb, DWORD index) {
  if (index & emf::ENHMETA_STOCK_OBJECT)
    return static_cast<HBRUSH>(GetStockObject(static_cast<int>(index & ~emf::ENHMETA_STOCK_OBJECT)));
  return index < pb.object_count ? static_cast<HBRUSH>(pb.objects[index]) : nullptr;
}

// The region is created for this one call and deleted afterwards, whether or not painting worked.
// Any type other than fill, frame and invert is painted with the DC's current brush.
bool paint_region(Playback& pb, DWORD type, const emf::RegionView& v) {
  HRGN rgn = logical_region(v.region);
  if (!rgn) return false;
  BOOL done = FALSE;
  switch (type) {
    case emf::EMR_FILLRGN: done = FillRgn(pb.hdc, rgn, brush_at(pb, v.brush)); break;
    case emf::EMR_FRAMERGN:
      done = FrameRgn(pb.hdc, rgn, brush_at(pb, v.brush), v.stroke.cx, v.stroke.cy);
      break;
    case emf::EMR_INVERTRGN: done = InvertRgn(pb.hdc, rgn); break;
    default: done = PaintRgn(pb.hdc, rgn); break;
  }
  // The error from the paint call is kept across DeleteObject, so cleanup cannot replace the
  // reason for a failure.
  const DWORD error = GetLastError();
  DeleteObject(rgn);
  SetLastError(error);
  return done != FALSE;
}

// Returns false when the record matches none of these views, which ends the search in
// play_draw_record.
bool fixed_shape(Playback& pb, const emf::Record& record, Played* result) {
  const DWORD t = record.type;
  if (const auto* r = as<emf::EMRELLIPSE>(record)) {
    *result = played(shape(pb, t, *r));
    return true;
  }
  if (const auto* r = as<emf::EMRROUNDRECT>(record)) {
    const RECTL& b = r->rclBox;
    if (!box_in_range(b) || !in_range(r->szlCorner.cx) || !in_range(r->szlCorner.cy)) {
      *result = played(refuse());
      return true;
    }
    *result = played(RoundRect(pb.hdc, b.left, b.top, b.right, b.bottom, r->szlCorner.cx, r->szlCorner.cy) != FALSE);
    return true;
  }
  if (const auto* r = as<emf::EMRARC>(record)) {
    *result = played(arc(pb, t, *r));
    return true;
  }
  if (const auto* r = as<emf::EMRANGLEARC>(record)) {
    // The radius is unsigned, so it is compared against the limit as a DWORD; any radius up to
    // 2^27 passes.
    if (!in_range(r->ptlCenter.x) || !in_range(r->ptlCenter.y) || r->nRadius > static_cast<DWORD>(kMaxCoordinate)) {
      *result = played(refuse());
      return true;
    }
    *result = played(AngleArc(pb.hdc, r->ptlCenter.x, r->ptlCenter.y, r->nRadius, r->eStartAngle, r->eSweepAngle) !=
                     FALSE);
    return true;
  }
  // Move-to and line-to records share this view; only the line-to type is drawn here, and a
  // move-to record falls through to the state records.
  if (const auto* r = as<emf::EMRMOVETOEX>(record); r && t == emf::EMR_LINETO) {
    if (!in_range(r->ptl.x) || !in_range(r->ptl.y)) {
      *result = played(refuse());
      return true;
    }
    *result = played(LineTo(pb.hdc, r->ptl.x, r->ptl.y) != FALSE);
    return true;
  }
  // SetPixel reports failure as CLR_INVALID rather than as zero.
  if (const auto* r = as<emf::EMRSETPIXELV>(record)) {
    *result = played(SetPixel(pb.hdc, r->ptlPixel.x, r->ptlPixel.y, r->crColor) != CLR_INVALID);
    return true;
  }
  if (as<emf::EMREXTFLOODFILL>(record)) {
    playback_note(pb, record, "flood fills read the device's pixels, which a printer cannot give: skipped");
    *result = Played::Done;
    return true;
  }
  return false;
}

}  // namespace

// The polygon, poly-polygon and poly-draw views are tried first, then path and region types by
// number, then gradients, and finally the fixed shapes. A false return tells the caller that this
// record is not a drawing record.
bool play_draw_record(Playback& pb, const emf::Record& record, Played* result) {
  const DWORD t = record.type;
  if (const auto* v = as<emf::PolyView>(record)) {
    *result = played(poly(pb, t, *v));
    return true;
  }
  if (const auto* v = as<emf::PolyPolyView>(record)) {
    *result = played(poly_poly(pb, t, *v));
    return true;
  }
  if (const auto* v = as<emf::PolyDrawView>(record)) {
    *result = played(poly_draw(pb, *v));
    return true;
  }
  if (t == emf::EMR_BEGINPATH || t == emf::EMR_ENDPATH || t == emf::EMR_CLOSEFIGURE || t == emf::EMR_FLATTENPATH ||
      t == emf::EMR_WIDENPATH || t == emf::EMR_ABORTPATH || t == emf::EMR_FILLPATH || t == emf::EMR_STROKEPATH ||
      t == emf::EMR_STROKEANDFILLPATH) {
    *result = played(path(pb, t));
    return true;
  }
  // A region record whose region view is absent is counted as done, without drawing.
  if (t == emf::EMR_FILLRGN || t == emf::EMR_FRAMERGN || t == emf::EMR_INVERTRGN || t == emf::EMR_PAINTRGN) {
    const auto* v = as<emf::RegionView>(record);
    *result = v ? played(paint_region(pb, t, *v)) : Played::Done;
    return true;
  }
  if (const auto* g = as<emf::GradientView>(record)) {
    (void)g;
    playback_note(pb, record, "gradient fills are not drawn on this device: skipped");
    *result = Played::Done;
    return true;
  }
  return fixed_shape(pb, record, result);
}
