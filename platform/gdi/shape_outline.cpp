// Shape outlines: each call lays its figure out in a working space, then
// maps it to device 28.4 and appends it to the caller's path whole. The
// working space is the device itself in GM_COMPATIBLE (with a transform
// that keeps axes, as mapping modes do), so rectangles are ordered and
// moved in by a device pixel and arcs turn as seen there; otherwise it is
// logical space and the transform maps every point, curve control points
// included (an affine map keeps a Bezier a Bezier).
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "gdi/shape_outline.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Either a line or a cubic Bezier, each ending at `p`.
struct Segment {
  bool curve;
  KlPointD c1, c2, p;  // control points unused for a line
};

// A figure in working space: a start and what follows it.
struct Figure {
  KlPointD start;
  std::vector<Segment> segs;

  // The last point reached, or `start` when no segment follows it.
  KlPointD end() const { return segs.empty() ? start : segs.back().p; }
  void line(KlPointD p) { segs.push_back({false, {}, {}, p}); }
};

// Holds the ordered rectangle together with the centre and half-axes of its inscribed ellipse,
// which the arc functions share.
struct Frame {
  bool device;        // working in device pixels
  KlXform to_device;  // working space to device pixels
  double l, t, r, b;  // the ordered bounding rectangle

  double cx() const { return (l + r) / 2; }
  double cy() const { return (t + b) / 2; }
  double a() const { return (r - l) / 2; }
  double b_axis() const { return (b - t) / 2; }
};

bool works_on_device(const KlShapeContext& dc) {
  // Holds only in compatible mode with no rotation or shear terms, where axis-aligned device
  // rectangles stay rectangles.
  return dc.mode == KlGraphicsMode::compatible && dc.xform.eM12 == 0 && dc.xform.eM21 == 0;
}

KlPointD to_working(const KlShapeContext& dc, KlPointD p) {
  return works_on_device(dc) ? kl_xform_apply(dc.xform, p) : p;
}

KlPointD as_point(POINT p) { return {static_cast<double>(p.x), static_cast<double>(p.y)}; }

// The frame of `rect`; false when it has no width or no height.
bool make_frame(const KlShapeContext& dc, const RECT& rect, Frame* f) {
  f->device = works_on_device(dc);
  // In device space the working space already is device pixels, so only the identity remains for
  // emit to apply.
  f->to_device = f->device ? kKlIdentity : dc.xform;
  KlPointD p = to_working(dc, {static_cast<double>(rect.left), static_cast<double>(rect.top)});
  KlPointD q = to_working(dc, {static_cast<double>(rect.right), static_cast<double>(rect.bottom)});
  f->l = std::min(p.x, q.x);
  f->r = std::max(p.x, q.x);
  f->t = std::min(p.y, q.y);
  f->b = std::max(p.y, q.y);
  // The negated comparisons reject NaN as well as zero or inverted sizes.
  if (!(f->r > f->l) || !(f->b > f->t)) return false;
  // Pulls the right and bottom edges in one device pixel. Example: a 0..10 rectangle is outlined
  // from 0 to 9.
  if (dc.mode == KlGraphicsMode::compatible && f->device) {
    f->r -= 1;
    f->b -= 1;
  }
  return true;
}

// The point at angle `theta` of the ellipse centred on (cx, cy) with half
// axes a and b; angles grow counterclockwise with y growing downwards.
KlPointD on_ellipse(double cx, double cy, double a, double b, double theta) {
  // The y coordinate subtracts sin, so positive angles go up the screen.
  return {cx + a * std::cos(theta), cy - b * std::sin(theta)};
}

// Appends `sweep` radians of the ellipse from `theta`, in curves of at
// most a quarter turn.
void add_arc(Figure* fig, double cx, double cy, double a, double b, double theta, double sweep) {
  if (sweep == 0) return;
  // Splits the sweep into pieces of at most a quarter turn. The 1e-9 keeps an exact quarter turn
  // at one piece despite rounding. Example: 2π gives n = 4 and steps of π/2.
  int n = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (kPi / 2) - 1e-9)));
  double step = sweep / n;
  // k = 4/3·tan(step/4) is the Bezier handle factor for a circular arc, about 0.5523 for a quarter
  // turn. d1 and d2 are the derivatives of on_ellipse. A negative step makes k negative, which
  // points the handles along a clockwise sweep.
  double k = 4.0 / 3.0 * std::tan(step / 4);
  for (int i = 0; i < n; ++i) {
    double t1 = theta + step * i, t2 = t1 + step;
    KlPointD p1 = on_ellipse(cx, cy, a, b, t1), p2 = on_ellipse(cx, cy, a, b, t2);
    KlPointD d1{-a * std::sin(t1), -b * std::cos(t1)}, d2{-a * std::sin(t2), -b * std::cos(t2)};
    fig->segs.push_back({true, {p1.x + k * d1.x, p1.y + k * d1.y}, {p2.x - k * d2.x, p2.y - k * d2.y}, p2});
  }
}

