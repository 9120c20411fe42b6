// The line and shape calls: each becomes device figures through
// gdi/shape_outline.h and the DC's transform, added to the DC's path
// inside a path bracket, else recorded as a path drawing with the DC's
// pen (lines and outlines) and brush (closed shapes). The *To calls move
// the current position to their last point, inside a bracket or not.
#include <algorithm>
#include <span>
#include <utility>

#include "gdi/dc_private.h"
#include "gdi/emf_recorder.h"
#include "gdi/gdi_draw.h"
#include "gdi/path_record.h"
#include "kernel/errors.h"

namespace {

// This choice becomes record_figures' fill flag: stroke only for lines and arcs, and stroke plus
// fill for closed shapes.
enum class Paint { stroke, stroke_and_fill };

// Builds the figures with `build(context, path)` into the open path
// bracket or a fresh path, then records a fresh path's drawing.
template <class Build>
BOOL draw(HDC hdc, Paint paint, Build build, bool polygon_mode = false) {
  // Inside an open path bracket, the figures go straight into dc->path and nothing is drawn.
  // Otherwise they are built on a local path and recorded only if the build succeeds completely,
  // so a failed shape draws nothing.
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return FALSE;
  const KlShapeContext ctx = shape_context(*dc);
  if (dc->path_state == DeviceContext::PathState::open) return outline_done(build(ctx, &dc->path, dc));
  KlGdiPath figures;
  if (!outline_done(build(ctx, &figures, dc))) return FALSE;
  // Only Polygon and PolyPolygon pass polygon_mode and use the DC's poly_fill_mode. Every other
  // shape fills with ALTERNATE.
  const int mode = polygon_mode ? dc->state.poly_fill_mode : ALTERNATE;
  return record_figures(dc, figures, true, paint == Paint::stroke_and_fill, mode) ? TRUE : FALSE;
}

// Sets ERROR_INVALID_PARAMETER and returns true, so callers can chain the checks with || and
// return FALSE.
bool bad_points(const void* pts) {
  if (pts) return false;
  SetLastError(ERROR_INVALID_PARAMETER);
  return true;
}

// A count of zero passes this check; only a negative count is rejected.
bool bad_count(int count) {
  if (count >= 0) return false;
  SetLastError(ERROR_INVALID_PARAMETER);
  return true;
}

RECT box(int l, int t, int r, int b) { return RECT{l, t, r, b}; }

// A PS_INSIDEFRAME pen wider than a unit draws its bounding-rectangle
// shapes shrunk by half its width, so the stroke stays inside the box (in
// GM_COMPATIBLE the right and bottom edges already move in by one).
RECT inside_frame(const DeviceContext& dc, RECT r) {
  const auto* pen = gdi_lookup_as<PenObject>(dc.state.pen, GdiKind::Pen);
  if (!pen || (pen->style & PS_STYLE_MASK) != PS_INSIDEFRAME || pen->width <= 1) return r;
  // An extended pen gets the inside-frame shrink only when it is geometric; a cosmetic extended
  // pen keeps the box unchanged.
  if (pen->extended && (pen->style & PS_TYPE_MASK) != PS_GEOMETRIC) return r;
  // The width is capped before halving, so that 2 * half at 624 cannot overflow a LONG. For
  // example, a width of 7 gives half = 3.
  const LONG half = static_cast<LONG>(std::min<DWORD>(pen->width, 0x10000000) / 2);
  // The box is normalised first so the shrink moves inward whichever corner order the caller
  // passed; a box that is then too small comes back normalised but not shrunk.
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  // A box no larger than the pen is left as it is. For example, a width of 6 with half = 3 gives 6
  // <= 6, so the box is returned unshrunk.
  if (r.right - r.left <= 2 * half || r.bottom - r.top <= 2 * half) return r;
  // For {0,0,100,50} with width 10 (half = 5), GM_ADVANCED gives {5,5,95,45}, and GM_COMPATIBLE
  // gives {5,5,96,46}.
  const LONG far = dc.state.graphics_mode == GM_COMPATIBLE ? half - 1 : half;
  return RECT{r.left + half, r.top + half, r.right - far, r.bottom - far};
}

template <class T>
std::span<const POINT> span_of(const POINT* pts, T count) {
  // The count is cast to size_t, so callers must reject negative counts first; a negative value
  // would become a huge length.
  return std::span<const POINT>(pts, static_cast<size_t>(count));
}

}  // namespace

