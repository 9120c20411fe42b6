// The figures GDI draws for each shape call, appended to a path in device
// 28.4 (gdi/gdi_path.h): inside a path bracket the DC's path itself,
// otherwise a fresh path to stroke and fill. Pens, brushes, the current
// position's home in the DC and the checks of the calls' own arguments
// that are not about geometry belong to the callers in platform/gdi.
//
// Rules kept here:
// - Bounding-rectangle shapes (Rectangle, RoundRect, Ellipse, Arc, ArcTo,
//   Chord, Pie) take their corners in either order. In GM_COMPATIBLE the
//   rectangle is ordered on the device and its right and bottom edges move
//   in by one device pixel, so a fill without a pen leaves out the last
//   column and row; in GM_ADVANCED the rectangle is ordered in logical
//   units and kept whole. A rectangle without width or height draws
//   nothing.
// - Arc direction: AD_COUNTERCLOCKWISE (the default) goes counterclockwise
//   as seen with y growing downwards; in GM_COMPATIBLE as seen on the
//   device, in GM_ADVANCED in logical units (a transform that mirrors
//   turns it round on the device). Angles start at the positive x axis.
// - Arc endpoints: the ellipse's points on the rays from its centre
//   through the two given points; when they coincide, the whole ellipse.
// - Closed shapes start at the right: Rectangle at the top right corner,
//   Ellipse at the middle of the right side, RoundRect where the top right
//   corner's curve meets the right side; they go round in the arc
//   direction. Curves are cubic Beziers of at most a quarter turn each, so
//   an ellipse is four.
// - The *To calls (ArcTo, AngleArc, PolyBezierTo, PolylineTo, PolyDraw,
//   LineTo) continue from the current position `*cp` (logical) and set it
//   to their last point; the others leave it alone.
#pragma once

#include <span>

#include "gdi/gdi_path.h"
#include "kernel/windef.h"

// Values of AD_COUNTERCLOCKWISE and AD_CLOCKWISE.
enum class KlArcDirection : int { counterclockwise = 1, clockwise = 2 };
// Values of GM_COMPATIBLE and GM_ADVANCED.
enum class KlGraphicsMode : int { compatible = 1, advanced = 2 };

// The state of the DC the shapes depend on.
struct KlShapeContext {
  KlXform xform;  // logical to device
  KlGraphicsMode mode;
  KlArcDirection direction;
};

enum class KlOutlineResult : int {
  ok,
  invalid,    // ERROR_INVALID_PARAMETER: counts or point types the call refuses
  no_memory,  // ERROR_NOT_ENOUGH_MEMORY, or past the path's limits
};

// On any result but ok the path and *cp are unchanged.
KlOutlineResult kl_outline_rectangle(const KlShapeContext& dc, const RECT& rect, KlGdiPath* path);
KlOutlineResult kl_outline_round_rect(const KlShapeContext& dc, const RECT& rect, LONG width, LONG height,
                                      KlGdiPath* path);
KlOutlineResult kl_outline_ellipse(const KlShapeContext& dc, const RECT& rect, KlGdiPath* path);
// Arc: the curve alone, an open figure.
KlOutlineResult kl_outline_arc(const KlShapeContext& dc, const RECT& rect, POINT start, POINT end,
                               KlGdiPath* path);
// ArcTo: a line from *cp to the curve's start, the curve, *cp at its end.
KlOutlineResult kl_outline_arc_to(const KlShapeContext& dc, const RECT& rect, POINT start, POINT end,
                                  POINT* cp, KlGdiPath* path);
// Chord: the curve closed by the line between its ends.
KlOutlineResult kl_outline_chord(const KlShapeContext& dc, const RECT& rect, POINT start, POINT end,
                                 KlGdiPath* path);
// Pie: from the centre to the curve's start, the curve, closed back to
// the centre.
KlOutlineResult kl_outline_pie(const KlShapeContext& dc, const RECT& rect, POINT start, POINT end,
                               KlGdiPath* path);
// AngleArc: a line from *cp to the circle's point at `start_degrees`,
// then `sweep_degrees` along it (positive counterclockwise, whatever the
// arc direction; a sweep of 360 or more goes round once), *cp at the end.
// The circle is not moved in by GM_COMPATIBLE's pixel.
KlOutlineResult kl_outline_angle_arc(const KlShapeContext& dc, POINT centre, DWORD radius, double start_degrees,
                                     double sweep_degrees, POINT* cp, KlGdiPath* path);
// PolyBezier: 1 + 3n points, the first the start (else invalid).
KlOutlineResult kl_outline_poly_bezier(const KlShapeContext& dc, std::span<const POINT> points, KlGdiPath* path);
// PolyBezierTo: 3n points from *cp (else invalid).
KlOutlineResult kl_outline_poly_bezier_to(const KlShapeContext& dc, std::span<const POINT> points, POINT* cp,
                                          KlGdiPath* path);
// Polyline: at least 2 points, an open figure.
KlOutlineResult kl_outline_polyline(const KlShapeContext& dc, std::span<const POINT> points, KlGdiPath* path);
// PolylineTo and LineTo: lines from *cp.
KlOutlineResult kl_outline_polyline_to(const KlShapeContext& dc, std::span<const POINT> points, POINT* cp,
                                       KlGdiPath* path);
KlOutlineResult kl_outline_line_to(const KlShapeContext& dc, POINT to, POINT* cp, KlGdiPath* path);
// Polygon: at least 2 points, one closed figure.
KlOutlineResult kl_outline_polygon(const KlShapeContext& dc, std::span<const POINT> points, KlGdiPath* path);
// PolyPolygon: one closed figure per count, each of at least 2 points,
// taken in turn from `points`; at least one figure.
KlOutlineResult kl_outline_poly_polygon(const KlShapeContext& dc, std::span<const POINT> points,
                                        std::span<const INT> counts, KlGdiPath* path);
// PolyDraw: `types` (PT_MOVETO, PT_LINETO, PT_BEZIERTO in threes, the
// last two optionally with PT_CLOSEFIGURE) say what each point is; any
// other type or an incomplete Bezier is invalid and draws nothing. A
// closed figure's next line starts at the figure's start, where *cp also
// goes; else *cp ends at the last point.
KlOutlineResult kl_outline_poly_draw(const KlShapeContext& dc, std::span<const POINT> points,
                                     std::span<const BYTE> types, POINT* cp, KlGdiPath* path);