// The angle of the ray from the frame's centre through `w` on its
// ellipse (0 for the centre itself).
double angle_of(const Frame& f, KlPointD w) {
  // Scaling each offset by the other half-axis maps the ellipse onto a circle, giving the same
  // angle on_ellipse takes. For example, (cx + a cosθ, cy - b sinθ) returns θ.
  return std::atan2(-(w.y - f.cy()) * f.a(), (w.x - f.cx()) * f.b_axis());
}

// The sweep from `from` to `to` in direction `dir`; a whole turn when
// they coincide and `whole_when_equal`, else none.
double sweep_between(double from, double to, KlArcDirection dir, bool whole_when_equal) {
  // fmod gives a value in (-2π, 2π), and the shift makes it the counterclockwise distance in [0,
  // 2π). Clockwise uses d - 2π. Example: from 0 to π/2 clockwise is -3π/2.
  double d = std::fmod(to - from, 2 * kPi);
  if (d < 0) d += 2 * kPi;
  if (d == 0) return whole_when_equal ? (dir == KlArcDirection::counterclockwise ? 2 * kPi : -2 * kPi) : 0;
  return dir == KlArcDirection::counterclockwise ? d : d - 2 * kPi;
}

// The same closed figure traced the other way round from the same start.
Figure reversed(const Figure& fig) {
  Figure out{fig.start, {}};
  // Each reversed segment ends where the original began and swaps its control points. The original
  // first segment began at start, so the reversed figure still ends at start.
  for (std::size_t i = fig.segs.size(); i-- > 0;) {
    const Segment& s = fig.segs[i];
    KlPointD from = i > 0 ? fig.segs[i - 1].p : fig.start;
    out.segs.push_back({s.curve, s.c2, s.c1, from});
  }
  return out;
}

// Appends `fig` to `frag`, mapped by `xf`; a closed figure loses a last
// line back to its start, which closing draws anyway.
bool emit(Figure fig, const KlXform& xf, bool close, KlGdiPath* frag) {
  // Only a trailing line is dropped. A last curve that ends at start stays, as close_figure would
  // not draw it.
  if (close && !fig.segs.empty() && !fig.segs.back().curve && fig.segs.back().p.x == fig.start.x &&
      fig.segs.back().p.y == fig.start.y)
    fig.segs.pop_back();
  frag->move_to(kl_to_fix(xf, fig.start));
  for (const Segment& s : fig.segs) {
    bool ok = s.curve ? frag->bezier_to(kl_to_fix(xf, s.c1), kl_to_fix(xf, s.c2), kl_to_fix(xf, s.p))
                      : frag->line_to(kl_to_fix(xf, s.p));
    if (!ok) return false;
  }
  if (close) frag->close_figure();
  return true;
}

KlOutlineResult finish(const KlGdiPath& frag, bool moves_position, KlGdiPath* path) {
  // The figure is built in a separate fragment and only then appended, so a failure while building
  // leaves the caller's path untouched.
  return path->append(frag, moves_position) ? KlOutlineResult::ok : KlOutlineResult::no_memory;
}

LONG round_coord(double v) {
  if (std::isnan(v)) return 0;
  // NaN becomes 0, and other values are clamped to the LONG range before the conversion.
  return static_cast<LONG>(std::clamp(std::nearbyint(v), -2147483648.0, 2147483647.0));
}

POINT round_point(KlPointD p) { return {round_coord(p.x), round_coord(p.y)}; }

// A working-space point back in logical units, for the current position.
POINT logical_of(const KlShapeContext& dc, const Frame& f, KlPointD w, POINT fallback) {
  // A logical frame's point is already logical. A device frame needs the inverse transform, and
  // without one the fallback (the old position) stays.
  if (!f.device) return round_point(w);
  KlXform inverse;
  if (!kl_xform_invert(dc.xform, &inverse)) return fallback;
  return round_point(kl_xform_apply(inverse, w));
}

enum class ArcKind { open, to, chord, pie };

