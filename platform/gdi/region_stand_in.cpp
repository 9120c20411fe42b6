// The stand-in region: combining decides every cell of the grid made by
// both regions' edges, then joins cells into bands; shapes are scanned a
// pixel row at a time at the row's centre.
#include "gdi/region_stand_in.h"

#include <algorithm>
#include <cmath>

namespace {

// Scans every rectangle with half-open edges, so (r.right, y) and (x, r.bottom) fall outside r.
// combine asks it only about a grid cell's top-left corner. No edge of either operand passes
// through a cell's interior, so that one corner decides the whole cell.
bool inside(const std::vector<RECTL>& rs, LONG x, LONG y) {
  for (const RECTL& r : rs)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

// Joins vertically adjacent bands whose spans are the same.
std::vector<RECTL> merge_bands(std::vector<std::vector<RECTL>> bands) {
  // `out` collects the result, and `prev` holds the last band written to it. When later bands are
  // merged into `prev`, its bottom is grown along with theirs.
  std::vector<RECTL> out;
  std::vector<RECTL> prev;
  for (auto& band : bands) {
    // An empty band is skipped and `prev` is kept. The next band's top then lies below prev's
    // bottom, so the touching test stops it from merging across the gap.
    if (band.empty()) continue;
    // Merging needs the same count of rectangles, bands that touch vertically, and then the same
    // left and right edges in each position.
    bool same = !prev.empty() && prev.size() == band.size() && prev[0].bottom == band[0].top;
    for (size_t i = 0; same && i < band.size(); ++i)
      same = prev[i].left == band[i].left && prev[i].right == band[i].right;
    if (same) {
      const LONG bottom = band[0].bottom;
      // The last prev.size() entries of `out` are prev's rectangles, so their bottoms are extended
      // in place. Example: rows y 0..1 and 1..2, each [2,5), become the one rectangle {2,0,5,2}.
      for (size_t i = out.size() - prev.size(); i < out.size(); ++i) out[i].bottom = bottom;
      for (RECTL& r : prev) r.bottom = bottom;
      continue;
    }
    out.insert(out.end(), band.begin(), band.end());
    prev = band;
  }
  return out;
}

}  // namespace

// The corners are ordered first. A rectangle with no width or no height gives the empty region.
RegionStandIn RegionStandIn::from_rect(const RECTL& r) {
  RegionStandIn g;
  const RECTL n{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
  if (n.left < n.right && n.top < n.bottom) g.rects_.push_back(n);
  return g;
}

RegionStandIn RegionStandIn::from_rects(const RECTL* rects, size_t count) {
  RegionStandIn g;
  // Unites one rectangle at a time, each step a full grid combine, so any overlap or order of
  // input rectangles is accepted.
  for (size_t i = 0; i < count; ++i) g = g.unite(from_rect(rects[i]));
  return g;
}

RegionStandIn RegionStandIn::from_rows(const std::vector<std::vector<std::pair<LONG, LONG>>>& rows, LONG top) {
  std::vector<std::vector<RECTL>> bands;
  for (size_t i = 0; i < rows.size(); ++i) {
    std::vector<RECTL> band;
    // Row i covers y from top+i to top+i+1. Spans with l >= r are dropped, so a row may yield an
    // empty band.
    const LONG y = top + static_cast<LONG>(i);
    for (const auto& [l, r] : rows[i])
      if (l < r) band.push_back(RECTL{l, y, r, y + 1});
    bands.push_back(std::move(band));
  }
  RegionStandIn g;
  g.rects_ = merge_bands(std::move(bands));
  return g;
}

RegionStandIn RegionStandIn::from_polygon(const POINT* pts, const int* counts, int polygons, bool winding) {
  LONG top = 0, bottom = 0;
  bool any = false;
  int total = 0;
  // The row range is the minimum to maximum y over all sum(counts) points. With no points, top and
  // bottom stay 0 and no row is scanned.
  for (int p = 0; p < polygons; ++p) total += counts[p];
  for (int i = 0; i < total; ++i) {
    top = any ? std::min(top, pts[i].y) : pts[i].y;
    bottom = any ? std::max(bottom, pts[i].y) : pts[i].y;
    any = true;
  }
  std::vector<std::vector<std::pair<LONG, LONG>>> rows;
  for (LONG y = top; y < bottom; ++y) {
    // Sampling at the row's centre keeps whole-number vertices off the scanline, so horizontal
    // edges never cross it.
    const double cy = y + 0.5;
    std::vector<std::pair<double, int>> xs;  // crossing, direction
    int start = 0;
    for (int p = 0; p < polygons; ++p) {
      for (int i = 0; i < counts[p]; ++i) {
        const POINT a = pts[start + i], b = pts[start + (i + 1) % counts[p]];
        // An edge counts only when its ends lie on opposite sides of the scanline. The direction
        // is +1 for an edge going down (b.y > a.y).
        if ((a.y <= cy) == (b.y <= cy)) continue;
        const double x = a.x + (cy - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y);
        xs.push_back({x, b.y > a.y ? 1 : -1});
      }
      start += counts[p];
    }
    std::sort(xs.begin(), xs.end());
    std::vector<std::pair<LONG, LONG>> spans;
    int wind = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      // Under alternate every crossing flips parity. Under winding the signed directions add, and
      // the interval to the next crossing is inside while the sum is non-zero.
      wind += winding ? xs[i].second : 1;
      const bool in = winding ? wind != 0 : (wind & 1) != 0;
      if (!in) continue;
      // A pixel is taken when its centre x+0.5 lies in [xl, xr), and ceil(x - 0.5) is the first
      // such pixel. Example: crossings 2.3 and 6.5 give l = 2 and r = 6, that is pixels 2 to 5.
      const LONG l = static_cast<LONG>(std::ceil(xs[i].first - 0.5)), r = static_cast<LONG>(std::ceil(xs[i + 1].first - 0.5));
      // A span that touches or overlaps the previous one extends it, so a row's spans stay left to
      // right with gaps between them.
      if (!spans.empty() && spans.back().second >= l) spans.back().second = std::max(spans.back().second, r);
      else spans.push_back({l, r});
    }
    rows.push_back(std::move(spans));
  }
  return from_rows(rows, top);
}

RegionStandIn RegionStandIn::from_ellipse(const RECTL& b) {
  // The corner ellipse is as large as the box, so the four corner quarters meet and no straight
  // side remains.
  return from_round_rect(b, b.right - b.left, b.bottom - b.top);
}

RegionStandIn RegionStandIn::from_round_rect(const RECTL& box, LONG w, LONG h) {
  const RECTL b{std::min(box.left, box.right), std::min(box.top, box.bottom), std::max(box.left, box.right),
                std::max(box.top, box.bottom)};
  // The half-axes are half the corner ellipse size, with the signs dropped and the size limited to
  // the box.
  const double rx = std::min<double>(std::abs(w), b.right - b.left) / 2.0;
  const double ry = std::min<double>(std::abs(h), b.bottom - b.top) / 2.0;
  std::vector<std::vector<std::pair<LONG, LONG>>> rows;
  for (LONG y = b.top; y < b.bottom; ++y) {
    const double cy = y + 0.5;
    double inset = 0;
    // dy is the row centre's vertical distance into a corner ellipse, measured from that ellipse's
    // centre. It is 0 where the sides run straight.
    const double dy = cy < b.top + ry ? b.top + ry - cy : cy > b.bottom - ry ? cy - (b.bottom - ry) : 0;
    // The inset is how far the curve pulls in from each side at this row. Example: a 10 by 10 box
    // with rx = ry = 5 gives, on row 0, dy = 4.5 and inset = 5 - 5*sqrt(0.19) ≈ 2.82. The span is
    // then lround(2.82) = 3 to lround(7.18) = 7.
    if (dy > 0 && ry > 0) inset = rx - rx * std::sqrt(std::max(0.0, 1 - (dy / ry) * (dy / ry)));
    rows.push_back({{static_cast<LONG>(std::lround(b.left + inset)), static_cast<LONG>(std::lround(b.right - inset))}});
  }
  return from_rows(rows, b.top);
}

RegionStandIn RegionStandIn::combine(const RegionStandIn& a, const RegionStandIn& b, Op op) {
  std::vector<LONG> xs, ys;
  // Every distinct x and y edge of both operands forms the grid. The work is cells times
  // rectangles, because each cell scans both lists.
  for (const auto* g : {&a, &b})
    for (const RECTL& r : g->rects_) {
      xs.insert(xs.end(), {r.left, r.right});
      ys.insert(ys.end(), {r.top, r.bottom});
    }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<std::vector<RECTL>> bands;
  for (size_t j = 0; j + 1 < ys.size(); ++j) {
    std::vector<RECTL> band;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      const bool in_a = inside(a.rects_, xs[i], ys[j]), in_b = inside(b.rects_, xs[i], ys[j]);
      // Any op other than Or, And and Diff is taken as Xor, meaning in exactly one operand.
      const bool in = op == Op::Or ? in_a || in_b : op == Op::And ? in_a && in_b : op == Op::Diff ? in_a && !in_b : in_a != in_b;
      if (!in) continue;
      // A cell that touches the previous kept cell widens it, so touching cells in a band become
      // one rectangle.
      if (!band.empty() && band.back().right == xs[i]) band.back().right = xs[i + 1];
      else band.push_back(RECTL{xs[i], ys[j], xs[i + 1], ys[j + 1]});
    }
    bands.push_back(std::move(band));
  }
  RegionStandIn g;
  g.rects_ = merge_bands(std::move(bands));
  return g;
}

