// GDI paths: figures built point by point with GetPath's types, curves
// flattened within the tolerance asked, the region of a path, and the
// logical-to-device transform. Points are in 1/16 pixel.
#include <cmath>
#include <vector>

#include "geometry_test_util.h"
#include "gdi/gdi_path.h"

namespace {

using geometry_test::Rects;
using geometry_test::rects_of;

constexpr BYTE M = KlGdiPath::kMoveTo, L = KlGdiPath::kLineTo, B = KlGdiPath::kBezierTo,
               C = KlGdiPath::kCloseFigure;

KlFixPoint px(LONG x, LONG y) { return {x * 16, y * 16}; }

std::vector<BYTE> types_of(const KlGdiPath& path) { return {path.types().begin(), path.types().end()}; }

TEST(GdiPath, FiguresStartWhereTheyMustAndClose) {
  KlGdiPath path;
  path.move_to(px(9, 9));
  path.move_to(px(1, 1));  // only the last move counts
  EXPECT_FALSE(path.close_figure());
  ASSERT_TRUE(path.line_to(px(5, 1)));
  ASSERT_TRUE(path.line_to(px(5, 5)));
  EXPECT_TRUE(path.close_figure());
  EXPECT_FALSE(path.close_figure());
  ASSERT_TRUE(path.line_to(px(8, 8)));  // a new figure from the last point
  path.move_to(px(0, 9));
  ASSERT_TRUE(path.bezier_to(px(1, 9), px(2, 9), px(3, 9)));
  EXPECT_EQ(types_of(path), (std::vector<BYTE>{M, L, L | C, M, L, M, B, B, B}));
  const LONG xs[] = {1, 5, 5, 5, 8, 0, 1, 2, 3};
  for (std::size_t i = 0; i < std::size(xs); ++i) EXPECT_EQ(path.points()[i].x, xs[i] * 16) << "point " << i;
  EXPECT_EQ(path.points()[3].y, 5 * 16);
  EXPECT_EQ(path.bounds(), (RECT{0, 1, 8, 9}));
}

TEST(GdiPath, AppendContinuesOnlyTheToCalls) {
  KlGdiPath path;
  path.move_to(px(0, 0));
  ASSERT_TRUE(path.line_to(px(4, 0)));
  KlGdiPath to;  // as a *To call builds it: from the current position
  to.move_to(px(4, 0));
  ASSERT_TRUE(to.line_to(px(4, 4)));
  ASSERT_TRUE(path.append(to, true));
  KlGdiPath alone;
  alone.move_to(px(4, 4));
  ASSERT_TRUE(alone.line_to(px(9, 9)));
  ASSERT_TRUE(path.append(alone, false));
  ASSERT_TRUE(path.line_to(px(0, 4)));  // the position is still (4,4): a new figure
  EXPECT_EQ(types_of(path), (std::vector<BYTE>{M, L, L, M, L, M, L}));
  EXPECT_EQ(path.points()[5].x, 4 * 16);
}

KlPointD on_curve(const KlFixPoint p[4], double t) {
  double u = 1 - t;
  double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return {a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x, a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y};
}

double distance_to_polyline(KlPointD q, std::span<const KlFixPoint> line) {
  double best = 1e300;
  for (std::size_t i = 1; i < line.size(); ++i) {
    double ax = line[i - 1].x, ay = line[i - 1].y, dx = line[i].x - ax, dy = line[i].y - ay;
    double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? std::clamp(((q.x - ax) * dx + (q.y - ay) * dy) / len2, 0.0, 1.0) : 0;
    best = std::min(best, std::hypot(q.x - ax - t * dx, q.y - ay - t * dy));
  }
  return best;
}

// A quarter of a circle of radius 200 pixels, closed, flattened at three
// tolerances: every point of the curve stays within the tolerance (plus
// the rounding to 1/16) of the lines, and a finer tolerance takes more.
TEST(GdiPath, FlatteningKeepsWithinTheTolerance) {
  const KlFixPoint curve[4] = {px(200, 0), {200 * 16, 1770}, {1770, 200 * 16}, px(0, 200)};
  std::size_t previous = 0;
  for (double tolerance : {2.0, 0.5, 0.05}) {
    KlGdiPath path;
    path.move_to(curve[0]);
    ASSERT_TRUE(path.bezier_to(curve[1], curve[2], curve[3]));
    ASSERT_TRUE(path.close_figure());
    ASSERT_TRUE(path.flatten(tolerance));
    EXPECT_FALSE(path.has_curves());
    std::span<const KlFixPoint> points = path.points();
    std::vector<BYTE> types = types_of(path);
    EXPECT_EQ(types.front(), M);
    EXPECT_EQ(types.back(), L | C) << tolerance;
    EXPECT_EQ(points.back().x, 0);
    EXPECT_EQ(points.back().y, 200 * 16);
    double worst = 0;
    for (int i = 0; i <= 512; ++i) worst = std::max(worst, distance_to_polyline(on_curve(curve, i / 512.0), points));
    EXPECT_LE(worst, tolerance * 16 + 1) << tolerance;
    EXPECT_GT(points.size(), previous) << tolerance;
    previous = points.size();
  }
}

TEST(GdiPath, RegionOfAPath) {
  // A square from (0.5, 0.5) to (3.5, 3.5) pixels holds the corners 1..3.
  KlGdiPath path;
  path.move_to({8, 8});
  ASSERT_TRUE(path.line_to({56, 8}));
  ASSERT_TRUE(path.line_to({56, 56}));
  ASSERT_TRUE(path.line_to({8, 56}));  // left open: filling closes it
  path.move_to(px(10, 0));             // a second figure, a triangle
  ASSERT_TRUE(path.line_to(px(14, 0)));
  ASSERT_TRUE(path.line_to(px(10, 4)));
  KlRegion region;
  ASSERT_TRUE(path.to_region(KlFillMode::alternate, &region));
  EXPECT_EQ(rects_of(region.rects()), (Rects{{10, 0, 14, 1}, {1, 1, 4, 2}, {10, 1, 13, 2}, {1, 2, 4, 3},
                                            {10, 2, 12, 3}, {1, 3, 4, 4}, {10, 3, 11, 4}}));
}

TEST(GdiPath, TransformedRectanglesMakeARegion) {
  const RECT rects[] = {{0, 0, 2, 2}, {1, 1, 3, 3}, {5, 5, 5, 9}};
  struct Case {
    KlXform xf;
    Rects expected;
  } cases[] = {
      {kKlIdentity, {{0, 0, 2, 1}, {0, 1, 3, 2}, {1, 2, 3, 3}}},
      {{2, 0, 0, -1, 0, 10}, {{2, 7, 6, 8}, {0, 8, 6, 9}, {0, 9, 4, 10}}},  // mirrored, twice as wide
      {{0, 1, 1, 0, 0, 0}, {{0, 0, 2, 1}, {0, 1, 3, 2}, {1, 2, 3, 3}}},      // x and y swapped
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    KlRegion region;
    ASSERT_TRUE(kl_region_from_rects(rects, cases[i].xf, &region)) << "case " << i;
    EXPECT_EQ(rects_of(region.rects()), cases[i].expected) << "case " << i;
  }
}

TEST(GdiPath, TransformToDeviceAndBack) {
  const KlXform xf{2, 0, 0, -3, 100, 50};  // y up, as a metric mapping mode
  KlFixPoint p = kl_to_fix(xf, {10.25, 4});
  EXPECT_EQ(p.x, (100 + 20.5) * 16);
  EXPECT_EQ(p.y, (50 - 12) * 16);
  KlXform inverse;
  ASSERT_TRUE(kl_xform_invert(xf, &inverse));
  KlPointD back = kl_fix_to_logical(inverse, p);
  EXPECT_DOUBLE_EQ(back.x, 10.25);
  EXPECT_DOUBLE_EQ(back.y, 4);
  EXPECT_FALSE(kl_xform_invert({1, 2, 2, 4, 0, 0}, &inverse));
  EXPECT_EQ(kl_to_fix(kKlIdentity, {1e12, 0}).x, KlRegion::kFixLimit);
  EXPECT_EQ(kl_to_fix(kKlIdentity, {0, -1e12}).y, -KlRegion::kFixLimit);
  EXPECT_EQ(kl_to_fix(kKlIdentity, {0, NAN}).y, 0);
}

}  // namespace
