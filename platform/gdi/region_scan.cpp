// Scanning shapes into region bands: polygons row by row at whole pixel
// corners (the top-left rule of polygon regions), rounded rectangles and
// ellipses row by row at pixel centres. Rows that cannot differ from the
// row above (no edge starts, ends or moves to another pixel; the straight
// middle of a rounded rectangle) are taken as one band, so the work follows
// the number of bands, not the height. All arithmetic is exact: 128-bit
// products, so huge coordinates cannot round or overflow.
#include <algorithm>
#include <cmath>
#include <limits>

#include "gdi/region_private.h"

namespace {

__extension__ typedef __int128 Wide;

LONGLONG ceil_div(Wide n, Wide d) {  // d > 0
  Wide q = n / d;
  if (n % d != 0 && n > 0) ++q;
  return static_cast<LONGLONG>(q);
}

LONGLONG floor_div(Wide n, Wide d) {  // d > 0
  Wide q = n / d;
  if (n % d != 0 && n < 0) --q;
  return static_cast<LONGLONG>(q);
}

// An edge going down: rows [first_row, end_row) cross it; dir is +1 when
// the figure runs down along it, -1 when up. On row y the first pixel at
// or right of it is x = ceil(n / den), n = x0 * (y1 - y0) + (16 y - y0) *
// (x1 - x0), den = 16 (y1 - y0); rest = x * den - n tells how many rows
// further down x stays the same, so steep edges are crossed in runs.
struct Edge {
  LONGLONG x0, y0, x1, y1;
  int dir;
  LONG first_row, end_row;
  LONGLONG x = 0, rest = 0;

  void at_row(LONG y) {
    LONGLONG den = (y1 - y0) * 16;
    Wide n = Wide{x0} * (y1 - y0) + Wide{LONGLONG{y} * 16 - y0} * (x1 - x0);
    x = ceil_div(n, den);
    rest = static_cast<LONGLONG>(Wide{x} * den - n);
  }
  // Rows from the current one on that share its x.
  LONGLONG rows_alike() const {
    LONGLONG step = (x1 - x0) * 16, den = (y1 - y0) * 16;
    if (step == 0) return std::numeric_limits<LONGLONG>::max();
    if (step > 0) return rest / step + 1;
    return ceil_div(den - rest, -step);
  }
};

bool collect_edges(std::span<const KlFixPoint> points, std::span<const INT> counts, std::vector<Edge>* edges) {
  std::size_t at = 0;
  for (INT count : counts) {
    if (count < 0 || static_cast<std::size_t>(count) > points.size() - at) return false;
    auto fix = [&](std::size_t i) {
      const KlFixPoint& p = points[at + i];
      return KlFixPoint{std::clamp(p.x, -KlRegion::kFixLimit, KlRegion::kFixLimit),
                        std::clamp(p.y, -KlRegion::kFixLimit, KlRegion::kFixLimit)};
    };
    auto n = static_cast<std::size_t>(count);
    for (std::size_t i = 0; i < n; ++i) {
      KlFixPoint p = fix(i), q = fix((i + 1) % n);
      if (p.y == q.y) continue;
      Edge e = p.y < q.y ? Edge{p.x, p.y, q.x, q.y, 1, 0, 0} : Edge{q.x, q.y, p.x, p.y, -1, 0, 0};
      e.first_row = static_cast<LONG>(ceil_div(e.y0, 16));
      e.end_row = static_cast<LONG>(ceil_div(e.y1, 16));
      if (e.first_row < e.end_row) edges->push_back(e);
    }
    at += n;
  }
  return true;
}

void row_spans(const std::vector<Edge>& edges, const std::vector<std::size_t>& active, KlFillMode mode,
               std::vector<std::pair<LONG, int>>* xs, std::vector<KlSpan>* spans) {
  xs->clear();
  for (std::size_t i : active) xs->push_back({static_cast<LONG>(edges[i].x), edges[i].dir});
  std::sort(xs->begin(), xs->end());
  spans->clear();
  int wind = 0;
  LONG start = 0;
  for (const auto& [x, dir] : *xs) {
    bool was = mode == KlFillMode::alternate ? (wind & 1) != 0 : wind != 0;
    wind += dir;
    bool now = mode == KlFillMode::alternate ? (wind & 1) != 0 : wind != 0;
    if (!was && now) start = x;
    else if (was && !now) spans->push_back({start, x});
  }
}

}  // namespace

