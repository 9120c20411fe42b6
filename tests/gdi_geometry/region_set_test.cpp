// Regions: the five combine modes, polygon and ellipse shapes, RGNDATA in
// and out, and the engine clip object, against pixel sets worked out by
// hand. Each expected list is the banded form: bands top to bottom,
// rectangles left to right, touching ones merged, equal bands coalesced.
#include <cstring>
#include <vector>

#include "engine/clip_control.h"
#include "geometry_test_util.h"
#include "gdi/region_set.h"

namespace {

using geometry_test::Rects;
using geometry_test::rects_of;

// Builds a one-rectangle region and fails the calling test without stopping it if set_rect refuses
// the rectangle, so every case can start from its own region in one line.
KlRegion rect_region(RECT r) {
  KlRegion region;
  EXPECT_TRUE(region.set_rect(r));
  return region;
}

//   AAAA..      A = (0,0,4,4), B = (2,2,6,6)
//   AAAA..
//   AAXXBB
//   AAXXBB
//   ..BBBB
//   ..BBBB
TEST(Region, CombineModes) {
  // a and b overlap in the 2x2 square (2,2)-(4,4) drawn above, which gives each mode a different
  // answer.
  KlRegion a = rect_region({0, 0, 4, 4}), b = rect_region({2, 2, 6, 6});
  // top shares its bottom edge with under and its right edge with beside, so their unions check
  // that touching pieces merge into one rectangle.
  KlRegion top = rect_region({0, 0, 2, 2}), under = rect_region({0, 2, 2, 4}), beside = rect_region({2, 0, 4, 2});
  // Each case combines *x with *y under mode. Copy takes x alone, so b plays no part in that case.
  struct Case {
    const KlRegion *x, *y;
    KlCombineMode mode;
    Rects expected;
    KlRegionKind kind;
  } cases[] = {
      {&a, &b, KlCombineMode::intersect, {{2, 2, 4, 4}}, KlRegionKind::simple},
      {&a, &b, KlCombineMode::unite, {{0, 0, 4, 2}, {0, 2, 6, 4}, {2, 4, 6, 6}}, KlRegionKind::complex},
      {&a, &b, KlCombineMode::exclusive, {{0, 0, 4, 2}, {0, 2, 2, 4}, {4, 2, 6, 4}, {2, 4, 6, 6}},
       KlRegionKind::complex},
      {&a, &b, KlCombineMode::difference, {{0, 0, 4, 2}, {0, 2, 2, 4}}, KlRegionKind::complex},
      {&b, &a, KlCombineMode::difference, {{4, 2, 6, 4}, {2, 4, 6, 6}}, KlRegionKind::complex},
      {&a, &b, KlCombineMode::copy, {{0, 0, 4, 4}}, KlRegionKind::simple},
      {&a, &a, KlCombineMode::exclusive, {}, KlRegionKind::empty},
      {&a, &a, KlCombineMode::difference, {}, KlRegionKind::empty},
      {&top, &under, KlCombineMode::unite, {{0, 0, 2, 4}}, KlRegionKind::simple},   // bands coalesce
      {&top, &beside, KlCombineMode::unite, {{0, 0, 4, 2}}, KlRegionKind::simple},  // spans merge
      {&a, &top, KlCombineMode::difference, {{2, 0, 4, 2}, {0, 2, 4, 4}}, KlRegionKind::complex},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // (9,9)-(12,12) lies outside every operand, so any rectangle left over from it would show up
    // in the expected list.
    KlRegion out = rect_region({9, 9, 12, 12});  // replaced whole
    // ASSERT stops the whole test at the first refused combine, because the rectangle and kind
    // checks after it would only repeat the failure.
    ASSERT_TRUE(out.combine(*c.x, *c.y, c.mode)) << "case " << i;
    EXPECT_EQ(rects_of(out.rects()), c.expected) << "case " << i;
    // In every case here the kind follows the count: no rectangles is empty, one is simple, more
    // than one is complex.
    EXPECT_EQ(out.kind(), c.kind) << "case " << i;
  }
}

TEST(Region, CombineIntoAnOperandAndCompare) {
  KlRegion a = rect_region({0, 0, 4, 4}), b = rect_region({2, 2, 6, 6});
  // a is both the destination and the first operand, so combine must still read both inputs
  // correctly. After this a holds the union from CombineModes.
  ASSERT_TRUE(a.combine(a, b, KlCombineMode::unite));
  // (a ∪ b) − b leaves the L shape (0,0,4,2) and (0,2,2,4), which is the same as a − b.
  ASSERT_TRUE(a.combine(a, b, KlCombineMode::difference));
  KlRegion l_shape;
  // The bottom band comes first, so the equality below holds only if set_rects sorts the pieces
  // into bands.
  const RECT pieces[] = {{0, 2, 2, 4}, {0, 0, 4, 2}};  // out of order
  ASSERT_TRUE(l_shape.set_rects(pieces));
  EXPECT_TRUE(a == l_shape);
  EXPECT_FALSE(a == b);
  // The bounds reach (4,4) even though the L shape leaves out (2,2)-(4,4).
  EXPECT_EQ(a.bounds(), (RECT{0, 0, 4, 4}));
}

TEST(Region, QueriesAndOffset) {
  KlRegion x = rect_region({0, 0, 4, 4});
  // The exclusive-or of the two squares leaves four pieces around the hole (2,2)-(4,4): (0,0,4,2),
  // (0,2,2,4), (4,2,6,4) and (2,4,6,6).
  ASSERT_TRUE(x.combine(x, rect_region({2, 2, 6, 6}), KlCombineMode::exclusive));
  struct Point {
    LONG x, y;
    bool in;
  } points[] = {{0, 0, true}, {3, 1, true}, {4, 1, false}, {2, 2, false}, {3, 3, false},
                {4, 3, true}, {5, 5, true}, {6, 5, false}, {1, 4, false}, {-1, 0, false}};
  // contains is half-open. (4,1) lies on the right edge of (0,0,4,2) and is out, while (4,3) lies
  // on the left edge of (4,2,6,4) and is in.
  for (const Point& p : points) EXPECT_EQ(x.contains(p.x, p.y), p.in) << p.x << "," << p.y;
  EXPECT_TRUE(x.overlaps({3, 3, 5, 5}));   // reaches (4,3)
  EXPECT_FALSE(x.overlaps({2, 2, 4, 4}));  // the hole
  EXPECT_FALSE(x.overlaps({4, 4, 2, 2}));  // the hole, corners swapped
  // x = 6 is the region's right edge, so touching it does not count as overlapping.
  EXPECT_FALSE(x.overlaps({6, 0, 9, 9}));

  // Every rectangle moves by (10,-2), so the bounds (0,0,6,6) become (10,-2,16,4).
  ASSERT_TRUE(x.offset(10, -2));
  EXPECT_EQ(x.bounds(), (RECT{10, -2, 16, 4}));
  // (14,1) is the old point (4,3) moved by (10,-2), and (4,3) was inside the region.
  EXPECT_TRUE(x.contains(14, 1));
  // The copy is kept to show that a refused offset changes nothing.
  KlRegion before = x;
  // Every x would pass kCoordLimit, so offset refuses the move.
  EXPECT_FALSE(x.offset(KlRegion::kCoordLimit, 0));
  EXPECT_TRUE(x == before);
}

TEST(Region, RectanglesAreOrderedClampedOrEmpty) {
  // Swapped corners are put in order: (5,6,1,2) becomes (1,2,5,6).
  EXPECT_EQ(rects_of(rect_region({5, 6, 1, 2}).rects()), (Rects{{1, 2, 5, 6}}));
  // Zero width (left == right == 3) gives an empty region, and its bounds are all zero rather than
  // the edges given.
  EXPECT_EQ(rect_region({3, 0, 3, 9}).kind(), KlRegionKind::empty);
  EXPECT_EQ(rect_region({3, 0, 3, 9}).bounds(), (RECT{0, 0, 0, 0}));
  // Coordinates beyond ±kCoordLimit are clamped to it, even the most negative LONG, -big - 1.
  const LONG big = 0x7FFFFFFF;
  EXPECT_EQ(rect_region({-big - 1, 0, big, 1}).bounds(),
            (RECT{-KlRegion::kCoordLimit, 0, KlRegion::kCoordLimit, 1}));
}

// A pixel belongs to a polygon region when its corner point does, left
// and top edges in, right and bottom edges out.
TEST(Region, PolygonsUnderBothFillModes) {
  const POINT square[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  const POINT triangle[] = {{0, 0}, {4, 0}, {0, 4}};
  // For the winding case: row 0's pixel corners lie on the top edge, so x 0..2 are in. In row 1,
  // corners x = 0 and 1 lie left of 1.5, which gives (0,1,2,2).
  const POINT shallow[] = {{0, 0}, {3, 0}, {0, 2}};  // the slope crosses row 1 at x = 1.5
  // Two overlapping squares, the second drawn the same way round, then
  // the other way round.
  const POINT same_way[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {2, 0}, {6, 0}, {6, 4}, {2, 4}};
  // The second square here runs the opposite way. In the overlap x 2..4 the winding numbers cancel
  // to 0, so both modes leave it out. same_way gives winding 2 there, which only winding mode
  // fills.
  const POINT other_way[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {2, 0}, {2, 4}, {6, 4}, {6, 0}};
  // Counts split the points into polygons: one4 is one polygon of four points, and two4 splits
  // eight points into two squares.
  const INT one4[] = {4}, one3[] = {3}, two4[] = {4, 4};
  struct Case {
    std::span<const POINT> points;
    std::span<const INT> counts;
    KlFillMode mode;
    Rects expected;
  } cases[] = {
      {square, one4, KlFillMode::alternate, {{0, 0, 4, 4}}},
      {square, one4, KlFillMode::winding, {{0, 0, 4, 4}}},
      {triangle, one3, KlFillMode::alternate, {{0, 0, 4, 1}, {0, 1, 3, 2}, {0, 2, 2, 3}, {0, 3, 1, 4}}},
      {shallow, one3, KlFillMode::winding, {{0, 0, 3, 1}, {0, 1, 2, 2}}},
      {same_way, two4, KlFillMode::alternate, {{0, 0, 2, 4}, {4, 0, 6, 4}}},
      {same_way, two4, KlFillMode::winding, {{0, 0, 6, 4}}},
      {other_way, two4, KlFillMode::alternate, {{0, 0, 2, 4}, {4, 0, 6, 4}}},
      {other_way, two4, KlFillMode::winding, {{0, 0, 2, 4}, {4, 0, 6, 4}}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    KlRegion region;
    // Each case gets a fresh region, so one case's output cannot carry into the next.
    ASSERT_TRUE(region.set_polygons(cases[i].points, cases[i].counts, cases[i].mode)) << "case " << i;
    EXPECT_EQ(rects_of(region.rects()), cases[i].expected) << "case " << i;
  }
}

TEST(Region, PolygonLimits) {
  // The region starts as (0,0,1,1), so a refusal can be seen leaving it as it was.
  KlRegion region = rect_region({0, 0, 1, 1});
  const POINT square[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  // too_many asks for 3 + 2 = 5 points when only four are given. A negative count is also refused.
  const INT too_many[] = {3, 2}, negative[] = {-1};
  EXPECT_FALSE(region.set_polygons(square, too_many, KlFillMode::alternate));
  EXPECT_FALSE(region.set_polygons(square, negative, KlFillMode::alternate));
  EXPECT_EQ(rects_of(region.rects()), (Rects{{0, 0, 1, 1}}));  // unchanged

  // Vertical edges however tall make one band, and steep ones a band per
  // pixel they move (a shape with more bands than the limit fails as the
  // huge ellipse below does).
  const LONG big = 0x7FFFFFFF;
  // The corners lie beyond kCoordLimit on every side. The vertical edges still make a single band,
  // so the result is one clamped rectangle.
  const POINT huge_square[] = {{-big, -big}, {big, -big}, {big, big}, {-big, big}};
  const INT four[] = {4};
  ASSERT_TRUE(region.set_polygons(huge_square, four, KlFillMode::winding));
  EXPECT_EQ(region.rects().size(), 1u);
  // Each edge moves only two pixels sideways over the whole height, so the shape needs only a few
  // bands, not one per row.
  const POINT steep[] = {{0, -big}, {4, -big}, {6, big}, {2, big}};
  ASSERT_TRUE(region.set_polygons(steep, four, KlFillMode::alternate));
  EXPECT_LE(region.rects().size(), 4u);
  EXPECT_EQ(region.bounds(), (RECT{0, 1 - KlRegion::kCoordLimit, 6, KlRegion::kCoordLimit - 1}));
}

// A pixel belongs to an ellipse region when its centre lies inside or on
// the ellipse.
TEST(Region, EllipsesAndRoundRectangles) {
  struct Case {
    RECT rect;
    // Values below zero in both fields choose set_ellipse, and any other pair goes to
    // set_round_rect.
    LONG width, height;  // -1: an ellipse
    Rects expected;
  } cases[] = {
      // centre (2,2), radius 2: the corner pixels' centres lie at 1.125
      {{0, 0, 4, 4}, -1, -1, {{1, 0, 3, 1}, {0, 1, 4, 3}, {1, 3, 3, 4}}},
      {{4, 4, 0, 0}, -1, -1, {{1, 0, 3, 1}, {0, 1, 4, 3}, {1, 3, 3, 4}}},
      {{0, 0, 2, 2}, -1, -1, {{0, 0, 2, 2}}},
      // half axes 3 and 2: row 0 reaches centres 1.016..4.984
      {{0, 0, 6, 4}, -1, -1, {{1, 0, 5, 1}, {0, 1, 6, 3}, {1, 3, 5, 4}}},
      {{0, 0, 8, 6}, 4, 4, {{1, 0, 7, 1}, {0, 1, 8, 5}, {1, 5, 7, 6}}},
      {{0, 0, 8, 6}, -4, 40, {{1, 0, 7, 1}, {0, 1, 8, 5}, {1, 5, 7, 6}}},  // height limited to 6
      {{0, 0, 8, 6}, 0, 4, {{0, 0, 8, 6}}},
      {{0, 0, 0, 6}, -1, -1, {}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    KlRegion region;
    // The case with width -4 expects the same rectangles as the 4 by 4 case, so set_round_rect
    // does not treat a negative width as an error.
    bool ok = c.width < 0 && c.height < 0 ? region.set_ellipse(c.rect)
                                          : region.set_round_rect(c.rect, c.width, c.height);
    ASSERT_TRUE(ok) << "case " << i;
    EXPECT_EQ(rects_of(region.rects()), c.expected) << "case " << i;
  }
  // A band for every row: more than a region may hold, refused cleanly.
  KlRegion huge = rect_region({0, 0, 1, 1}), before = huge;
  // The box runs from -kCoordLimit to kCoordLimit on both axes, so the rows all differ in width.
  EXPECT_FALSE(huge.set_ellipse({-KlRegion::kCoordLimit, -KlRegion::kCoordLimit, KlRegion::kCoordLimit,
                                 KlRegion::kCoordLimit}));
  // After the refusal the old (0,0,1,1) rectangle is still in place.
  EXPECT_TRUE(huge == before);
}

// Reads a region out as RGNDATA bytes. Along the way it checks that region_data reports 0 for a
// buffer one byte short and returns the full size when the buffer fits exactly.
std::vector<BYTE> data_of(const KlRegion& region) {
  // A zero size with no buffer asks only for the number of bytes needed.
  DWORD size = region.region_data(0, nullptr);
  std::vector<BYTE> bytes(size);
  EXPECT_EQ(region.region_data(size - 1, reinterpret_cast<RGNDATA*>(bytes.data())), 0u);
  EXPECT_EQ(region.region_data(size, reinterpret_cast<RGNDATA*>(bytes.data())), size);
  return bytes;
}

TEST(Region, RegionDataRoundTrip) {
  KlRegion x = rect_region({0, 0, 4, 4});
  ASSERT_TRUE(x.combine(x, rect_region({2, 2, 6, 6}), KlCombineMode::exclusive));
  std::vector<BYTE> bytes = data_of(x);
  // A 32-byte header and 16 bytes per RECT: the exclusive-or region has four rectangles, so 32 +
  // 64 = 96.
  ASSERT_EQ(bytes.size(), 32u + 4 * 16);
  RGNDATAHEADER header;
  std::memcpy(&header, bytes.data(), sizeof header);
  // dwSize counts only the header, while nRgnSize counts the rectangle bytes, 4 × 16 = 64.
  EXPECT_EQ(header.dwSize, 32u);
  EXPECT_EQ(header.iType, RDH_RECTANGLES);
  EXPECT_EQ(header.nCount, 4u);
  EXPECT_EQ(header.nRgnSize, 64u);
  EXPECT_EQ(header.rcBound, (RECT{0, 0, 6, 6}));
  RECT second;
  // Rectangles follow the header in banded order, so the second one, at byte 32 + 16, is the left
  // piece of the middle band.
  std::memcpy(&second, bytes.data() + 32 + 16, sizeof second);
  EXPECT_EQ(second, (RECT{0, 2, 2, 4}));

  KlRegion back;
  // Loading the bytes back must give a region equal to the one written.
  ASSERT_TRUE(back.set_region_data(reinterpret_cast<const RGNDATA*>(bytes.data()), static_cast<DWORD>(bytes.size())));
  EXPECT_TRUE(back == x);

  // An empty region still writes the 32-byte header, with no rectangles after it.
  EXPECT_EQ(data_of(KlRegion()).size(), 32u);
}

TEST(Region, RegionDataInAnyOrderIsUnited) {
  std::vector<BYTE> bytes(32 + 3 * 16);
  // nRgnSize and rcBound are left zero, and the load below succeeds without them.
  RGNDATAHEADER header{32, RDH_RECTANGLES, 3, 0, {0, 0, 0, 0}};
  const RECT rects[] = {{2, 2, 6, 6}, {7, 7, 7, 9}, {0, 0, 4, 4}};  // overlapping, one empty
  std::memcpy(bytes.data(), &header, sizeof header);
  std::memcpy(bytes.data() + 32, rects, sizeof rects);
  KlRegion region;
  // 80 = 32 + 3 × 16, the exact size of the block.
  ASSERT_TRUE(region.set_region_data(reinterpret_cast<const RGNDATA*>(bytes.data()), 80));
  // The rectangles are united into the same bands as a ∪ b in CombineModes. The zero-width
  // (7,7,7,9) adds nothing.
  EXPECT_EQ(rects_of(region.rects()), (Rects{{0, 0, 4, 2}, {0, 2, 6, 4}, {2, 4, 6, 6}}));
}

TEST(Region, DamagedRegionDataIsRefused) {
  struct Case {
    // dw_size, type and count go into the header, and given is the length passed in. For the
    // wrapping case, 0x10000001 × 16 wraps in 32 bits to 16, so the block seems to need exactly
    // the 48 bytes given.
    DWORD dw_size, type, count, given;
  } cases[] = {
      {32, RDH_RECTANGLES, 3, 32 + 2 * 16},       // counts beyond the size
      {32, RDH_RECTANGLES, 0x10000001, 32 + 16},  // a count that wraps when multiplied
      {32, RDH_RECTANGLES, 1, 31},                // not even a header
      {16, RDH_RECTANGLES, 1, 48},
      {32, 2, 1, 48},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // 64 bytes always holds the header. The functions are told only `given`, so a too-small
    // `given` cannot be saved by the extra room.
    std::vector<BYTE> bytes(64);
    RGNDATAHEADER header{c.dw_size, c.type, c.count, 0, {0, 0, 0, 0}};
    std::memcpy(bytes.data(), &header, sizeof header);
    auto* data = reinterpret_cast<const RGNDATA*>(bytes.data());
    // Each block is refused by the static check alone and by set_region_data. The second refusal
    // must leave the (0,0,1,1) region whole.
    EXPECT_FALSE(KlRegion::region_data_valid(data, c.given)) << "case " << i;
    KlRegion region = rect_region({0, 0, 1, 1});
    EXPECT_FALSE(region.set_region_data(data, c.given)) << "case " << i;
    EXPECT_EQ(region.rects().size(), 1u) << "case " << i;
  }
  // A null pointer is refused even with a length that would otherwise be large enough.
  EXPECT_FALSE(KlRegion::region_data_valid(nullptr, 100));
}

Rects enumerate(CLIPOBJ* clip) {
  Rects all;
  // TRUE enumerates all rectangles, CD_RIGHTDOWN orders them left to right, top to bottom, and 100
  // is the limit. The count returned here is checked against what bEnum delivers.
  ULONG count = CLIPOBJ_cEnumStart(clip, TRUE, CT_RECTANGLES, CD_RIGHTDOWN, 100);
  // The buffer is laid out as a ULONG count followed by room for 100 RECTL.
  std::vector<BYTE> buffer(sizeof(ULONG) + 100 * sizeof(RECTL));
  // One call is enough, since no case here has more than three rectangles. The return value is not
  // checked.
  CLIPOBJ_bEnum(clip, static_cast<ULONG>(buffer.size()), reinterpret_cast<ULONG*>(buffer.data()));
  ULONG c = 0;
  std::memcpy(&c, buffer.data(), sizeof c);
  EXPECT_EQ(c, count);
  for (ULONG i = 0; i < c; ++i) {
    RECTL r;
    std::memcpy(&r, buffer.data() + sizeof(ULONG) + i * sizeof(RECTL), sizeof r);
    all.push_back(r);
  }
  return all;
}

TEST(Region, ClipObjectForABand) {
  // u is a ∪ b from CombineModes: (0,0,4,2), (0,2,6,4) and (2,4,6,6).
  KlRegion u = rect_region({0, 0, 4, 4});
  ASSERT_TRUE(u.combine(u, rect_region({2, 2, 6, 6}), KlCombineMode::unite));
  struct Case {
    RECTL bound;
    BYTE complexity;
    RECTL bounds;
    Rects expected;
  } cases[] = {
      {{0, 3, 10, 5}, DC_COMPLEX, {0, 3, 6, 5}, {{0, 3, 6, 4}, {2, 4, 6, 5}}},
      {{0, 0, 100, 100}, DC_COMPLEX, {0, 0, 6, 6}, {{0, 0, 4, 2}, {0, 2, 6, 4}, {2, 4, 6, 6}}},
      {{3, 4, 5, 100}, DC_RECT, {3, 4, 5, 6}, {{3, 4, 5, 6}}},
      {{0, 6, 10, 8}, DC_RECT, {0, 0, 0, 0}, {}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // The region is cut to bound. For (0,3,10,5), rows 3 and 4 leave (0,3,6,4) and (2,4,6,5),
    // which is DC_COMPLEX with bounds (0,3,6,5). A cut that leaves one rectangle, or nothing,
    // reports DC_RECT, and nothing left gives zero bounds.
    CLIPOBJ* clip = kl_region_create_clip(u, cases[i].bound);
    ASSERT_NE(clip, nullptr) << "case " << i;
    EXPECT_EQ(clip->iDComplexity, cases[i].complexity) << "case " << i;
    EXPECT_EQ(clip->rclBounds, cases[i].bounds) << "case " << i;
    EXPECT_EQ(enumerate(clip), cases[i].expected) << "case " << i;
    // Each clip object is released before the next one is made.
    kl_engine_delete_clip(clip);
  }
}

}  // namespace