extern "C" {

// The call is recorded to the metafile before the DC is looked up. kl_outline_line_to gets a
// pointer to the current position so it can move it to (x, y).
BOOL LineTo(HDC hdc, int x, int y) {
  emf_record_line_to(hdc, x, y);
  return draw(hdc, Paint::stroke, [&](const KlShapeContext& c, KlGdiPath* p, DeviceContext* dc) {
    return kl_outline_line_to(c, POINT{x, y}, &dc->state.current_position, p);
  });
}

// Only a positive count is converted to size_t for the record; validation of the points and count
// happens afterwards.
BOOL Polyline(HDC hdc, const POINT* pts, int count) {
  if (count > 0) emf_record_poly(hdc, emf::EMR_POLYLINE, pts, static_cast<std::size_t>(count));
  if (bad_points(pts) || bad_count(count)) return FALSE;
  return draw(hdc, Paint::stroke, [&](const KlShapeContext& c, KlGdiPath* p, DeviceContext*) {
    return kl_outline_polyline(c, span_of(pts, count), p);
  });
}

// The count is a DWORD and cannot be negative, so only the pointer is checked.
BOOL PolylineTo(HDC hdc, const POINT* pts, DWORD count) {
  emf_record_poly(hdc, emf::EMR_POLYLINETO, pts, count);
  if (bad_points(pts)) return FALSE;
  return draw(hdc, Paint::stroke, [&](const KlShapeContext& c, KlGdiPath* p, DeviceContext* dc) {
    return kl_outline_polyline_to(c, span_of(pts, count), &dc->state.current_position, p);
  });
}

// The polylines are built on a local path and added with a single append that does not move the
// position. A failure in any polyline, or in the append, leaves p untouched. at walks forward
// through pts by each count in turn.
BOOL PolyPolyline(HDC hdc, const POINT* pts, const DWORD* counts, DWORD polylines) {
  emf_record_poly_poly(hdc, emf::EMR_POLYPOLYLINE, pts, counts, polylines);
  if (bad_points(pts) || bad_points(counts)) return FALSE;
  if (polylines == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return draw(hdc, Paint::stroke, [&](const KlShapeContext& c, KlGdiPath* p, DeviceContext*) {
    KlGdiPath lines;
    size_t at = 0;
    for (DWORD i = 0; i < polylines; ++i) {
      const KlOutlineResult r = kl_outline_polyline(c, std::span<const POINT>(pts + at, counts[i]), &lines);
      if (r != KlOutlineResult::ok) return r;
      at += counts[i];
    }
    return p->append(lines, false) ? KlOutlineResult::ok : KlOutlineResult::no_memory;
  });
}

BOOL PolyBezier(HDC hdc, const POINT* pts, DWORD count) {
  emf_record_poly(hdc, emf::EMR_POLYBEZIER, pts, count);
  if (bad_points(pts)) return FALSE;
  return draw(hdc, Paint::stroke, [&](const KlShapeContext& c, KlGdiPath* p, DeviceContext*) {
    return kl_outline_poly_bezier(c, span_of(pts, count), p);
  });
}

BOOL PolyBezierTo(HDC hdc, const POINT* pts, DWORD count) {
  emf_record_poly(hdc, emf::EMR_POLYBEZIERTO, pts, count);
  if (bad_points(pts)) return FALSE;
  return draw(hdc, Paint::stroke, [&](const KlShapeContext& c, KlGdiPath* p, DeviceContext* dc) {
    return kl_outline_poly_bezier_to(c, span_of(pts, count), &dc->state.current_position, p);
  });
}

// The types span has the same length as the points span, so each point is paired with one type
// byte.
BOOL PolyDraw(HDC hdc, const POINT* pts, const BYTE* types, int count) {
  if (bad_points(pts) || bad_points(types) || bad_count(count)) return FALSE;
  return draw(hdc, Paint::stroke, [&](const KlShapeContext& c, KlGdiPath* p, DeviceContext* dc) {
    return kl_outline_poly_draw(c, span_of(pts, count), std::span<const BYTE>(types, static_cast<size_t>(count)),
                                &dc->state.current_position, p);
  });
}

// This is the only single-figure shape that passes polygon_mode, so it fills with the DC's polygon
// fill mode.
BOOL Polygon(HDC hdc, const POINT* pts, int count) {
  if (count > 0) emf_record_poly(hdc, emf::EMR_POLYGON, pts, static_cast<std::size_t>(count));
  if (bad_points(pts) || bad_count(count)) return FALSE;
  return draw(
      hdc, Paint::stroke_and_fill,
      [&](const KlShapeContext& c, KlGdiPath* p, DeviceContext*) { return kl_outline_polygon(c, span_of(pts, count), p); },
      true);
}

// All counts are checked before recording, and total is their sum, which sizes the span of every
// point. For example, counts {3, 4} give a seven-point span.
BOOL PolyPolygon(HDC hdc, const POINT* pts, const INT* counts, int polygons) {
  if (bad_points(pts) || bad_points(counts)) return FALSE;
  if (polygons <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  size_t total = 0;
  for (int i = 0; i < polygons; ++i) {
    if (counts[i] < 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    total += static_cast<size_t>(counts[i]);
  }
  emf_record_poly_polygon(hdc, pts, counts, polygons);
  return draw(
      hdc, Paint::stroke_and_fill,
      [&](const KlShapeContext& c, KlGdiPath* p, DeviceContext*) {
        return kl_outline_poly_polygon(c, span_of(pts, total),
                                       std::span<const INT>(counts, static_cast<size_t>(polygons)), p);
      },
      true);
}

// Rectangle, RoundRect, Ellipse, Chord and Pie pass their box through inside_frame. Arc, ArcTo and
// AngleArc do not.
BOOL Rectangle(HDC hdc, int l, int t, int r, int b) {
  emf_record_box(hdc, emf::EMR_RECTANGLE, l, t, r, b);
  return draw(hdc, Paint::stroke_and_fill, [&](const KlShapeContext& c, KlGdiPath* p, DeviceContext* dc) {
    return kl_outline_rectangle(c, inside_frame(*dc, box(l, t, r, b)), p);
  });
}

BOOL RoundRect(HDC hdc, int l, int t, int r, int b, int w, int h) {
  emf_record_round_rect(hdc, l, t, r, b, w, h);
  return draw(hdc, Paint::stroke_and_fill, [&](const KlShapeContext& c, KlGdiPath* p, DeviceContext* dc) {
    return kl_outline_round_rect(c, inside_frame(*dc, box(l, t, r, b)), w, h, p);
  });
}

BOOL Ellipse(HDC hdc, int l, int t, int r, int b) {
  emf_record_box(hdc, emf::EMR_ELLIPSE, l, t, r, b);
  return draw(hdc, Paint::stroke_and_fill, [&](const KlShapeContext& c, KlGdiPath* p, DeviceContext* dc) {
    return kl_outline_ellipse(c, inside_frame(*dc, box(l, t, r, b)), p);
  });
}

// Arc strokes only and leaves the current position alone. ArcTo takes the same arguments and moves
// the position.
BOOL Arc(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  emf_record_arc(hdc, emf::EMR_ARC, l, t, r, b, xs, ys, xe, ye);
  return draw(hdc, Paint::stroke, [&](const KlShapeContext& c, KlGdiPath* p, DeviceContext*) {
    return kl_outline_arc(c, box(l, t, r, b), POINT{xs, ys}, POINT{xe, ye}, p);
  });
}

BOOL ArcTo(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  emf_record_arc(hdc, emf::EMR_ARCTO, l, t, r, b, xs, ys, xe, ye);
  return draw(hdc, Paint::stroke, [&](const KlShapeContext& c, KlGdiPath* p, DeviceContext* dc) {
    return kl_outline_arc_to(c, box(l, t, r, b), POINT{xs, ys}, POINT{xe, ye}, &dc->state.current_position, p);
  });
}

// A radius above 0x7FFFFFFF is rejected before anything is built, so the radius stays within a
// non-negative int range.
BOOL AngleArc(HDC hdc, int x, int y, DWORD radius, float start, float sweep) {
  if (radius > 0x7FFFFFFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return draw(hdc, Paint::stroke, [&](const KlShapeContext& c, KlGdiPath* p, DeviceContext* dc) {
    return kl_outline_angle_arc(c, POINT{x, y}, radius, start, sweep, &dc->state.current_position, p);
  });
}

BOOL Chord(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  emf_record_arc(hdc, emf::EMR_CHORD, l, t, r, b, xs, ys, xe, ye);
  return draw(hdc, Paint::stroke_and_fill, [&](const KlShapeContext& c, KlGdiPath* p, DeviceContext* dc) {
    return kl_outline_chord(c, inside_frame(*dc, box(l, t, r, b)), POINT{xs, ys}, POINT{xe, ye}, p);
  });
}

BOOL Pie(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  emf_record_arc(hdc, emf::EMR_PIE, l, t, r, b, xs, ys, xe, ye);
  return draw(hdc, Paint::stroke_and_fill, [&](const KlShapeContext& c, KlGdiPath* p, DeviceContext* dc) {
    return kl_outline_pie(c, inside_frame(*dc, box(l, t, r, b)), POINT{xs, ys}, POINT{xe, ye}, p);
  });
}

}  // extern "C"
