// GDI's region as a value: the set of pixels a region handle stands for,
// with the algebra of CombineRgn and the shapes of the Create*Rgn calls.
// Handles, last errors and device contexts belong to the callers (the
// region objects of platform/gdi); this file keeps no global state.
//
// Invariant (the y-x banded form Windows keeps and GetRegionData returns):
// the rectangles are non-empty, right and bottom exclusive, and grouped in
// bands of equal top and bottom; bands go down the page without
// overlapping; inside a band the rectangles go left to right with gaps
// between them (touching ones are merged); two bands that touch vertically
// never hold the same run of left and right edges (they are coalesced into
// one). So two regions with the same pixels have the same rectangles, and
// equality is a comparison of the lists.
//
// Coordinates are held within +-kCoordLimit, where device coordinates end,
// so no sum in here can overflow; shapes given beyond it are clamped. The
// work of every operation is bounded: a result of more than kMaxRects
// rectangles, a scan of more than kScanBudget steps or a combination
// walking more than kCombineBudget rectangles fails cleanly.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "engine/clipobj.h"
#include "gdi/region_data.h"
#include "kernel/windef.h"

// The five ways of CombineRgn, with the values of RGN_AND, RGN_OR,
// RGN_XOR, RGN_DIFF and RGN_COPY, so a caller may cast the mode it was given.
enum class KlCombineMode : int { intersect = 1, unite = 2, exclusive = 3, difference = 4, copy = 5 };

// What CombineRgn, GetRgnBox and OffsetRgn report, with the values of
// NULLREGION, SIMPLEREGION and COMPLEXREGION (ERROR, 0, is the caller's).
enum class KlRegionKind : int { empty = 1, simple = 2, complex = 3 };

// Polygon fill modes, with the values of ALTERNATE and WINDING.
enum class KlFillMode : int { alternate = 1, winding = 2 };

// A device point in 28.4 fixed point: 16 units to the pixel. Paths keep
// their points in this form (see gdi/gdi_path.h).
struct KlFixPoint {
  LONG x;
  LONG y;
};

class KlRegion {
 public:
  static constexpr LONG kCoordLimit = 1 << 27;
  // The same limit in 28.4 fixed point, one pixel in so it fits a LONG.
  static constexpr LONG kFixLimit = (kCoordLimit - 1) * 16;
  static constexpr std::size_t kMaxRects = std::size_t{1} << 19;
  static constexpr std::size_t kScanBudget = std::size_t{1} << 24;
  static constexpr std::size_t kCombineBudget = std::size_t{1} << 26;

  // Empty. Copying allocates and may throw std::bad_alloc; combine with
  // KlCombineMode::copy reports the failure instead.
  KlRegion() = default;

  // Every setter and operation below that can fail returns false for want
  // of memory or beyond the limits above, and leaves the region as it was.

  void clear();
  // SetRectRgn / CreateRectRgn: the corners in either order; a rectangle
  // without width or height gives the empty region.
  [[nodiscard]] bool set_rect(const RECT& rect);
  // The union of any rectangles, overlapping or in any order; empty ones
  // are ignored (ExtCreateRegion's rectangles).
  [[nodiscard]] bool set_rects(std::span<const RECT> rects);
  // CreatePolyPolygonRgn: `counts` figures, each closed, one after the
  // other in `points`. A pixel (x, y) belongs to the region when its
  // corner point (x, y) lies inside the figures under `mode`, a point on a
  // left or top edge counting as inside and one on a right or bottom edge
  // as outside, so the polygon of a rectangle's corners gives that
  // rectangle. False also when the counts need more points than given.
  [[nodiscard]] bool set_polygons(std::span<const POINT> points, std::span<const INT> counts,
                                  KlFillMode mode);
  // The same for figures in 28.4 fixed point (a path's polygons), sampled
  // at whole pixel corners.
  [[nodiscard]] bool set_fix_polygons(std::span<const KlFixPoint> points, std::span<const INT> counts,
                                      KlFillMode mode);
  // CreateEllipticRgn: the ellipse inscribed in `rect` (corners in either
  // order). A pixel belongs when its centre lies inside or on the ellipse.
  [[nodiscard]] bool set_ellipse(const RECT& rect);
  // CreateRoundRectRgn: `rect` with corners rounded by quarters of an
  // ellipse `width` by `height` (signs ignored, limited to the rectangle's
  // size), pixels taken by their centres as for the ellipse.
  [[nodiscard]] bool set_round_rect(const RECT& rect, LONG width, LONG height);
  // CombineRgn into this region; either operand may be this region itself.
  // `b` is unused for copy.
  [[nodiscard]] bool combine(const KlRegion& a, const KlRegion& b, KlCombineMode mode);
  // OffsetRgn; false when the region would leave the coordinate limits.
  [[nodiscard]] bool offset(LONG dx, LONG dy);

  // GetRgnBox: the bounding box, all zero when empty.
  RECT bounds() const { return bounds_; }
  KlRegionKind kind() const;
  std::span<const RECT> rects() const { return rects_; }
  // PtInRegion.
  bool contains(LONG x, LONG y) const;
  // RectInRegion: whether any pixel of `rect` (corners in either order)
  // belongs to the region.
  bool overlaps(const RECT& rect) const;
  // EqualRgn.
  bool operator==(const KlRegion& other) const;

  // GetRegionData: the bytes needed when `out` is null; else, when `size`
  // holds them, the header and rectangles written and `size` returned;
  // else 0.
  DWORD region_data(DWORD size, RGNDATA* out) const;
  // Whether `size` bytes at `data` hold a whole RGNDATA: a header of its
  // own size and type RDH_RECTANGLES whose rectangles all lie within
  // `size`, and no more than kMaxRects of them.
  static bool region_data_valid(const RGNDATA* data, DWORD size);
  // ExtCreateRegion without a transform: false for data that is not
  // valid (see above) as well.
  [[nodiscard]] bool set_region_data(const RGNDATA* data, DWORD size);

  // The rectangles of the region inside `bound`, cut to it, in the
  // region's order (a band's share of a clip region).
  [[nodiscard]] bool rects_within(const RECT& bound, std::vector<RECT>* out) const;

 private:
  [[nodiscard]] bool take(std::vector<RECT>* rects);  // already banded
  std::vector<RECT> rects_;
  RECT bounds_{};
};

// The engine's clip object for the part of `region` inside `bound` (the
// surface, or the band being replayed): DC_RECT for one rectangle or none,
// DC_COMPLEX for more. Delete it with kl_engine_delete_clip. Null with
// ERROR_NOT_ENOUGH_MEMORY.
CLIPOBJ* kl_region_create_clip(const KlRegion& region, const RECTL& bound);
