// Private to the region code: building a region's rectangles band by band
// in the banded form gdi/region_set.h describes, and the scans that turn
// polygons and ellipses into bands.
#pragma once

#include <span>
#include <vector>

#include "gdi/region_set.h"
#include "kernel/windef.h"

// A run of pixels [left, right) along a band.
struct KlSpan {
  LONG left;
  LONG right;
};

class KlBandBuilder {
 public:
  explicit KlBandBuilder(std::vector<RECT>* out) : out_(out) {}
  // Appends the band [top, bottom) made of `spans` (sorted by left; empty
  // ones dropped, touching or overlapping ones merged), coalescing it with
  // the band above when that one touches it and has the same spans. Bands
  // come down the page without overlapping. False past kMaxRects.
  [[nodiscard]] bool add(LONG top, LONG bottom, std::span<const KlSpan> spans);

 private:
  std::vector<RECT>* out_;
  std::size_t last_band_ = 0;  // first rectangle of the last band
};

// The banded rectangles of the figures (28.4 fixed point, clamped to the
// coordinate limits) under `mode`; false beyond the limits.
[[nodiscard]] bool kl_scan_polygons(std::span<const KlFixPoint> points, std::span<const INT> counts,
                                    KlFillMode mode, std::vector<RECT>* out);
// The banded rectangles of the rounded rectangle (l, t, r, b ordered and
// within the limits; width and height between 0 and its size).
[[nodiscard]] bool kl_scan_round_rect(const RECT& rect, LONG width, LONG height, std::vector<RECT>* out);
