// Region algebra: combining banded regions, queries, RGNDATA and the
// engine's clip object. Both operands of a combination are walked down the
// page together; every stretch of rows where neither changes becomes one
// band, whose spans come from walking the two bands' edges along x. The
// polygon and ellipse scans live in region_scan.cpp.
#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "engine/clip_control.h"
#include "gdi/region_private.h"
#include "gdi/region_set.h"
#include "kernel/errors.h"

namespace {

// Right and bottom are exclusive, so a rectangle of zero width or height, or one whose sides are
// swapped, counts as empty.
bool empty_rect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

LONG clamp_coord(LONG v) { return std::clamp(v, -KlRegion::kCoordLimit, KlRegion::kCoordLimit); }

// Swaps the sides into order before clamping each to the coordinate limit; for example {10, 5, 2,
// 8} becomes {2, 5, 10, 8}.
RECT ordered(const RECT& r) {
  return {clamp_coord(std::min(r.left, r.right)), clamp_coord(std::min(r.top, r.bottom)),
          clamp_coord(std::max(r.left, r.right)), clamp_coord(std::max(r.top, r.bottom))};
}

// One past the last rectangle of the band starting at `i`.
std::size_t band_end(const std::vector<RECT>& rects, std::size_t i) {
  // Relies on each band's rectangles lying next to each other and sharing one top.
  std::size_t j = i;
  while (j < rects.size() && rects[j].top == rects[i].top) ++j;
  return j;
}

// The truth table of each mode for a point inside a, b, both or neither; copy ignores b.
bool keeps(KlCombineMode mode, bool in_a, bool in_b) {
  switch (mode) {
    case KlCombineMode::intersect: return in_a && in_b;
    case KlCombineMode::unite: return in_a || in_b;
    case KlCombineMode::exclusive: return in_a != in_b;
    case KlCombineMode::difference: return in_a && !in_b;
    case KlCombineMode::copy: return in_a;
  }
  return false;
}

// The spans of one band of the result from the bands a[ia, ea) and
// b[ib, eb) (either range may be empty).
void combine_spans(const std::vector<RECT>& a, std::size_t ia, std::size_t ea, const std::vector<RECT>& b,
                   std::size_t ib, std::size_t eb, KlCombineMode mode, std::vector<KlSpan>* out) {
  // Sweeps along x over the edges of both bands in order: a range's next edge is its current
  // rectangle's right when inside it and its left otherwise. When both ranges have an edge at the
  // same x, both toggle before keeps is asked. So uniting a [0,5) with b [5,9) gives one span
  // [0,9) rather than two.
  out->clear();
  // Above any LONG, so an exhausted range never wins the min, and the loop ends when both are
  // exhausted.
  constexpr LONGLONG kNone = std::numeric_limits<LONGLONG>::max();
  bool in_a = false, in_b = false, in = false;
  LONG start = 0;
  for (;;) {
    LONGLONG xa = ia < ea ? (in_a ? a[ia].right : a[ia].left) : kNone;
    LONGLONG xb = ib < eb ? (in_b ? b[ib].right : b[ib].left) : kNone;
    LONGLONG x = std::min(xa, xb);
    if (x == kNone) break;
    if (xa == x) {
      if (in_a) ++ia;
      in_a = !in_a;
    }
    if (xb == x) {
      if (in_b) ++ib;
      in_b = !in_b;
    }
    bool now = keeps(mode, in_a, in_b);
    if (now == in) continue;
    if (now) start = static_cast<LONG>(x);
    else out->push_back({start, static_cast<LONG>(x)});
    in = now;
  }
}

// Walks both regions down the page together. At each y an operand is either on a band (its top is
// at or above y) or waiting for its next one, and the slice ends at the nearest change. Example: a
// band [0,10) and b band [4,6) give slices [0,4), [4,6) and [6,10). On false, out may hold part of
// a result, but no region has taken it.
bool combine_bands(const std::vector<RECT>& a, const std::vector<RECT>& b, KlCombineMode mode,
                   std::vector<RECT>* out) {
  KlBandBuilder builder(out);
  std::vector<KlSpan> spans;
  constexpr LONGLONG kNone = std::numeric_limits<LONGLONG>::max();
  std::size_t ia = 0, ib = 0, work = 0;
  // Starting at the lowest value makes the first pass jump straight to the first top.
  LONGLONG y = std::numeric_limits<LONGLONG>::min();
  while (ia < a.size() || ib < b.size()) {
    LONGLONG ta = ia < a.size() ? a[ia].top : kNone, ba = ia < a.size() ? a[ia].bottom : kNone;
    LONGLONG tb = ib < b.size() ? b[ib].top : kNone, bb = ib < b.size() ? b[ib].bottom : kNone;
    // Skips rows where neither operand has a band.
    if (y < ta && y < tb) y = std::min(ta, tb);
    bool on_a = ta <= y, on_b = tb <= y;
    LONGLONG end = std::min(on_a ? ba : ta, on_b ? bb : tb);
    std::size_t ea = on_a ? band_end(a, ia) : ia, eb = on_b ? band_end(b, ib) : ib;
    // A wide band crossed by many thin ones is walked once for each.
    work += (ea - ia) + (eb - ib) + 1;
    if (work > KlRegion::kCombineBudget) return false;
    combine_spans(a, ia, ea, b, ib, eb, mode, &spans);
    // Slices whose spans come out the same are coalesced by the builder, so splitting a band at
    // the other operand's edges leaves no extra bands.
    if (!builder.add(static_cast<LONG>(y), static_cast<LONG>(end), spans)) return false;
    // A band is left only once its bottom is reached; otherwise the same band is used again for
    // the next slice.
    if (on_a && ba == end) ia = ea;
    if (on_b && bb == end) ib = eb;
    y = end;
  }
  return true;
}

// Whether `rects` go down in bands (equal tops and bottoms, bands not
// overlapping, spans in a band in order and not overlapping), so they can
// be taken as they are after merging touching ones.
bool already_banded(std::span<const RECT> rects) {
  // Touching spans in one band pass (left equal to the previous right) because the builder merges
  // them. A list with zero or one rectangle passes.
  for (std::size_t i = 1; i < rects.size(); ++i) {
    const RECT& p = rects[i - 1];
    const RECT& r = rects[i];
    bool same_band = r.top == p.top;
    if (same_band ? (r.bottom != p.bottom || r.left < p.right) : r.top < p.bottom) return false;
  }
  return true;
}

// The first rectangle of the first band that ends below row `y`.
std::size_t first_band_below(const std::vector<RECT>& rects, LONG y) {
  // Binary search; valid because bands do not overlap and go down the page, so bottoms never
  // decrease.
  auto it = std::partition_point(rects.begin(), rects.end(), [y](const RECT& r) { return r.bottom <= y; });
  return static_cast<std::size_t>(it - rects.begin());
}

}  // namespace