KlOutlineResult arc_shape(const KlShapeContext& dc, const RECT& rect, POINT start, POINT end, ArcKind kind,
                          POINT* cp, KlGdiPath* path) {
  Frame f;
  // A rectangle without width or height draws nothing and still reports ok.
  if (!make_frame(dc, rect, &f)) return KlOutlineResult::ok;
  double from = angle_of(f, to_working(dc, as_point(start)));
  double to = angle_of(f, to_working(dc, as_point(end)));
  // Start and end on the same ray give a whole turn.
  double sweep = sweep_between(from, to, dc.direction, true);
  KlPointD first = on_ellipse(f.cx(), f.cy(), f.a(), f.b_axis(), from);
  try {
    Figure fig{first, {}};
    // A pie starts at the centre and a line leads to the arc. An arc-to starts at the current
    // position and a line leads to the arc's first point.
    if (kind == ArcKind::pie) {
      fig.start = {f.cx(), f.cy()};
      fig.line(first);
    } else if (kind == ArcKind::to) {
      fig.start = to_working(dc, as_point(*cp));
      fig.line(first);
    }
    add_arc(&fig, f.cx(), f.cy(), f.a(), f.b_axis(), from, sweep);
    KlGdiPath frag;
    // Closing a chord draws the chord, and closing a pie draws the line back to the centre.
    bool closed = kind == ArcKind::chord || kind == ArcKind::pie;
    if (!emit(fig, f.to_device, closed, &frag)) return KlOutlineResult::no_memory;
    KlOutlineResult result = finish(frag, kind == ArcKind::to, path);
    if (result == KlOutlineResult::ok && kind == ArcKind::to) *cp = logical_of(dc, f, fig.end(), *cp);
    return result;
  } catch (const std::bad_alloc&) {
    return KlOutlineResult::no_memory;
  }
}

// A figure through the given points, in device space.
bool emit_points(const KlShapeContext& dc, std::span<const POINT> points, bool close, KlGdiPath* frag) {
  // Maps every point straight through dc.xform in any mode, with no working frame and no pixel
  // pull-in. Callers pass at least two points.
  frag->move_to(kl_to_fix(dc.xform, as_point(points[0])));
  for (std::size_t i = 1; i < points.size(); ++i)
    if (!frag->line_to(kl_to_fix(dc.xform, as_point(points[i])))) return false;
  if (close) frag->close_figure();
  return true;
}

}  // namespace

KlOutlineResult kl_outline_rectangle(const KlShapeContext& dc, const RECT& rect, KlGdiPath* path) {
  Frame f;
  if (!make_frame(dc, rect, &f)) return KlOutlineResult::ok;
  try {
    // Starts at the top right and goes left, down, right and back up, which is counterclockwise on
    // screen. emit drops the last line.
    Figure fig{{f.r, f.t}, {}};
    fig.line({f.l, f.t});
    fig.line({f.l, f.b});
    fig.line({f.r, f.b});
    fig.line({f.r, f.t});
    if (dc.direction == KlArcDirection::clockwise) fig = reversed(fig);
    KlGdiPath frag;
    if (!emit(fig, f.to_device, true, &frag)) return KlOutlineResult::no_memory;
    return finish(frag, false, path);
  } catch (const std::bad_alloc&) {
    return KlOutlineResult::no_memory;
  }
}

KlOutlineResult kl_outline_round_rect(const KlShapeContext& dc, const RECT& rect, LONG width, LONG height,
                                      KlGdiPath* path) {
  Frame f;
  if (!make_frame(dc, rect, &f)) return KlOutlineResult::ok;
  double w = std::fabs(static_cast<double>(width)), h = std::fabs(static_cast<double>(height));
  // In a device frame the corner sizes are scaled by each axis's scale, then limited to the frame.
  // A zero size falls back to the plain rectangle.
  if (f.device) {
    w *= std::fabs(dc.xform.eM11);
    h *= std::fabs(dc.xform.eM22);
  }
  w = std::min(w, f.r - f.l);
  h = std::min(h, f.b - f.t);
  if (!(w > 0) || !(h > 0)) return kl_outline_rectangle(dc, rect, path);
  double rx = w / 2, ry = h / 2;
  // A straight side exists only when the corner ellipse is shorter than that side. Otherwise the
  // arcs meet directly.
  bool across = f.r - f.l > w, down = f.b - f.t > h;  // straight sides exist
  try {
    Figure fig{{f.r, f.t + ry}, {}};
    add_arc(&fig, f.r - rx, f.t + ry, rx, ry, 0, kPi / 2);
    if (across) fig.line({f.l + rx, f.t});
    add_arc(&fig, f.l + rx, f.t + ry, rx, ry, kPi / 2, kPi / 2);
    if (down) fig.line({f.l, f.b - ry});
    add_arc(&fig, f.l + rx, f.b - ry, rx, ry, kPi, kPi / 2);
    if (across) fig.line({f.r - rx, f.b});
    add_arc(&fig, f.r - rx, f.b - ry, rx, ry, 3 * kPi / 2, kPi / 2);
    // Without vertical sides the last arc's end is set exactly to start, so rounding leaves no
    // gap.
    if (down) fig.line(fig.start);
    else fig.segs.back().p = fig.start;  // exactly closed
    if (dc.direction == KlArcDirection::clockwise) fig = reversed(fig);
    KlGdiPath frag;
    if (!emit(fig, f.to_device, true, &frag)) return KlOutlineResult::no_memory;
    return finish(frag, false, path);
  } catch (const std::bad_alloc&) {
    return KlOutlineResult::no_memory;
  }
}

