// GDI's path: building figures point by point, flattening curves and
// filling figures into a region. Every change is made whole or not at all:
// a failed growth puts the lists back to their old length.
#include <algorithm>
#include <cmath>
#include <new>

#include "gdi/gdi_path.h"

namespace {

bool same(KlFixPoint a, KlFixPoint b) { return a.x == b.x && a.y == b.y; }

// Logical values become 28.4 fixed point: times 16, rounded to nearest and clamped to ±kFixLimit,
// so 2.53 gives 40 and an infinity lands on the limit; NaN gives 0.
LONG to_fix_coord(double v) {
  if (std::isnan(v)) return 0;
  double fix = std::nearbyint(v * 16);
  return static_cast<LONG>(std::clamp(fix, -static_cast<double>(KlRegion::kFixLimit), static_cast<double>(KlRegion::kFixLimit)));
}

struct PointF {
  double x, y;
};

PointF mid(PointF a, PointF b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// Distance from `p` to the segment from `a` to `b`.
double distance_to_segment(PointF p, PointF a, PointF b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double len2 = dx * dx + dy * dy;
  // t is the projection of p onto the line, clamped to the segment's ends; a zero-length segment
  // measures from a.
  double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Appends the end points of lines within `tolerance` (28.4 units) of the
// curve p0..p3, p0 excluded. The curve lies inside its control polygon,
// so once both control points are that close to the chord, so is the
// curve. Depth bounds the work: at most 2^16 lines for a curve.
void flatten_curve(PointF p0, PointF p1, PointF p2, PointF p3, double tolerance, int depth,
                   std::vector<PointF>* out) {
  if (depth >= 16 ||
      std::max(distance_to_segment(p1, p0, p3), distance_to_segment(p2, p0, p3)) <= tolerance) {
    out->push_back(p3);
    return;
  }
  // Splits the curve at its parameter 1/2 by repeated midpoints; m lies on the curve and ends the
  // first half and starts the second.
  PointF a = mid(p0, p1), b = mid(p1, p2), c = mid(p2, p3);
  PointF d = mid(a, b), e = mid(b, c);
  PointF m = mid(d, e);
  flatten_curve(p0, a, d, m, tolerance, depth + 1, out);
  flatten_curve(m, e, c, p3, tolerance, depth + 1, out);
}

PointF as_float(KlFixPoint p) { return {static_cast<double>(p.x), static_cast<double>(p.y)}; }

}  // namespace

// Row-vector order: x' = x·eM11 + y·eM21 + eDx, y' = x·eM12 + y·eM22 + eDy.
KlPointD kl_xform_apply(const KlXform& xf, KlPointD p) {
  return {p.x * xf.eM11 + p.y * xf.eM21 + xf.eDx, p.x * xf.eM12 + p.y * xf.eM22 + xf.eDy};
}

KlFixPoint kl_to_fix(const KlXform& xf, KlPointD p) {
  KlPointD d = kl_xform_apply(xf, p);
  return {to_fix_coord(d.x), to_fix_coord(d.y)};
}

// The linear part is inverted through its determinant, then the old offset is carried through it
// and negated: a scale of 2 with eDx 10 inverts to eM11 0.5 and eDx -5.
bool kl_xform_invert(const KlXform& xf, KlXform* out) {
  double det = xf.eM11 * xf.eM22 - xf.eM12 * xf.eM21;
  if (det == 0 || !std::isfinite(det)) return false;
  KlXform inv{xf.eM22 / det, -xf.eM12 / det, -xf.eM21 / det, xf.eM11 / det, 0, 0};
  inv.eDx = -(xf.eDx * inv.eM11 + xf.eDy * inv.eM21);
  inv.eDy = -(xf.eDx * inv.eM12 + xf.eDy * inv.eM22);
  *out = inv;
  return true;
}

KlPointD kl_fix_to_logical(const KlXform& inverse, KlFixPoint p) {
  return kl_xform_apply(inverse, {p.x / 16.0, p.y / 16.0});
}

bool kl_region_from_rects(std::span<const RECT> rects, const KlXform& xf, KlRegion* out) {
  if (rects.size() > KlRegion::kMaxRects) return false;
  try {
    std::vector<KlFixPoint> corners;
    std::vector<INT> counts;
    for (const RECT& r : rects) {
      if (r.right <= r.left || r.bottom <= r.top) continue;
      // Drawn the same way round, so winding fills their union even when
      // the transform mirrors them all.
      const double l = r.left, t = r.top, rr = r.right, b = r.bottom;
      for (KlPointD p : {KlPointD{l, t}, KlPointD{rr, t}, KlPointD{rr, b}, KlPointD{l, b}})
        corners.push_back(kl_to_fix(xf, p));
      counts.push_back(4);
    }
    return out->set_fix_polygons(corners, counts, KlFillMode::winding);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void KlGdiPath::clear() {
  points_.clear();
  types_.clear();
  pos_ = {0, 0};
  new_figure_ = true;
}

// No point is stored here; start_figure_if_needed writes the move when a segment follows, so
// several moves in a row leave only the last.
void KlGdiPath::move_to(KlFixPoint p) {
  pos_ = p;
  new_figure_ = true;
}

// A segment joins the current figure only when the last point is the current position and no move
// or close came after it; otherwise a new MoveTo is needed.
bool KlGdiPath::figure_open() const {
  return !points_.empty() && !new_figure_ && !(types_.back() & kCloseFigure) && same(points_.back(), pos_);
}

bool KlGdiPath::room_for(std::size_t count) const { return points_.size() + count <= kMaxPoints; }

void KlGdiPath::start_figure_if_needed() {
  if (figure_open()) return;
  points_.push_back(pos_);
  types_.push_back(kMoveTo);
  new_figure_ = false;
}

bool KlGdiPath::line_to(KlFixPoint p) {
  std::size_t size = points_.size();
  bool was_new = new_figure_;
  try {
    // Room for the MoveTo that may open a figure plus the line's own point; a curve asks for 4, a
    // MoveTo and three points.
    if (!room_for(2)) return false;
    start_figure_if_needed();
    points_.push_back(p);
    types_.push_back(kLineTo);
  } catch (const std::bad_alloc&) {
    // A failed push is undone whole: both lists go back to their old length and the figure flag is
    // restored, since start_figure_if_needed may have cleared it; pos_ changes only on success.
    points_.resize(size);
    types_.resize(size);
    new_figure_ = was_new;
    return false;
  }
  pos_ = p;
  return true;
}

bool KlGdiPath::bezier_to(KlFixPoint c1, KlFixPoint c2, KlFixPoint end) {
  std::size_t size = points_.size();
  bool was_new = new_figure_;
  try {
    if (!room_for(4)) return false;
    start_figure_if_needed();
    for (KlFixPoint p : {c1, c2, end}) {
      points_.push_back(p);
      types_.push_back(kBezierTo);
    }
  } catch (const std::bad_alloc&) {
    points_.resize(size);
    types_.resize(size);
    new_figure_ = was_new;
    return false;
  }
  pos_ = end;
  return true;
}

bool KlGdiPath::close_figure() {
  // Refused on an empty path, after a move, or when the figure is already closed; the next segment
  // then starts a new figure at the same position.
  if (points_.empty() || new_figure_ || (types_.back() & kCloseFigure)) return false;
  types_.back() |= kCloseFigure;
  new_figure_ = true;
  return true;
}

bool KlGdiPath::append(const KlGdiPath& fragment, bool moves_position) {
  if (fragment.points_.empty()) return true;  // nothing drawn moves nothing
  // The fragment's first point is dropped when it repeats the end of an open figure, which joins
  // the two: with a figure ending at (32,32) and a fragment MoveTo (32,32), LineTo, only the
  // LineTo is added.
  std::size_t skip = moves_position && figure_open() && same(fragment.points_.front(), pos_) ? 1 : 0;
  std::size_t size = points_.size();
  try {
    if (!room_for(fragment.points_.size())) return false;
    points_.insert(points_.end(), fragment.points_.begin() + static_cast<std::ptrdiff_t>(skip),
                   fragment.points_.end());
    types_.insert(types_.end(), fragment.types_.begin() + static_cast<std::ptrdiff_t>(skip),
                  fragment.types_.end());
  } catch (const std::bad_alloc&) {
    points_.resize(size);
    types_.resize(size);
    return false;
  }
  // A fragment that does not move the position leaves pos_ as it was and forces the next segment
  // to start its own figure instead of continuing from the fragment's end.
  if (moves_position) {
    pos_ = fragment.pos_;
    new_figure_ = fragment.new_figure_;
  } else {
    new_figure_ = true;
  }
  return true;
}

bool KlGdiPath::has_curves() const {
  return std::any_of(types_.begin(), types_.end(), [](BYTE t) { return (t & ~kCloseFigure) == kBezierTo; });
}

bool KlGdiPath::flatten(double tolerance) {
  if (!has_curves()) return true;
  // The negated test also sends NaN to the default.
  if (!(tolerance > 0)) tolerance = kDefaultFlatness;
  try {
    std::vector<KlFixPoint> points;
    std::vector<BYTE> types;
    std::vector<PointF> lines;
    for (std::size_t i = 0; i < points_.size();) {
      BYTE kind = types_[i] & ~kCloseFigure;
      // A Bezier point with no point before it, or without two more after it, is copied as it
      // stands.
      if (kind != kBezierTo || i == 0 || i + 2 >= points_.size()) {
        points.push_back(points_[i]);
        types.push_back(types_[i]);
        ++i;
        continue;
      }
      lines.clear();
      flatten_curve(as_float(points_[i - 1]), as_float(points_[i]), as_float(points_[i + 1]),
                    as_float(points_[i + 2]), tolerance * 16, 0, &lines);
      // flatten_curve appends at least one point, and this sets the last to the curve's exact end
      // so halving cannot move it.
      lines.back() = as_float(points_[i + 2]);  // the end exactly
      // Going over the limit abandons the whole flattening; the path keeps its curves.
      if (points.size() + lines.size() > kMaxPoints) return false;
      for (PointF p : lines) {
        points.push_back({static_cast<LONG>(std::nearbyint(p.x)), static_cast<LONG>(std::nearbyint(p.y))});
        types.push_back(kLineTo);
      }
      // A close mark on the curve's end passes to its last line.
      types.back() |= types_[i + 2] & kCloseFigure;
      i += 3;
    }
    // The new lists replace the old only once every curve is done.
    points_.swap(points);
    types_.swap(types);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

RECT KlGdiPath::bounds() const {
  if (points_.empty()) return {0, 0, 0, 0};
  LONG l = points_[0].x, t = points_[0].y, r = l, b = t;
  for (KlFixPoint p : points_) {
    l = std::min(l, p.x);
    t = std::min(t, p.y);
    r = std::max(r, p.x);
    b = std::max(b, p.y);
  }
  // Fixed values are widened to whole units: x from 24 (1.5) to 40 (2.5) gives left 1 and right 3;
  // -8 gives floor(-0.5) = -1.
  auto down = [](LONG v) { return static_cast<LONG>(std::floor(v / 16.0)); };
  auto up = [](LONG v) { return static_cast<LONG>(std::ceil(v / 16.0)); };
  return {down(l), down(t), up(r), up(b)};
}

bool KlGdiPath::to_region(KlFillMode mode, KlRegion* out) const {
  try {
    // Flattens a copy, so the path keeps its curves.
    KlGdiPath flat = *this;
    if (!flat.flatten(0)) return false;
    std::vector<INT> counts;
    for (std::size_t i = 0; i < flat.types_.size(); ++i) {
      // Each MoveTo starts a new polygon's count, as does a first point of any type.
      if (flat.types_[i] == kMoveTo || counts.empty()) counts.push_back(0);
      ++counts.back();
    }
    return out->set_fix_polygons(flat.points_, counts, mode);
  } catch (const std::bad_alloc&) {
    return false;
  }
}