// Spans must come sorted by left, so each one is compared only with the last rectangle pushed. For
// example [0,3), [3,5), [7,9) become [0,5) and [7,9).
bool KlBandBuilder::add(LONG top, LONG bottom, std::span<const KlSpan> spans) {
  if (bottom <= top) return true;
  std::size_t start = out_->size();
  for (const KlSpan& s : spans) {
    if (s.right <= s.left) continue;
    if (out_->size() > start && out_->back().right >= s.left) {
      out_->back().right = std::max(out_->back().right, s.right);
      continue;
    }
    // On hitting the limit, the rectangles already added for this band are removed, so out still
    // ends on a whole band.
    if (out_->size() >= KlRegion::kMaxRects) {
      out_->resize(start);
      return false;
    }
    out_->push_back({s.left, top, s.right, bottom});
  }
  std::size_t count = out_->size() - start;
  if (count == 0) return true;
  std::vector<RECT>& r = *out_;
  // The previous band is the tail from last_band_ to start. It can only take this band if it ends
  // exactly at top and has the same number of spans.
  bool coalesce = start > 0 && r[last_band_].bottom == top && start - last_band_ == count;
  for (std::size_t i = 0; coalesce && i < count; ++i)
    coalesce = r[last_band_ + i].left == r[start + i].left && r[last_band_ + i].right == r[start + i].right;
  if (!coalesce) {
    last_band_ = start;
    return true;
  }
  // last_band_ stays where it is, so a run of identical bands keeps growing one band downward.
  for (std::size_t i = 0; i < count; ++i) r[last_band_ + i].bottom = bottom;
  out_->resize(start);
  return true;
}

void KlRegion::clear() {
  rects_.clear();
  bounds_ = {};
}

// Swaps, so the caller's vector gets the old rectangles. Top and bottom of the bounds come from
// the first and last rectangles because bands go down in order; left and right need the scan.
bool KlRegion::take(std::vector<RECT>* rects) {
  rects_.swap(*rects);
  bounds_ = {};
  if (rects_.empty()) return true;
  bounds_ = {rects_.front().left, rects_.front().top, rects_.front().right, rects_.back().bottom};
  for (const RECT& r : rects_) {
    bounds_.left = std::min(bounds_.left, r.left);
    bounds_.right = std::max(bounds_.right, r.right);
  }
  return true;
}