KlOutlineResult kl_outline_ellipse(const KlShapeContext& dc, const RECT& rect, KlGdiPath* path) {
  Frame f;
  if (!make_frame(dc, rect, &f)) return KlOutlineResult::ok;
  try {
    // Starts at the rightmost point, angle 0. A whole turn gives four quarter curves, the last
    // snapped exactly back to start.
    Figure fig{{f.r, f.cy()}, {}};
    double sweep = dc.direction == KlArcDirection::counterclockwise ? 2 * kPi : -2 * kPi;
    add_arc(&fig, f.cx(), f.cy(), f.a(), f.b_axis(), 0, sweep);
    fig.segs.back().p = fig.start;
    KlGdiPath frag;
    if (!emit(fig, f.to_device, true, &frag)) return KlOutlineResult::no_memory;
    return finish(frag, false, path);
  } catch (const std::bad_alloc&) {
    return KlOutlineResult::no_memory;
  }
}

KlOutlineResult kl_outline_arc(const KlShapeContext& dc, const RECT& rect, POINT start, POINT end,
                               KlGdiPath* path) {
  return arc_shape(dc, rect, start, end, ArcKind::open, nullptr, path);
}

KlOutlineResult kl_outline_arc_to(const KlShapeContext& dc, const RECT& rect, POINT start, POINT end, POINT* cp,
                                  KlGdiPath* path) {
  return arc_shape(dc, rect, start, end, ArcKind::to, cp, path);
}

KlOutlineResult kl_outline_chord(const KlShapeContext& dc, const RECT& rect, POINT start, POINT end,
                                 KlGdiPath* path) {
  return arc_shape(dc, rect, start, end, ArcKind::chord, nullptr, path);
}

KlOutlineResult kl_outline_pie(const KlShapeContext& dc, const RECT& rect, POINT start, POINT end,
                               KlGdiPath* path) {
  return arc_shape(dc, rect, start, end, ArcKind::pie, nullptr, path);
}

KlOutlineResult kl_outline_angle_arc(const KlShapeContext& dc, POINT centre, DWORD radius, double start_degrees,
                                     double sweep_degrees, POINT* cp, KlGdiPath* path) {
  if (!std::isfinite(start_degrees) || !std::isfinite(sweep_degrees)) return KlOutlineResult::invalid;
  double r = radius;
  // The circle is laid out in logical units, so the end points are found there before any mapping.
  double alpha = start_degrees * kPi / 180, omega = (start_degrees + sweep_degrees) * kPi / 180;
  KlPointD c = as_point(centre);
  KlPointD first_l{c.x + r * std::cos(alpha), c.y - r * std::sin(alpha)};
  KlPointD last_l{c.x + r * std::cos(omega), c.y - r * std::sin(omega)};
  Frame f;
  f.device = works_on_device(dc);
  f.to_device = f.device ? kKlIdentity : dc.xform;
  KlPointD wc = to_working(dc, c);
  // In a device frame the half-axes are scaled per axis, so a logical circle becomes an ellipse
  // when the axes scale differently.
  double ax = f.device ? r * std::fabs(dc.xform.eM11) : r, by = f.device ? r * std::fabs(dc.xform.eM22) : r;
  f.l = wc.x - ax;
  f.r = wc.x + ax;
  f.t = wc.y - by;
  f.b = wc.y + by;
  // The direction comes from the sign of the sweep, not from dc.direction.
  KlArcDirection dir = sweep_degrees >= 0 ? KlArcDirection::counterclockwise : KlArcDirection::clockwise;
  double from = angle_of(f, to_working(dc, first_l));
  // A sweep of 360 degrees or more is a whole turn. Otherwise equal angles give no arc. Example: a
  // start of 0 and a sweep of 90 give π/2.
  double sweep = std::fabs(sweep_degrees) >= 360
                     ? (dir == KlArcDirection::counterclockwise ? 2 * kPi : -2 * kPi)
                     : sweep_between(from, angle_of(f, to_working(dc, last_l)), dir, false);
  try {
    // A line always leads from the current position to the arc's start. With radius 0 only that
    // line is drawn.
    Figure fig{to_working(dc, as_point(*cp)), {}};
    fig.line(to_working(dc, first_l));
    if (r > 0) add_arc(&fig, wc.x, wc.y, ax, by, from, sweep);
    KlGdiPath frag;
    if (!emit(fig, f.to_device, false, &frag)) return KlOutlineResult::no_memory;
    KlOutlineResult result = finish(frag, true, path);
    // The new position is the logical end point rounded, not mapped back from the curve.
    if (result == KlOutlineResult::ok) *cp = round_point(last_l);
    return result;
  } catch (const std::bad_alloc&) {
    return KlOutlineResult::no_memory;
  }
}

