// Polygon scan conversion and stroke outlines.
#include "reader/hpgl2_paint.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kl::reader {

namespace {

// No page reaches this many pixels; farther points are pulled in so that
// arithmetic stays finite and exact enough.
constexpr double kCoordinateLimit = 1e7;

// An edge in page pixels with y pointing down. dir is +1 when y0 < y1. edges_of drops horizontal
// edges, so the division in x_at never has y1 equal to y0.
struct Edge {
  double x0, y0, x1, y1;
  int dir;  // +1 downwards, -1 upwards
  double ymin() const { return std::min(y0, y1); }
  double ymax() const { return std::max(y0, y1); }
  double x_at(double y) const { return x0 + (y - y0) * (x1 - x0) / (y1 - y0); }
};

// NaN and infinite values become 0, and everything else is held to ±1e7 pixels.
double clamp_coordinate(double v) {
  if (!std::isfinite(v)) return 0;
  return std::clamp(v, -kCoordinateLimit, kCoordinateLimit);
}

// Each subpath is closed by an edge from its last point back to its first. Subpaths with fewer
// than two points add nothing. Sorting by top lets fill add edges in one forward pass.
std::vector<Edge> edges_of(const std::vector<Subpath>& paths) {
  std::vector<Edge> edges;
  for (const Subpath& p : paths) {
    if (p.size() < 2) continue;
    for (std::size_t i = 0; i < p.size(); ++i) {
      const PointD& a = p[i];
      const PointD& b = p[(i + 1) % p.size()];
      Edge e{clamp_coordinate(a.x), clamp_coordinate(a.y), clamp_coordinate(b.x), clamp_coordinate(b.y), 0};
      if (e.y0 == e.y1) continue;  // horizontal edges cross no sample row
      e.dir = e.y1 > e.y0 ? 1 : -1;
      edges.push_back(e);
    }
  }
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.ymin() < b.ymin(); });
  return edges;
}

struct Crossing {
  double x;
  int dir;
};

}  // namespace

// Rows are sampled at their centres, y + 0.5. Edges join the active list as the sample reaches
// their top and leave once it passes their bottom. Each row costs its active edge count plus one,
// and each span costs its length. When the remaining budget cannot cover a cost, it is set to 0
// and nothing more is painted, in this call or any later one.
void Rasterizer::fill(const std::vector<Subpath>& paths, FillRule rule, const ClipBox& clip, const SpanFn& span) {
  if (clip.empty() || budget_ == 0) return;
  const std::vector<Edge> edges = edges_of(paths);
  if (edges.empty()) return;
  double top = edges.front().ymin(), bottom = top;
  for (const Edge& e : edges) bottom = std::max(bottom, e.ymax());
  const int first = std::max(clip.top, static_cast<int>(std::floor(top)));
  // Rows below the lowest edge find no crossings, so walking one row past it paints nothing.
  const int last = std::min(clip.bottom - 1, static_cast<int>(std::ceil(bottom)));
  std::vector<const Edge*> active;
  std::vector<Crossing> crossings;
  std::size_t next = 0;
  for (int y = first; y <= last; ++y) {
    const double yc = y + 0.5;
    while (next < edges.size() && edges[next].ymin() <= yc) active.push_back(&edges[next++]);
    std::erase_if(active, [yc](const Edge* e) { return e->ymax() <= yc; });
    crossings.clear();
    for (const Edge* e : active)
      if (e->ymin() <= yc && yc < e->ymax()) crossings.push_back({e->x_at(yc), e->dir});
    const std::uint64_t row_cost = active.size() + 1;
    if (budget_ <= row_cost) {
      budget_ = 0;
      return;
    }
    budget_ -= row_cost;
    std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
    int winding = 0;
    for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
      winding += crossings[i].dir;
      // Even-odd is inside between crossings 0 and 1, 2 and 3, and so on. Non-zero is inside
      // wherever the sum of directions so far is not 0.
      const bool inside = rule == FillRule::EvenOdd ? (i % 2 == 0) : winding != 0;
      if (!inside) continue;
      // Pixels whose centre lies in [x_i, x_{i+1}).
      const int from = std::max(clip.left, static_cast<int>(std::ceil(crossings[i].x - 0.5)));
      const int to = std::min(clip.right, static_cast<int>(std::ceil(crossings[i + 1].x - 0.5)));
      if (to <= from) continue;
      const auto n = static_cast<std::uint64_t>(to - from);
      if (budget_ <= n) {
        budget_ = 0;
        return;
      }
      budget_ -= n;
      span(y, from, to);
    }
  }
}

