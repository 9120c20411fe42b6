// Band sizing for a number of bands, the bands asked for under the pixel
// budget, and band origins for portrait, landscape strips and poster
// tiles.
#include <gtest/gtest.h>

#include <vector>

#include "band/band_layout.h"

namespace {

TEST(BandLayout, PortraitBandsAndRetrySizes) {
  // An A4 page at 600 dpi in k bands: (h + k - 1) / k rows each, the last
  // band what is left, the surface as wide as the page rounded to 8.
  const BandGeometry a4{4961, 7016, false, false};
  for (LONG k = 1; k <= kMaxBands; ++k) {
    BandLayout l = band_layout(a4, k);
    EXPECT_EQ(l.size, (7016 + k - 1) / k) << k;
    EXPECT_EQ(l.count, k) << k;
    EXPECT_EQ(l.lastSize, 7016 - l.size * (k - 1)) << k;
    EXPECT_GT(l.lastSize, 0) << k;
    EXPECT_EQ(l.surfaceWidth, 4968) << k;
    EXPECT_EQ(l.surfaceHeight, l.size) << k;
    EXPECT_EQ(l.pageExtent, 7016) << k;
  }
  // N-up bands are a multiple of 8 rows high.
  BandLayout nup = band_layout({1000, 1001, false, true}, 2);
  EXPECT_EQ(nup.size, 504);
  EXPECT_EQ(nup.lastSize, 497);
  // Rows merged in pairs: bands are an even number of rows high, so no
  // pair is split between two bands (A5 at 1200 dpi in 4 bands).
  BandLayout paired = band_layout({5827, 9515, false, false, true}, 4);
  EXPECT_EQ(paired.size, 2380);
  EXPECT_EQ(paired.count, 4);
  EXPECT_EQ(paired.lastSize, 9515 - 3 * 2380);
}

TEST(BandLayout, LandscapeStripsAreMultiplesOf32) {
  BandLayout l = band_layout({7016, 4961, true, false}, 3);
  EXPECT_EQ(l.size, 2368);  // 2339 rounded up to 32
  EXPECT_EQ(l.count, 3);
  EXPECT_EQ(l.lastSize, 7016 - 2 * 2368);
  EXPECT_EQ(l.surfaceWidth, 2368);
  EXPECT_EQ(l.surfaceHeight, 4968);
  EXPECT_EQ(l.pageExtent, 7016);

  // Rounding can make fewer strips cover the page than were asked for; no
  // strip is left with a size of zero or less.
  BandLayout narrow = band_layout({100, 80, true, false}, 3);
  EXPECT_EQ(narrow.size, 64);
  EXPECT_EQ(narrow.count, 2);
  EXPECT_EQ(narrow.lastSize, 36);
}

TEST(BandLayout, BandsAskedForUnderThePixelBudget) {
  EXPECT_EQ(requested_bands(0, false, 0), 1);
  EXPECT_EQ(requested_bands(1, false, 0), 1);
  EXPECT_EQ(requested_bands(3, false, 0), 3);
  // A4 at 600 dpi is within the budget; at 1200 dpi it is beyond even two
  // bands' worth.
  const ULONGLONG a4at600 = 4961ull * 7016;
  const ULONGLONG a4at1200 = 9922ull * 14032;
  EXPECT_LE(a4at600, kPixelBudget);
  EXPECT_EQ(requested_bands(0, true, kPixelBudget + 1), 2);
  EXPECT_EQ(requested_bands(1, true, a4at1200), 4);
  EXPECT_EQ(requested_bands(3, true, kPixelBudget + 1), 3);
  EXPECT_EQ(requested_bands(6, true, a4at1200), 6);
}

std::vector<POINTL> walk(OriginInput in) {
  std::vector<POINTL> out;
  for (;;) {
    POINTL p;
    bool more = band_origin(in, &p);
    if (!more) {
      EXPECT_EQ(p.x, -1);
      EXPECT_EQ(p.y, -1);
      return out;
    }
    out.push_back(p);
    if (in.tileCount && in.index + 1 >= in.count) {
      in.index = 0;
      ++in.tileIndex;
    } else {
      ++in.index;
    }
    if (out.size() > 200) return out;
  }
}

bool same(const std::vector<POINTL>& a, const std::vector<POINTL>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
  return true;
}

TEST(BandOrigin, PortraitRunsDownAndTurnedPagesRunUp) {
  OriginInput in{};
  in.count = 3;
  in.size = 2339;
  in.pageWidth = 7000;
  EXPECT_TRUE(same(walk(in), {{0, 0}, {0, 2339}, {0, 4678}}));
  // A bottom-up page prints turned: its bottom band leaves the printer
  // first, and the last, shorter band starts above the top edge.
  in.bottomUp = true;
  EXPECT_TRUE(same(walk(in), {{0, 4661}, {0, 2322}, {0, -17}}));
  // Landscape strips with mirrored rows (a turned or mirrored page) leave
  // the printer from the page's left edge: the same strips from the left,
  // the shorter one first.
  in.landscape = true;
  in.mirrored = true;
  EXPECT_TRUE(same(walk(in), {{-17, 0}, {2322, 0}, {4661, 0}}));
  // One strip wider than the page: its origin is before the left edge.
  in.count = 1;
  in.size = 7008;
  in.pageWidth = 6990;
  EXPECT_TRUE(same(walk(in), {{-18, 0}}));
}

TEST(BandOrigin, LandscapeStripsRunFromTheRightEdge) {
  OriginInput in{};
  in.count = 3;
  in.size = 2368;
  in.pageWidth = 7016;
  in.landscape = true;
  // The first strip ends at the right edge; the last, shorter one starts
  // before the left edge by the width it lacks.
  EXPECT_TRUE(same(walk(in), {{4648, 0}, {2280, 0}, {-88, 0}}));
  // Whole strips: the last is at x = 0.
  in.count = 2;
  in.size = 3508;
  EXPECT_TRUE(same(walk(in), {{3508, 0}, {0, 0}}));
  // HBP with two pages a sheet reads the strips left to right.
  in.leftToRight = true;
  EXPECT_TRUE(same(walk(in), {{0, 0}, {3508, 0}}));
}

TEST(BandOrigin, PosterTilesWalkRowByRow) {
  OriginInput in{};
  in.count = 1;
  in.size = 7016;
  in.tileCount = 4;
  in.tilesPerSide = 2;
  in.tileWidth = 4961;
  in.tileHeight = 7016;
  EXPECT_TRUE(same(walk(in), {{0, 0}, {4961, 0}, {0, 7016}, {4961, 7016}}));
  // Two bands a tile: the band offsets inside each tile.
  in.count = 2;
  in.size = 3508;
  EXPECT_TRUE(same(walk(in), {{0, 0},
                              {0, 3508},
                              {4961, 0},
                              {4961, 3508},
                              {0, 7016},
                              {0, 10524},
                              {4961, 7016},
                              {4961, 10524}}));
  // Landscape strips inside the tiles of a 9-tile poster.
  OriginInput l{};
  l.count = 2;
  l.size = 1024;
  l.pageWidth = 2000;
  l.landscape = true;
  l.tileCount = 9;
  l.tilesPerSide = 3;
  l.tileWidth = 2000;
  l.tileHeight = 1500;
  std::vector<POINTL> origins = walk(l);
  ASSERT_EQ(origins.size(), 18u);
  EXPECT_EQ(origins[0].x, 976);
  EXPECT_EQ(origins[1].x, -48);
  EXPECT_EQ(origins[10].x, 4000 + 976);  // tile 5: column 2, row 1
  EXPECT_EQ(origins[10].y, 1500);
  EXPECT_EQ(origins[17].x, 4000 - 48);
  EXPECT_EQ(origins[17].y, 3000);
}

}  // namespace