KlOutlineResult kl_outline_poly_bezier(const KlShapeContext& dc, std::span<const POINT> points, KlGdiPath* path) {
  // Needs one start point and then three points for each curve.
  if (points.empty() || points.size() % 3 != 1) return KlOutlineResult::invalid;
  try {
    KlGdiPath frag;
    frag.move_to(kl_to_fix(dc.xform, as_point(points[0])));
    for (std::size_t i = 1; i < points.size(); i += 3)
      if (!frag.bezier_to(kl_to_fix(dc.xform, as_point(points[i])), kl_to_fix(dc.xform, as_point(points[i + 1])),
                          kl_to_fix(dc.xform, as_point(points[i + 2]))))
        return KlOutlineResult::no_memory;
    return finish(frag, false, path);
  } catch (const std::bad_alloc&) {
    return KlOutlineResult::no_memory;
  }
}

KlOutlineResult kl_outline_poly_bezier_to(const KlShapeContext& dc, std::span<const POINT> points, POINT* cp,
                                          KlGdiPath* path) {
  // Zero points is allowed and leaves only a move, with the position unchanged.
  if (points.size() % 3 != 0) return KlOutlineResult::invalid;
  try {
    KlGdiPath frag;
    frag.move_to(kl_to_fix(dc.xform, as_point(*cp)));
    for (std::size_t i = 0; i < points.size(); i += 3)
      if (!frag.bezier_to(kl_to_fix(dc.xform, as_point(points[i])), kl_to_fix(dc.xform, as_point(points[i + 1])),
                          kl_to_fix(dc.xform, as_point(points[i + 2]))))
        return KlOutlineResult::no_memory;
    KlOutlineResult result = finish(frag, true, path);
    if (result == KlOutlineResult::ok && !points.empty()) *cp = points.back();
    return result;
  } catch (const std::bad_alloc&) {
    return KlOutlineResult::no_memory;
  }
}

KlOutlineResult kl_outline_polyline(const KlShapeContext& dc, std::span<const POINT> points, KlGdiPath* path) {
  if (points.size() < 2) return KlOutlineResult::invalid;
  try {
    KlGdiPath frag;
    if (!emit_points(dc, points, false, &frag)) return KlOutlineResult::no_memory;
    return finish(frag, false, path);
  } catch (const std::bad_alloc&) {
    return KlOutlineResult::no_memory;
  }
}

KlOutlineResult kl_outline_polyline_to(const KlShapeContext& dc, std::span<const POINT> points, POINT* cp,
                                       KlGdiPath* path) {
  // An empty list leaves only a move, and the position is unchanged.
  try {
    KlGdiPath frag;
    frag.move_to(kl_to_fix(dc.xform, as_point(*cp)));
    for (POINT p : points)
      if (!frag.line_to(kl_to_fix(dc.xform, as_point(p)))) return KlOutlineResult::no_memory;
    KlOutlineResult result = finish(frag, true, path);
    if (result == KlOutlineResult::ok && !points.empty()) *cp = points.back();
    return result;
  } catch (const std::bad_alloc&) {
    return KlOutlineResult::no_memory;
  }
}