// The chord is held to 0.5 to 90 degrees, and a circle never has fewer than 4 points. With
// 10-degree chords it has 36 points, starting at angle 0, with no repeated closing point.
Subpath circle_points(PointD centre, double radius, double chord_deg) {
  if (!std::isfinite(chord_deg) || chord_deg < 0.5) chord_deg = 0.5;
  if (chord_deg > 90) chord_deg = 90;
  const int n = std::max(4, static_cast<int>(std::ceil(360.0 / chord_deg)));
  Subpath p;
  p.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * i / n;
    p.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
  }
  return p;
}

namespace {

PointD add(PointD a, PointD b, double k) { return {a.x + b.x * k, a.y + b.y * k}; }

struct Dir {
  PointD d;  // unit direction
  PointD n;  // unit normal (left of the direction)
};

// The direction is divided by the length, so its two points must differ. outline removes points
// that are within 1e-9 of the one before.
Dir dir_of(PointD a, PointD b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
  Dir r{{dx / len, dy / len}, {0, 0}};
  r.n = {-r.d.y, r.d.x};
  return r;
}

// away points out of the line's end. A square cap reaches hw beyond the end, a triangular cap has
// its tip hw beyond it, and a round cap is a circle of radius hw.
void add_cap(std::vector<Subpath>& out, PointD p, const Dir& away, double hw, LineCap cap) {
  switch (cap) {
    case LineCap::Butt: return;
    case LineCap::Round: out.push_back(circle_points(p, hw, 10)); return;
    case LineCap::Square:
      out.push_back({add(p, away.n, hw), add(add(p, away.n, hw), away.d, hw), add(add(p, away.n, -hw), away.d, hw),
                     add(p, away.n, -hw)});
      return;
    case LineCap::Triangular: out.push_back({add(p, away.n, hw), add(p, away.d, hw), add(p, away.n, -hw)}); return;
  }
}

void add_join(std::vector<Subpath>& out, PointD v, const Dir& in, const Dir& out_dir, double hw,
              const StrokeStyle& style) {
  if (style.join == LineJoin::None) return;
  if (style.join == LineJoin::Round) {
    out.push_back(circle_points(v, hw, 10));
    return;
  }
  // The sign of the cross product tells which way the line turns, and the join is built on the
  // other, outer side. There the two segment rectangles leave a wedge-shaped gap, and the triangle
  // v, a, b covers it.
  const double cross = in.d.x * out_dir.d.y - in.d.y * out_dir.d.x;
  // Only a straight continuation returns here. A full reversal also has a cross product near 0,
  // but it goes on, gets a bevel, and the near-zero bisector below skips its miter.
  if (std::fabs(cross) < 1e-12 && in.d.x * out_dir.d.x + in.d.y * out_dir.d.y > 0) return;  // straight on
  const double s = cross > 0 ? -1 : 1;  // the outer side
  const PointD a = add(v, in.n, s * hw), b = add(v, out_dir.n, s * hw);
  out.push_back({v, a, b});  // the bevel
  const bool miter = style.join == LineJoin::Mitered || style.join == LineJoin::MiterBevel ||
                     style.join == LineJoin::Triangular;
  if (!miter) return;
  PointD bis{in.n.x + out_dir.n.x, in.n.y + out_dir.n.y};
  const double blen = std::hypot(bis.x, bis.y);
  if (blen < 1e-9) return;
  // Miter length over line width is 1 / sin(half the angle between lines).
  const double cos_half = blen / 2;
  // For a right-angle turn, blen = √2 and ratio ≈ 1.414, which is under the default limit of 5, so
  // a miter is drawn. Mitered and MiterBevel both keep only the bevel when the limit is passed.
  const double ratio = 1 / cos_half;
  if (style.join == LineJoin::Triangular) {
    // A triangular join puts its tip hw out along the bisector, however sharp the turn.
    out.push_back({a, add(v, bis, s * hw / blen), b});
    return;
  }
  if (ratio > style.miter_limit) return;
  out.push_back({v, a, add(v, bis, s * hw * ratio / blen), b});
}

}  // namespace

