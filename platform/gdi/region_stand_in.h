// A minimal region value used by GDI until the region algebra of
// gdi/region_set.h takes its place: rectangles (right and bottom
// exclusive) in y-x bands, built by brute force on the grid of their
// edges. Only the interface below is used by GDI, through the alias in
// gdi/region_backend.h; swapping in the real algebra means pointing that
// alias at it and deleting these two files.
#pragma once

#include <vector>

#include "kernel/windef.h"

class RegionStandIn {
 public:
  RegionStandIn() = default;
  static RegionStandIn from_rect(const RECTL& r);
  static RegionStandIn from_rects(const RECTL* rects, size_t count);  // may overlap
  static RegionStandIn from_polygon(const POINT* pts, const int* counts, int polygons, bool winding);
  static RegionStandIn from_ellipse(const RECTL& box);
  static RegionStandIn from_round_rect(const RECTL& box, LONG w, LONG h);

  RegionStandIn unite(const RegionStandIn& o) const;
  RegionStandIn intersect(const RegionStandIn& o) const;
  RegionStandIn subtract(const RegionStandIn& o) const;
  RegionStandIn exclusive_or(const RegionStandIn& o) const;
  void offset(LONG dx, LONG dy);

  bool empty() const { return rects_.empty(); }
  RECTL box() const;
  bool contains(LONG x, LONG y) const;
  bool overlaps(const RECTL& r) const;
  const std::vector<RECTL>& rects() const { return rects_; }
  bool operator==(const RegionStandIn& o) const;

 private:
  enum class Op { Or, And, Diff, Xor };
  static RegionStandIn combine(const RegionStandIn& a, const RegionStandIn& b, Op op);
  static RegionStandIn from_rows(const std::vector<std::vector<std::pair<LONG, LONG>>>& rows, LONG top);
  std::vector<RECTL> rects_;
};