// On allocation failure the region is left as it was.
bool KlRegion::set_rect(const RECT& rect) {
  RECT r = ordered(rect);
  try {
    std::vector<RECT> rects;
    if (!empty_rect(r)) rects.push_back(r);
    return take(&rects);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool KlRegion::set_rects(std::span<const RECT> given) {
  // The count is checked before anything else, and the check is on the rectangles given rather
  // than on the ones kept.
  if (given.size() > kMaxRects) return false;
  try {
    std::vector<RECT> rects;
    for (const RECT& g : given) {
      // Sides are clamped but not put in order, so a swapped rectangle is dropped as empty.
      RECT r{clamp_coord(g.left), clamp_coord(g.top), clamp_coord(g.right), clamp_coord(g.bottom)};
      if (!empty_rect(r)) rects.push_back(r);
    }
    if (already_banded(rects)) {
      std::vector<RECT> out;
      KlBandBuilder builder(&out);
      std::vector<KlSpan> spans;
      for (std::size_t i = 0; i < rects.size();) {
        std::size_t e = band_end(rects, i);
        spans.clear();
        for (std::size_t j = i; j < e; ++j) spans.push_back({rects[j].left, rects[j].right});
        if (!builder.add(rects[i].top, rects[i].bottom, spans)) return false;
        i = e;
      }
      return take(&out);
    }
    // Unite pairs, then pairs of pairs: n log n rather than n squared.
    std::vector<std::vector<RECT>> parts;
    parts.reserve(rects.size());
    for (const RECT& r : rects) parts.push_back({r});
    while (parts.size() > 1) {
      std::vector<std::vector<RECT>> next;
      next.reserve((parts.size() + 1) / 2);
      for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        next.emplace_back();
        if (!combine_bands(parts[i], parts[i + 1], KlCombineMode::unite, &next.back())) return false;
      }
      if (parts.size() % 2) next.push_back(std::move(parts.back()));
      parts.swap(next);
    }
    std::vector<RECT> out;
    // With no rectangles given, the region ends up empty.
    if (!parts.empty()) out.swap(parts.front());
    return take(&out);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Whole coordinates become 28.4 fixed point by multiplying by 16, so 3 becomes 48.
bool KlRegion::set_polygons(std::span<const POINT> points, std::span<const INT> counts, KlFillMode mode) {
  try {
    std::vector<KlFixPoint> fix(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
      fix[i] = {std::clamp(points[i].x, 1 - kCoordLimit, kCoordLimit - 1) * 16,
                std::clamp(points[i].y, 1 - kCoordLimit, kCoordLimit - 1) * 16};
    return set_fix_polygons(fix, counts, mode);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool KlRegion::set_fix_polygons(std::span<const KlFixPoint> points, std::span<const INT> counts,
                                KlFillMode mode) {
  try {
    std::vector<RECT> out;
    if (!kl_scan_polygons(points, counts, mode, &out)) return false;
    return take(&out);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// An ellipse is a rounded rectangle whose corner width and height are the whole size, so the
// corner curves meet.
bool KlRegion::set_ellipse(const RECT& rect) {
  RECT r = ordered(rect);
  return set_round_rect(r, r.right - r.left, r.bottom - r.top);
}

bool KlRegion::set_round_rect(const RECT& rect, LONG width, LONG height) {
  RECT r = ordered(rect);
  if (empty_rect(r)) {
    clear();
    return true;
  }
  // Negative corner sizes are taken by their magnitude and cut down to the rectangle's size. For
  // example, a width of -30 on a rectangle 20 wide gives 20.
  LONGLONG w = std::min<LONGLONG>(std::abs(static_cast<LONGLONG>(width)), r.right - r.left);
  LONGLONG h = std::min<LONGLONG>(std::abs(static_cast<LONGLONG>(height)), r.bottom - r.top);
  try {
    std::vector<RECT> out;
    if (!kl_scan_round_rect(r, static_cast<LONG>(w), static_cast<LONG>(h), &out)) return false;
    return take(&out);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool KlRegion::combine(const KlRegion& a, const KlRegion& b, KlCombineMode mode) {
  try {
    std::vector<RECT> out;
    // The result is built in full before take replaces rects_, so either operand may be this
    // region.
    if (mode == KlCombineMode::copy) out = a.rects_;
    else if (!combine_bands(a.rects_, b.rects_, mode, &out)) return false;
    return take(&out);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool KlRegion::offset(LONG dx, LONG dy) {
  if (rects_.empty()) return true;
  // Sums are made in LONGLONG, so the check itself cannot overflow. On false, nothing has moved.
  auto fits = [](LONGLONG lo, LONGLONG hi, LONGLONG d) {
    return lo + d >= -kCoordLimit && hi + d <= kCoordLimit;
  };
  if (!fits(bounds_.left, bounds_.right, dx) || !fits(bounds_.top, bounds_.bottom, dy)) return false;
  for (RECT& r : rects_) r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
  bounds_ = {bounds_.left + dx, bounds_.top + dy, bounds_.right + dx, bounds_.bottom + dy};
  return true;
}

KlRegionKind KlRegion::kind() const {
  if (rects_.empty()) return KlRegionKind::empty;
  // Two or more rectangles make a complex region.
  return rects_.size() == 1 ? KlRegionKind::simple : KlRegionKind::complex;
}

bool KlRegion::contains(LONG x, LONG y) const {
  // Visits only the band that ends below y and starts at or above it, since the next band starts
  // no higher than that band's bottom. Example: spans [0,5) and [8,10) with x = 6; the second
  // left, 8, is past x, so the answer is false.
  for (std::size_t i = first_band_below(rects_, y); i < rects_.size() && rects_[i].top <= y; ++i) {
    if (rects_[i].left > x) return false;
    if (x < rects_[i].right) return true;
  }
  return false;
}

bool KlRegion::overlaps(const RECT& rect) const {
  RECT q = ordered(rect);
  if (empty_rect(q)) return false;
  // The rectangle is ordered and clamped first. Bands are scanned from the first one ending below
  // its top until they start at or below its bottom.
  for (std::size_t i = first_band_below(rects_, q.top); i < rects_.size() && rects_[i].top < q.bottom; ++i)
    if (rects_[i].left < q.right && rects_[i].right > q.left) return true;
  return false;
}

bool KlRegion::operator==(const KlRegion& other) const {
  // Compares the rectangle lists one by one; the bounds follow from the rectangles, so they are
  // not compared.
  return rects_.size() == other.rects_.size() &&
         std::equal(rects_.begin(), rects_.end(), other.rects_.begin(), [](const RECT& p, const RECT& q) {
           return p.left == q.left && p.top == q.top && p.right == q.right && p.bottom == q.bottom;
         });
}

DWORD KlRegion::region_data(DWORD size, RGNDATA* out) const {
  // Header plus one RECT per rectangle. A null out asks only for this size.
  auto need = static_cast<DWORD>(sizeof(RGNDATAHEADER) + rects_.size() * sizeof(RECT));
  if (!out) return need;
  // Too small gives 0. Success returns the size passed in, not need.
  if (size < need) return 0;
  RGNDATAHEADER header{};
  header.dwSize = sizeof(RGNDATAHEADER);
  header.iType = RDH_RECTANGLES;
  header.nCount = static_cast<DWORD>(rects_.size());
  header.nRgnSize = static_cast<DWORD>(rects_.size() * sizeof(RECT));
  header.rcBound = bounds_;
  std::memcpy(&out->rdh, &header, sizeof header);
  // Copied with memcpy because Buffer is declared one char long while the rectangles run past it.
  if (!rects_.empty()) std::memcpy(out->Buffer, rects_.data(), rects_.size() * sizeof(RECT));
  return size;
}

bool KlRegion::region_data_valid(const RGNDATA* data, DWORD size) {
  if (!data || size < sizeof(RGNDATAHEADER)) return false;
  RGNDATAHEADER header;
  std::memcpy(&header, &data->rdh, sizeof header);
  if (header.dwSize != sizeof(RGNDATAHEADER) || header.iType != RDH_RECTANGLES) return false;
  // The subtraction cannot wrap because size was checked above. nRgnSize and rcBound are not
  // checked, and nCount must fit both the limit and the bytes given.
  return header.nCount <= kMaxRects && header.nCount <= (size - sizeof(RGNDATAHEADER)) / sizeof(RECT);
}

bool KlRegion::set_region_data(const RGNDATA* data, DWORD size) {
  if (!region_data_valid(data, size)) return false;
  try {
    std::vector<RECT> rects(data->rdh.nCount);
    if (!rects.empty()) std::memcpy(rects.data(), data->Buffer, rects.size() * sizeof(RECT));
    // Stored rectangles need not be banded or clamped, because set_rects clamps them and builds
    // the bands again.
    return set_rects(rects);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool KlRegion::rects_within(const RECT& bound, std::vector<RECT>* out) const {
  try {
    out->clear();
    // Bound is used as given, without ordering, so a swapped bound yields no rectangles.
    if (empty_rect(bound)) return true;
    for (std::size_t i = first_band_below(rects_, bound.top); i < rects_.size() && rects_[i].top < bound.bottom;
         ++i) {
      const RECT& r = rects_[i];
      RECT cut{std::max(r.left, bound.left), std::max(r.top, bound.top), std::min(r.right, bound.right),
               std::min(r.bottom, bound.bottom)};
      if (!empty_rect(cut)) out->push_back(cut);
    }
    return true;
  } catch (const std::bad_alloc&) {
    out->clear();
    return false;
  }
}

CLIPOBJ* kl_region_create_clip(const KlRegion& region, const RECTL& bound) {
  std::vector<RECT> rects;
  // The only failure rects_within reports is memory. An empty list is still handed on as a clip
  // with zero rectangles.
  if (!region.rects_within(bound, &rects)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return kl_engine_create_region_clip(rects.data(), static_cast<ULONG>(rects.size()));
}