namespace {

// Pieces of a stroke are filled together by the non-zero rule, so they must
// all turn the same way: opposite windings would cancel where they overlap.
void orient(std::vector<Subpath>& pieces) {
  // The shoelace sum gives the signed area of each piece, and pieces with a negative sum are
  // reversed so that every sum is positive.
  for (Subpath& p : pieces) {
    double area = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
      const PointD& a = p[i];
      const PointD& b = p[(i + 1) % p.size()];
      area += a.x * b.y - b.x * a.y;
    }
    if (area < 0) std::reverse(p.begin(), p.end());
  }
}

std::vector<Subpath> outline(const std::vector<PointD>& line, bool closed, const StrokeStyle& style);

}  // namespace

std::vector<Subpath> stroke_polygons(const std::vector<PointD>& line, bool closed, const StrokeStyle& style) {
  // The caps, joins and rectangles overlap, and the shared orientation lets one non-zero fill
  // paint their union.
  std::vector<Subpath> pieces = outline(line, closed, style);
  orient(pieces);
  return pieces;
}

namespace {

std::vector<Subpath> outline(const std::vector<PointD>& line, bool closed, const StrokeStyle& style) {
  std::vector<Subpath> out;
  std::vector<PointD> pts;
  for (const PointD& p : line)
    if (pts.empty() || std::hypot(p.x - pts.back().x, p.y - pts.back().y) > 1e-9) pts.push_back(p);
  if (closed && pts.size() > 2 && std::hypot(pts.front().x - pts.back().x, pts.front().y - pts.back().y) <= 1e-9)
    pts.pop_back();
  const double hw = std::max(style.width, 0.0) / 2;
  if (pts.empty()) return out;
  if (pts.size() == 1) {
    // A dot: the pen's own mark.
    const PointD p = pts[0];
    // A single point becomes a round dot, or otherwise a square whose side is the width.
    if (style.cap == LineCap::Round) out.push_back(circle_points(p, hw, 10));
    else out.push_back({{p.x - hw, p.y - hw}, {p.x + hw, p.y - hw}, {p.x + hw, p.y + hw}, {p.x - hw, p.y + hw}});
    return out;
  }
  // A closed line with only two distinct points has one segment and gets caps like an open line.
  const std::size_t segments = closed && pts.size() > 2 ? pts.size() : pts.size() - 1;
  std::vector<Dir> dirs;
  dirs.reserve(segments);
  for (std::size_t i = 0; i < segments; ++i) {
    const PointD a = pts[i], b = pts[(i + 1) % pts.size()];
    const Dir d = dir_of(a, b);
    dirs.push_back(d);
    out.push_back({add(a, d.n, hw), add(b, d.n, hw), add(b, d.n, -hw), add(a, d.n, -hw)});
  }
  for (std::size_t i = 1; i < segments; ++i) add_join(out, pts[i], dirs[i - 1], dirs[i], hw, style);
  if (segments == pts.size()) {
    add_join(out, pts[0], dirs.back(), dirs.front(), hw, style);
  } else {
    const Dir& first = dirs.front();
    // The start cap faces backwards along the first segment, so its direction and normal are both
    // negated.
    add_cap(out, pts.front(), Dir{{-first.d.x, -first.d.y}, {-first.n.x, -first.n.y}}, hw, style.cap);
    add_cap(out, pts.back(), dirs.back(), hw, style.cap);
  }
  return out;
}

}  // namespace

}  // namespace kl::reader