bool kl_scan_polygons(std::span<const KlFixPoint> points, std::span<const INT> counts, KlFillMode mode,
                      std::vector<RECT>* out) {
  std::vector<Edge> edges;
  if (!collect_edges(points, counts, &edges)) return false;
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.first_row < b.first_row; });
  KlBandBuilder builder(out);
  std::vector<std::size_t> active;
  std::vector<std::pair<LONG, int>> xs;
  std::vector<KlSpan> spans;
  std::size_t next = 0, steps = 0;
  LONG y = std::numeric_limits<LONG>::min();
  while (next < edges.size() || !active.empty()) {
    if (active.empty()) y = std::max(y, edges[next].first_row);
    while (next < edges.size() && edges[next].first_row <= y) {
      edges[next].at_row(y);
      active.push_back(next++);
    }
    std::erase_if(active, [&](std::size_t i) { return edges[i].end_row <= y; });
    if (active.empty()) continue;
    LONGLONG rows = (next < edges.size() ? edges[next].first_row : std::numeric_limits<LONG>::max()) - LONGLONG{y};
    for (std::size_t i : active) rows = std::min({rows, edges[i].end_row - LONGLONG{y}, edges[i].rows_alike()});
    steps += active.size();
    if (steps > KlRegion::kScanBudget) return false;
    row_spans(edges, active, mode, &xs, &spans);
    if (!builder.add(y, static_cast<LONG>(y + rows), spans)) return false;
    y = static_cast<LONG>(y + rows);
    for (std::size_t i : active) edges[i].at_row(y);
  }
  return true;
}

bool kl_scan_round_rect(const RECT& r, LONG width, LONG height, std::vector<RECT>* out) {
  KlBandBuilder builder(out);
  const KlSpan whole[] = {{r.left, r.right}};
  if (width == 0 || height == 0) return builder.add(r.top, r.bottom, whole);
  // Doubled coordinates, so pixel centres (2x + 1) and the corner
  // ellipses' centres are whole numbers; the doubled radii are width and
  // height.
  const Wide ew = width, eh = height;
  const LONGLONG cxl = 2LL * r.left + width, cxr = 2LL * r.right - width;
  const LONGLONG cyt = 2LL * r.top + height, cyb = 2LL * r.bottom - height;
  std::size_t steps = 0;
  for (LONG y = r.top; y < r.bottom;) {
    LONGLONG py = 2LL * y + 1;
    LONGLONG dy = std::max({LONGLONG{0}, cyt - py, py - cyb});
    if (dy == 0) {  // the straight middle, down to the last centre above cyb
      LONGLONG last = std::min<LONGLONG>(floor_div(cyb - 1, 2), r.bottom - 1);
      if (!builder.add(y, static_cast<LONG>(last + 1), whole)) return false;
      y = static_cast<LONG>(last + 1);
      continue;
    }
    if (++steps > KlRegion::kScanBudget) return false;
    // The largest doubled distance d from the corner centre along x with
    // (d / width)^2 + (dy / height)^2 <= 1.
    const Wide limit = ew * ew * (eh * eh - Wide{dy} * dy);
    auto d = static_cast<LONGLONG>(static_cast<double>(width) *
                                   std::sqrt(static_cast<double>(eh * eh - Wide{dy} * dy)) /
                                   static_cast<double>(height));
    while (d > 0 && Wide{d} * d * eh * eh > limit) --d;
    while (Wide{d + 1} * (d + 1) * eh * eh <= limit) ++d;
    LONGLONG left = std::max<LONGLONG>(r.left, ceil_div(cxl - d - 1, 2));
    LONGLONG right = std::min<LONGLONG>(r.right, floor_div(cxr + d - 1, 2) + 1);
    const KlSpan span[] = {{static_cast<LONG>(left), static_cast<LONG>(right)}};
    if (!builder.add(y, y + 1, span)) return false;
    ++y;
  }
  return true;
}
