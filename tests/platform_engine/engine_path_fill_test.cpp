// EngFillPath and EngPaint: which pixels a fill takes (centres inside, a
// centre on a left or top edge in, on a right or bottom edge out), in both
// fill modes, with mixes, pattern brushes, complex clips and every depth.
// The pictures are worked out by hand from the shapes' edges.
#include <string>
#include <vector>

#include "engine_path_test_util.h"
#include "kernel/errors.h"

namespace {

using engine_test::Bitmap;
using engine_test::EngineTest;
using engine_test::kJunkError;
using path_test::picture;
using path_test::px;

class EnginePathFill : public EngineTest {};

using Picture = std::vector<std::string>;

// Pixel centres sit at whole coordinates, with 16 units of 28.4 to a pixel; each case is one
// figure filled with 7 on an 8 by 8 surface, and '#' marks each pixel of that colour in the
// expected rows.
TEST_F(EnginePathFill, ShapesTakeThePixelsWhoseCentresTheyCover) {
  struct Case {
    const char* name;
    std::vector<POINTFIX> points;
    Picture expected;
  } cases[] = {
      {"square 0..4: left and top edges in, right and bottom out",
       {px(0, 0), px(4, 0), px(4, 4), px(0, 4)},
       {"####....", "####....", "####....", "####....", "........", "........", "........",
        "........"}},
      {"triangle: centres on the slanted right edge are out",
       {px(0, 0), px(6, 0), px(0, 6)},
       {"######..", "#####...", "####....", "###.....", "##......", "#.......", "........",
        "........"}},
      {"half-pixel square 0.5..3.5 covers centres 1..3",
       {{8, 8}, {56, 8}, {56, 56}, {8, 56}},
       {"........", ".###....", ".###....", ".###....", "........", "........", "........",
        "........"}},
      {"a sliver between centres covers none",
       {{20, 0}, {28, 0}, {28, 128}, {20, 128}},
       {"........", "........", "........", "........", "........", "........", "........",
        "........"}},
      {"counter-clockwise order fills alike",
       {px(1, 1), px(1, 3), px(7, 3), px(7, 1)},
       {"........", ".######.", ".######.", "........", "........", "........", "........",
        "........"}},
  };
  // Triangle row y: the slanted edge crosses at x = 6 - y, so row 0 takes x 0..5 and the centre at
  // 6 is out; the half-pixel square spans 8..56 in 28.4, 0.5 to 3.5 pixels; the sliver spans
  // 20..28, 1.25 to 1.75, which holds no whole x.
  for (const Case& c : cases) {
    Bitmap bm(8, 8, BMF_8BPP);
    path_test::Path p;
    ASSERT_TRUE(PATHOBJ_bMoveTo(p.po, c.points[0]));
    ASSERT_TRUE(PATHOBJ_bPolyLineTo(p.po, const_cast<POINTFIX*>(c.points.data()) + 1,
                                    static_cast<ULONG>(c.points.size() - 1)));
    path_test::Brush brush(kl_engine_create_solid_brush(7, 0));
    // A figure that does not cross itself has winding 1 or -1 everywhere inside, so both modes
    // must give the same picture.
    for (FLONG mode : {FP_ALTERNATEMODE, FP_WINDINGMODE}) {
      bm.fill(0, 0, 8, 8, 0);
      // 0x0D0D puts R2_COPYPEN (13) in both mix bytes; as the hatch test shows, the low byte
      // applies to the brush's foreground and the high byte to its background.
      ASSERT_TRUE(EngFillPath(bm.so, p.po, nullptr, brush.bo, nullptr, 0x0D0D, mode)) << c.name;
      EXPECT_EQ(picture(bm.so, 7), c.expected) << c.name << ", mode " << mode;
    }
  }
}

TEST_F(EnginePathFill, OverlapsAreHolesOnlyInAlternateMode) {
  path_test::Path p;
  p.figure({px(0, 0), px(4, 0), px(4, 4), px(0, 4)}, true);
  p.figure({px(2, 2), px(6, 2), px(6, 6), px(2, 6)}, true);  // same turning: winding 2 inside both
  // Squares 0..4 and 2..6 overlap in 2..4; in rows 2 and 3, alternate mode leaves columns 2 and 3
  // empty while winding mode fills them.
  const Picture alternate = {"####....", "####....", "##..##..", "##..##..",
                             "..####..", "..####..", "........", "........"};
  const Picture winding = {"####....", "####....", "######..", "######..",
                           "..####..", "..####..", "........", "........"};
  Bitmap bm(8, 8, BMF_8BPP);
  path_test::Brush brush(kl_engine_create_solid_brush(1, 0));
  ASSERT_TRUE(EngFillPath(bm.so, p.po, nullptr, brush.bo, nullptr, 0x0D0D, FP_ALTERNATEMODE));
  EXPECT_EQ(picture(bm.so, 1), alternate);
  bm.fill(0, 0, 8, 8, 0);
  ASSERT_TRUE(EngFillPath(bm.so, p.po, nullptr, brush.bo, nullptr, 0x0D0D, FP_WINDINGMODE));
  EXPECT_EQ(picture(bm.so, 1), winding);
}

TEST_F(EnginePathFill, AStarsCentreIsAHoleOnlyInAlternateMode) {
  // One figure crossing itself: the centre pentagon is wound twice, the
  // points once.
  path_test::Path p;
  // At x = 5 the two lower edges meet at y 7.75, so (5, 9) lies below every point of the star; (5,
  // 5) is inside the pentagon.
  p.figure({px(5, 0), px(8, 10), px(0, 4), px(10, 4), px(2, 10)}, true);
  path_test::Brush brush(kl_engine_create_solid_brush(1, 0));
  for (FLONG mode : {FP_ALTERNATEMODE, FP_WINDINGMODE}) {
    Bitmap bm(11, 11, BMF_8BPP);
    ASSERT_TRUE(EngFillPath(bm.so, p.po, nullptr, brush.bo, nullptr, 0x0D0D, mode));
    EXPECT_EQ(engine_test::pixel(bm.so, 5, 5), mode == FP_WINDINGMODE ? 1u : 0u) << mode;
    EXPECT_EQ(engine_test::pixel(bm.so, 5, 2), 1u) << mode;  // the top point
    EXPECT_EQ(engine_test::pixel(bm.so, 1, 4), 1u) << mode;  // the left point, on its top edge
    EXPECT_EQ(engine_test::pixel(bm.so, 5, 9), 0u) << mode;  // between the lower points
  }
}

TEST_F(EnginePathFill, CurvesFillTheirInside) {
  // A circle of radius 3 about (4, 4) by four curves (control distance
  // 0.5523 r): centres within 3 of (4, 4) are in, those beyond 3.2 out.
  path_test::Path p;
  const FIX c = 64, r = 48, k = 27;  // 27/16 = 1.69 = 0.5523 * 3 (rounded)
  // Each three points are two controls and an end; the four quarter arcs run from (7, 4) through
  // (4, 7), (1, 4) and (4, 1) back to the start, with c = 64 and r = 48 being 4 and 3 pixels.
  POINTFIX curves[] = {{c + r, c + k}, {c + k, c + r}, {c, c + r}, {c - k, c + r}, {c - r, c + k},
                       {c - r, c},     {c - r, c - k}, {c - k, c - r}, {c, c - r},     {c + k, c - r},
                       {c + r, c - k}, {c + r, c}};
  ASSERT_TRUE(PATHOBJ_bMoveTo(p.po, {c + r, c}));
  ASSERT_TRUE(PATHOBJ_bPolyBezierTo(p.po, curves, 12));
  ASSERT_TRUE(PATHOBJ_bCloseFigure(p.po));
  Bitmap bm(9, 9, BMF_8BPP);
  path_test::Brush brush(kl_engine_create_solid_brush(1, 0));
  ASSERT_TRUE(EngFillPath(bm.so, p.po, nullptr, brush.bo, nullptr, 0x0D0D, FP_WINDINGMODE));
  for (LONG y = 0; y < 9; ++y)
    for (LONG x = 0; x < 9; ++x) {
      LONG d2 = (x - 4) * (x - 4) + (y - 4) * (y - 4);
      // Squared distances of whole pixels near the circle are 9 (exactly 3) and 10 (3.16); those
      // pixels are left unchecked, and only those below 9 or above 10 are tested.
      if (d2 < 9 || d2 > 10) {
        EXPECT_EQ(engine_test::pixel(bm.so, x, y), d2 < 9 ? 1u : 0u) << x << "," << y;
      }
    }
}

TEST_F(EnginePathFill, MixesCombineTheBrushWithTheTarget) {
  // Target 0x3C is 00111100 and brush 0x0F is 00001111: XOR gives 0x33, NOT of the target 0xC3,
  // AND 0x0C, OR 0x3F, the inverted brush 0xF0, and the brush AND the inverted target 0x03.
  struct Case {
    MIX mix;
    ULONG inside;  // target 0x3C, brush 0x0F
  } cases[] = {
      {R2_COPYPEN, 0x0F}, {R2_XORPEN, 0x33}, {R2_NOT, 0xC3}, {R2_NOP, 0x3C},
      {R2_MASKPEN, 0x0C}, {R2_MERGEPEN, 0x3F}, {R2_BLACK, 0x00}, {R2_WHITE, 0xFF},
      {R2_NOTCOPYPEN, 0xF0}, {R2_MASKPENNOT, 0x03},
  };
  for (const Case& c : cases) {
    Bitmap bm(4, 4, BMF_8BPP);
    bm.fill(0, 0, 4, 4, 0x3C);
    path_test::Path p;
    p.figure({px(1, 1), px(3, 1), px(3, 3), px(1, 3)}, true);
    path_test::Brush brush(kl_engine_create_solid_brush(0x0F, 0));
    ASSERT_TRUE(EngFillPath(bm.so, p.po, nullptr, brush.bo, nullptr, c.mix | c.mix << 8,
                            FP_ALTERNATEMODE));
    EXPECT_EQ(engine_test::pixel(bm.so, 1, 1), c.inside) << "mix " << c.mix;
    EXPECT_EQ(engine_test::pixel(bm.so, 2, 2), c.inside) << "mix " << c.mix;
    // The square 1..3 covers centres 1 and 2 only, so (0, 0) and (3, 3) keep the target.
    EXPECT_EQ(engine_test::pixel(bm.so, 0, 0), 0x3Cu) << "mix " << c.mix;
    EXPECT_EQ(engine_test::pixel(bm.so, 3, 3), 0x3Cu) << "mix " << c.mix;
  }
}

TEST_F(EnginePathFill, HatchesFollowTheBrushOriginAndTheBackgroundMix) {
  // HS_HORIZONTAL has its line on pattern row 3.
  Bitmap bm(8, 8, BMF_8BPP);
  // Foreground 5 draws the hatch line and background 9 the rest of the pattern.
  path_test::Brush hatch(kl_engine_create_hatch_brush(bm.so, HS_HORIZONTAL, 5, 9));
  path_test::Path p;
  p.figure({px(0, 0), px(8, 0), px(8, 8), px(0, 8)}, true);
  struct Case {
    POINTL origin;
    MIX mix;
    LONG line_row;
    ULONG background;
  } cases[] = {
      {{0, 0}, 0x0D0D, 3, 9},
      {{0, 2}, 0x0D0D, 5, 9},
      {{3, -1}, 0x0D0D, 2, 9},
      {{0, 0}, R2_NOP << 8 | R2_COPYPEN, 3, 0x77},  // transparent background
  };
  // The brush origin moves the pattern: origin y 2 shifts the line from row 3 to row 5 and y -1 to
  // row 2, while x has no effect on a horizontal line; R2_NOP in the high byte leaves background
  // pixels at 0x77.
  for (const Case& c : cases) {
    bm.fill(0, 0, 8, 8, 0x77);
    POINTL origin = c.origin;
    ASSERT_TRUE(EngFillPath(bm.so, p.po, nullptr, hatch.bo, &origin, c.mix, FP_WINDINGMODE));
    for (LONG y = 0; y < 8; ++y)
      EXPECT_EQ(engine_test::pixel(bm.so, 4, y), y == c.line_row ? 5u : c.background)
          << "origin " << c.origin.y << " mix " << c.mix << " row " << y;
  }
}

TEST_F(EnginePathFill, ComplexClipsAndThePaintCallKeepToTheRegion) {
  // Rectangles exclude their right and bottom: {0, 0, 3, 2} covers x 0..2 and y 0..1. The path
  // covers centres x 1..6 and y 1..4, so the fill keeps x 1..2 and 5..6 of row 1 and x 2..5 of row
  // 4.
  const RECTL region[] = {{0, 0, 3, 2}, {5, 0, 8, 2}, {2, 4, 6, 6}};
  path_test::Clip clip(kl_engine_create_region_clip(region, 3));
  path_test::Brush brush(kl_engine_create_solid_brush(1, 0));
  path_test::Path p;
  p.figure({px(1, 1), px(7, 1), px(7, 5), px(1, 5)}, true);
  Bitmap bm(8, 7, BMF_8BPP);
  ASSERT_TRUE(EngFillPath(bm.so, p.po, clip.co, brush.bo, nullptr, 0x0D0D, FP_WINDINGMODE));
  EXPECT_EQ(picture(bm.so, 1),
            (Picture{"........", ".##..##.", "........", "........", "..####..", "........",
                     "........"}));
  bm.fill(0, 0, 8, 7, 0);
  // EngPaint takes no path and fills the whole clip region, so each rectangle appears in full.
  ASSERT_TRUE(EngPaint(bm.so, clip.co, brush.bo, nullptr, 0x0D0D));
  EXPECT_EQ(picture(bm.so, 1),
            (Picture{"###..###", "###..###", "........", "........", "..####..", "..####..",
                     "........"}));
  // The clip region's own outline fills exactly the region.
  PATHOBJ* outline = CLIPOBJ_ppoGetPath(clip.co);
  ASSERT_NE(outline, nullptr);
  bm.fill(0, 0, 8, 7, 0);
  // The region's rectangles do not overlap, so alternate mode fills each one once.
  ASSERT_TRUE(EngFillPath(bm.so, outline, nullptr, brush.bo, nullptr, 0x0D0D, FP_ALTERNATEMODE));
  EXPECT_EQ(picture(bm.so, 1),
            (Picture{"###..###", "###..###", "........", "........", "..####..", "..####..",
                     "........"}));
  // The outline from CLIPOBJ_ppoGetPath is deleted here by the caller.
  EngDeletePath(outline);
}

TEST_F(EnginePathFill, EveryDepthTakesTheSamePixels) {
  // The rectangle 1..8 by 1..4 covers columns 1 to 7 and rows 1 to 3.
  const Picture expected = {"..........", ".#######..", ".#######..", ".#######..", ".........."};
  // Each value fills its format's whole pixel, for example 0x7C1F in 16 bits and 0x89ABCDEF in 32,
  // so a short write or a lost bit changes the picture.
  struct Case {
    ULONG format;
    ULONG value;
  } cases[] = {{BMF_1BPP, 1},      {BMF_4BPP, 0xA},        {BMF_8BPP, 0xA5},
               {BMF_16BPP, 0x7C1F}, {BMF_24BPP, 0x123456}, {BMF_32BPP, 0x89ABCDEF}};
  // BMF_TOPDOWN stores row 0 first and 0 stores the rows bottom-up; both must give the same
  // picture.
  for (FLONG layout : {FLONG{BMF_TOPDOWN}, FLONG{0}}) {
    for (const Case& c : cases) {
      Bitmap bm(10, 5, c.format, layout);
      path_test::Path p;
      p.figure({px(1, 1), px(8, 1), px(8, 4), px(1, 4)}, true);
      path_test::Brush brush(kl_engine_create_solid_brush(c.value, 0));
      ASSERT_TRUE(EngFillPath(bm.so, p.po, nullptr, brush.bo, nullptr, 0x0D0D, FP_WINDINGMODE));
      EXPECT_EQ(picture(bm.so, c.value), expected) << "format " << c.format << " layout " << layout;
      // An inverting mix twice gives the target back.
      for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(EngFillPath(bm.so, p.po, nullptr, brush.bo, nullptr, 0x0606, FP_WINDINGMODE));
      // 0x0606 is R2_NOT in both bytes, so the second pass undoes the first.
      EXPECT_EQ(picture(bm.so, c.value), expected) << "format " << c.format;
    }
  }
}

// 0x70000000 in 28.4 is 0x7000000 pixels; the top edge lies at y -1 and the sides widen downward,
// so all 18 pixels of the 6 by 3 surface lie inside and every one must be filled.
TEST_F(EnginePathFill, ShapesReachingFarOffTheSurfaceFillItsPart) {
  path_test::Path p;
  // A triangle whose far corners lie a hundred million pixels away.
  p.figure({{-0x70000000, -16}, {0x70000000, -16}, {0, 0x70000000}}, true);
  Bitmap bm(6, 3, BMF_8BPP);
  path_test::Brush brush(kl_engine_create_solid_brush(1, 0));
  ASSERT_TRUE(EngFillPath(bm.so, p.po, nullptr, brush.bo, nullptr, 0x0D0D, FP_WINDINGMODE));
  EXPECT_EQ(path_test::count(bm.so, 1), 18);
}

TEST_F(EnginePathFill, BadInputFailsWithoutDrawing) {
  Bitmap bm(4, 4, BMF_8BPP);
  path_test::Path p;
  p.figure({px(0, 0), px(4, 0), px(4, 4)}, true);
  path_test::Brush brush(kl_engine_create_solid_brush(1, 0));
  PATHOBJ foreign{0, 0};
  // iSolidColor 0xFFFFFFFF marks a pattern brush, yet this BRUSHOBJ carries no realisation from
  // the engine.
  BRUSHOBJ foreign_pattern{0xFFFFFFFF, nullptr, 0};
  SURFOBJ no_bits{};
  struct Case {
    const char* name;
    SURFOBJ* so;
    PATHOBJ* po;
    BRUSHOBJ* bo;
    MIX mix;
    FLONG mode;
  } cases[] = {
      {"null surface", nullptr, p.po, brush.bo, 0x0D0D, FP_WINDINGMODE},
      {"surface without bits", &no_bits, p.po, brush.bo, 0x0D0D, FP_WINDINGMODE},
      {"null path", bm.so, nullptr, brush.bo, 0x0D0D, FP_WINDINGMODE},
      {"foreign path", bm.so, &foreign, brush.bo, 0x0D0D, FP_WINDINGMODE},
      {"null brush", bm.so, p.po, nullptr, 0x0D0D, FP_WINDINGMODE},
      {"foreign pattern brush", bm.so, p.po, &foreign_pattern, 0x0D0D, FP_WINDINGMODE},
      {"mix 0", bm.so, p.po, brush.bo, 0, FP_WINDINGMODE},
      {"mix 17", bm.so, p.po, brush.bo, 0x1111, FP_WINDINGMODE},
      {"no mode", bm.so, p.po, brush.bo, 0x0D0D, 0},
      {"both modes", bm.so, p.po, brush.bo, 0x0D0D, FP_WINDINGMODE | FP_ALTERNATEMODE},
  };
  for (const Case& c : cases) {
    SetLastError(kJunkError);
    EXPECT_FALSE(EngFillPath(c.so, c.po, nullptr, c.bo, nullptr, c.mix, c.mode)) << c.name;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << c.name;
  }
  // All 16 pixels are still 0, so no refused call drew anything.
  EXPECT_EQ(path_test::count(bm.so, 0), 16);
  SetLastError(kJunkError);
  EXPECT_EQ(CLIPOBJ_ppoGetPath(nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  SetLastError(kJunkError);
  // EngPaint with neither a clip nor a brush is refused.
  EXPECT_FALSE(EngPaint(bm.so, nullptr, nullptr, nullptr, 0x0D0D));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