RegionStandIn RegionStandIn::unite(const RegionStandIn& o) const { return combine(*this, o, Op::Or); }
RegionStandIn RegionStandIn::intersect(const RegionStandIn& o) const { return combine(*this, o, Op::And); }
RegionStandIn RegionStandIn::subtract(const RegionStandIn& o) const { return combine(*this, o, Op::Diff); }
RegionStandIn RegionStandIn::exclusive_or(const RegionStandIn& o) const { return combine(*this, o, Op::Xor); }

void RegionStandIn::offset(LONG dx, LONG dy) {
  // Shifts every rectangle by the same amount, so the bands and their order are kept.
  for (RECTL& r : rects_) r = RECTL{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// Returns the union of all rectangle extents, or all zeros when there are none.
RECTL RegionStandIn::box() const {
  if (rects_.empty()) return RECTL{0, 0, 0, 0};
  RECTL b = rects_[0];
  for (const RECTL& r : rects_)
    b = RECTL{std::min(b.left, r.left), std::min(b.top, r.top), std::max(b.right, r.right), std::max(b.bottom, r.bottom)};
  return b;
}

bool RegionStandIn::contains(LONG x, LONG y) const { return inside(rects_, x, y); }

// Uses half-open overlap, so a rectangle that only shares an edge with the region does not count.
bool RegionStandIn::overlaps(const RECTL& q) const {
  for (const RECTL& r : rects_)
    if (std::max(r.left, q.left) < std::min(r.right, q.right) && std::max(r.top, q.top) < std::min(r.bottom, q.bottom))
      return true;
  return false;
}

// Compares the lists in order. Equal pixel sets compare equal when both lists are in the merged
// banded form that merge_bands builds.
bool RegionStandIn::operator==(const RegionStandIn& o) const {
  if (rects_.size() != o.rects_.size()) return false;
  for (size_t i = 0; i < rects_.size(); ++i) {
    const RECTL &a = rects_[i], &b = o.rects_[i];
    if (a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom) return false;
  }
  return true;
}
