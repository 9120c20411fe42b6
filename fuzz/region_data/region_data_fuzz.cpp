// Arbitrary bytes as RGNDATA and as polygons: damaged data is refused,
// everything accepted keeps the banded form of gdi/region_set.h and
// survives a trip through RGNDATA.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gdi/region_set.h"

namespace {

// Two touching bands with the same runs should have been one.
bool same_runs(std::span<const RECT> r, std::size_t a, std::size_t b, std::size_t count) {
  if (r[a].bottom != r[b].top) return false;
  for (std::size_t k = 0; k < count; ++k)
    if (r[a + k].left != r[b + k].left || r[a + k].right != r[b + k].right) return false;
  return true;
}

void check_banded(const KlRegion& region) {
  std::span<const RECT> r = region.rects();
  std::size_t band = 0, prev_band = 0, prev_count = 0;  // first rectangles and sizes
  for (std::size_t i = 0; i <= r.size(); ++i) {
    if (i < r.size() && (r[i].right <= r[i].left || r[i].bottom <= r[i].top)) std::abort();
    if (i == band) continue;
    if (i < r.size() && r[i].top == r[band].top) {
      if (r[i].bottom != r[band].bottom || r[i].left <= r[i - 1].right) std::abort();
      continue;
    }
    if (i < r.size() && r[i].top < r[band].bottom) std::abort();
    if (band > 0 && prev_count == i - band && same_runs(r, prev_band, band, prev_count)) std::abort();
    prev_band = band;
    prev_count = i - band;
    band = i;
  }
}

void round_trip(const KlRegion& region) {
  check_banded(region);
  std::vector<BYTE> out(region.region_data(0, nullptr));
  if (region.region_data(static_cast<DWORD>(out.size()), reinterpret_cast<RGNDATA*>(out.data())) != out.size())
    std::abort();
  KlRegion back;
  if (!back.set_region_data(reinterpret_cast<const RGNDATA*>(out.data()), static_cast<DWORD>(out.size())) ||
      !(back == region))
    std::abort();
}

// What the five modes must agree on, whatever the regions: a | b is
// (a ^ b) | (a & b), and (a - b) | (a & b) is a again.
void combine_laws(const KlRegion& a, const KlRegion& b) {
  KlRegion both, either, one, left, rebuilt, copy;
  if (!both.combine(a, b, KlCombineMode::intersect) || !either.combine(a, b, KlCombineMode::unite) ||
      !one.combine(a, b, KlCombineMode::exclusive) || !left.combine(a, b, KlCombineMode::difference) ||
      !copy.combine(a, b, KlCombineMode::copy))
    return;
  for (const KlRegion* r : {&both, &either, &one, &left}) check_banded(*r);
  if (!(copy == a)) std::abort();
  if (rebuilt.combine(one, both, KlCombineMode::unite) && !(rebuilt == either)) std::abort();
  if (rebuilt.combine(left, both, KlCombineMode::unite) && !(rebuilt == a)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<BYTE> bytes(data, data + size);
  KlRegion region;
  auto* rgn = reinterpret_cast<const RGNDATA*>(bytes.data());
  bool valid = KlRegion::region_data_valid(rgn, static_cast<DWORD>(size));
  if (region.set_region_data(rgn, static_cast<DWORD>(size))) {
    if (!valid) std::abort();
    round_trip(region);
  }

  // The same bytes as figures after a first byte: points of two 16-bit
  // coordinates, a new figure after every point whose x is odd; filled
  // under both modes, the two results combined every way.
  if (size < 1) return 0;
  std::vector<POINT> points;
  std::vector<INT> counts{0};
  for (std::size_t i = 1; i + 4 <= size; i += 4) {
    std::int16_t x, y;
    std::memcpy(&x, data + i, 2);
    std::memcpy(&y, data + i + 2, 2);
    points.push_back({x, y});
    ++counts.back();
    if (x & 1) counts.push_back(0);
  }
  KlRegion alternate, winding;
  if (!alternate.set_polygons(points, counts, KlFillMode::alternate) ||
      !winding.set_polygons(points, counts, KlFillMode::winding))
    return 0;
  round_trip(alternate);
  round_trip(winding);
  combine_laws(alternate, winding);
  return 0;
}