KlOutlineResult kl_outline_line_to(const KlShapeContext& dc, POINT to, POINT* cp, KlGdiPath* path) {
  return kl_outline_polyline_to(dc, std::span<const POINT>(&to, 1), cp, path);
}

KlOutlineResult kl_outline_polygon(const KlShapeContext& dc, std::span<const POINT> points, KlGdiPath* path) {
  if (points.size() < 2) return KlOutlineResult::invalid;
  try {
    KlGdiPath frag;
    if (!emit_points(dc, points, true, &frag)) return KlOutlineResult::no_memory;
    return finish(frag, false, path);
  } catch (const std::bad_alloc&) {
    return KlOutlineResult::no_memory;
  }
}

KlOutlineResult kl_outline_poly_polygon(const KlShapeContext& dc, std::span<const POINT> points,
                                        std::span<const INT> counts, KlGdiPath* path) {
  if (counts.empty()) return KlOutlineResult::invalid;
  std::size_t total = 0;
  for (INT n : counts) {
    // Each count must be at least 2 and fit the points left over. `total` never exceeds
    // points.size(), so the subtraction cannot wrap.
    if (n < 2 || static_cast<std::size_t>(n) > points.size() - total) return KlOutlineResult::invalid;
    total += static_cast<std::size_t>(n);
  }
  try {
    KlGdiPath frag;
    std::size_t at = 0;
    for (INT n : counts) {
      if (!emit_points(dc, points.subspan(at, static_cast<std::size_t>(n)), true, &frag))
        return KlOutlineResult::no_memory;
      at += static_cast<std::size_t>(n);
    }
    return finish(frag, false, path);
  } catch (const std::bad_alloc&) {
    return KlOutlineResult::no_memory;
  }
}

namespace {

bool poly_draw_types_valid(std::span<const BYTE> types) {
  for (std::size_t i = 0; i < types.size(); ++i) {
    // A move may not carry the close flag. A Bezier must be a whole triple in which only the third
    // type may carry the close flag.
    BYTE kind = types[i] & ~KlGdiPath::kCloseFigure;
    if (types[i] == KlGdiPath::kMoveTo || kind == KlGdiPath::kLineTo) continue;
    if (kind != KlGdiPath::kBezierTo || i + 2 >= types.size() || types[i] != KlGdiPath::kBezierTo ||
        types[i + 1] != KlGdiPath::kBezierTo || (types[i + 2] & ~KlGdiPath::kCloseFigure) != KlGdiPath::kBezierTo)
      return false;
    i += 2;
  }
  return true;
}

}  // namespace

KlOutlineResult kl_outline_poly_draw(const KlShapeContext& dc, std::span<const POINT> points,
                                     std::span<const BYTE> types, POINT* cp, KlGdiPath* path) {
  if (points.size() != types.size() || !poly_draw_types_valid(types)) return KlOutlineResult::invalid;
  try {
    KlGdiPath frag;
    // The figure start begins at the current position, so a close before any move returns there.
    POINT at = *cp, figure_start = *cp;
    frag.move_to(kl_to_fix(dc.xform, as_point(at)));
    for (std::size_t i = 0; i < points.size(); ++i) {
      BYTE kind = types[i] & ~KlGdiPath::kCloseFigure;
      bool ok = true;
      if (types[i] == KlGdiPath::kMoveTo) {
        frag.move_to(kl_to_fix(dc.xform, as_point(points[i])));
        figure_start = points[i];
      } else if (kind == KlGdiPath::kLineTo) {
        ok = frag.line_to(kl_to_fix(dc.xform, as_point(points[i])));
      } else {
        ok = frag.bezier_to(kl_to_fix(dc.xform, as_point(points[i])),
                            kl_to_fix(dc.xform, as_point(points[i + 1])),
                            kl_to_fix(dc.xform, as_point(points[i + 2])));
        // `i` then indexes the curve's end point, whose type carries the close flag.
        i += 2;
      }
      if (!ok) return KlOutlineResult::no_memory;
      at = points[i];
      // Closing draws back to the figure start, then moves there, so the next segment and the
      // final position begin at it.
      if (types[i] != KlGdiPath::kMoveTo && (types[i] & KlGdiPath::kCloseFigure)) {
        frag.close_figure();
        frag.move_to(kl_to_fix(dc.xform, as_point(figure_start)));
        at = figure_start;
      }
    }
    KlOutlineResult result = finish(frag, true, path);
    if (result == KlOutlineResult::ok) *cp = at;
    return result;
  } catch (const std::bad_alloc&) {
    return KlOutlineResult::no_memory;
  }
}
