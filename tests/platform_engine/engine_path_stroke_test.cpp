// EngStrokePath, EngLineTo and the clip-line enumeration: cosmetic lines by
// the diamond rule (one pixel per column or row, ties to the upper or left
// pixel, the last pixel left out), styles carried from line to line, and
// geometric lines with their caps, joins and miter limit, checked against
// pixel counts and key pixels worked out from the pen's outline.
#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "engine/path_control.h"
#include "engine_path_test_util.h"
#include "kernel/errors.h"

namespace {

using engine_test::Bitmap;
using engine_test::EngineTest;
using engine_test::kJunkError;
using engine_test::pixel;
using path_test::picture;
using path_test::px;

class EnginePathStroke : public EngineTest {};

using Picture = std::vector<std::string>;

std::vector<POINTL> lit(const SURFOBJ* so, ULONG on) {
  std::vector<POINTL> out;
  for (LONG y = 0; y < so->sizlBitmap.cy; ++y)
    for (LONG x = 0; x < so->sizlBitmap.cx; ++x)
      if (pixel(so, x, y) == on) out.push_back({x, y});
  return out;
}

std::string text(const std::vector<POINTL>& pts) {
  std::string s;
  for (const POINTL& p : pts) s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
  return s;
}

TEST_F(EnginePathStroke, CosmeticLinesInEveryOctantFollowTheDiamondRule) {
  // From (8, 8), four pixels each; the pixel where the line meets a
  // half-pixel goes to the upper (mostly horizontal) or left (mostly
  // vertical) one, and the end point is not drawn.
  struct Case {
    POINTL to;
    const char* pixels;
  } cases[] = {
      {{12, 9}, "(8,8)(9,8)(10,8)(11,9)"},  {{12, 7}, "(10,7)(11,7)(8,8)(9,8)"},
      {{4, 9}, "(7,8)(8,8)(6,8)(5,9)"},     {{4, 7}, "(5,7)(6,7)(7,8)(8,8)"},
      {{9, 12}, "(8,8)(8,9)(8,10)(9,11)"},  {{7, 12}, "(8,8)(8,9)(7,10)(7,11)"},
      {{9, 4}, "(9,5)(8,6)(8,7)(8,8)"},     {{7, 4}, "(7,5)(7,6)(8,7)(8,8)"},
  };
  path_test::Brush brush(kl_engine_create_solid_brush(1, 0));
  for (const Case& c : cases) {
    // Expected pixels in row order, as lit() lists them.
    std::vector<POINTL> want;
    std::string spec = c.pixels;
    for (size_t at = 0; (at = spec.find('(', at)) != std::string::npos; ++at) {
      LONG x = 0, y = 0;
      std::sscanf(spec.c_str() + at, "(%d,%d)", &x, &y);
      want.push_back({x, y});
    }
    std::sort(want.begin(), want.end(), [](const POINTL& a, const POINTL& b) {
      return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    Bitmap a(16, 16, BMF_8BPP), b(16, 16, BMF_8BPP);
    ASSERT_TRUE(EngLineTo(a.so, nullptr, brush.bo, 8, 8, c.to.x, c.to.y, nullptr, R2_COPYPEN));
    EXPECT_EQ(text(lit(a.so, 1)), text(want)) << "EngLineTo to " << c.to.x << "," << c.to.y;
    path_test::Path p;
    p.figure({px(8, 8), px(c.to.x, c.to.y)}, false);
    LINEATTRS la = path_test::cosmetic();
    ASSERT_TRUE(EngStrokePath(b.so, p.po, nullptr, nullptr, brush.bo, nullptr, &la, 0x0D0D));
    EXPECT_EQ(text(lit(b.so, 1)), text(want)) << "EngStrokePath to " << c.to.x << "," << c.to.y;
  }
}

TEST_F(EnginePathStroke, FiguresDrawEachPixelOnceAndLeaveOutTheirLastPixel) {
  path_test::Brush brush(kl_engine_create_solid_brush(1, 0));
  LINEATTRS la = path_test::cosmetic();
  Bitmap bm(7, 7, BMF_8BPP);
  path_test::Path closed;
  closed.figure({px(1, 1), px(5, 1), px(5, 5), px(1, 5)}, true);
  // Drawn twice with XOR: a pixel drawn twice in one call would vanish.
  ASSERT_TRUE(EngStrokePath(bm.so, closed.po, nullptr, nullptr, brush.bo, nullptr, &la, 0x0707));
  EXPECT_EQ(picture(bm.so, 1), (Picture{".......", ".#####.", ".#...#.", ".#...#.", ".#...#.",
                                        ".#####.", "......."}));
  bm.fill(0, 0, 7, 7, 0);
  path_test::Path open;
  open.figure({px(1, 1), px(5, 1), px(5, 4)}, false);
  ASSERT_TRUE(EngStrokePath(bm.so, open.po, nullptr, nullptr, brush.bo, nullptr, &la, 0x0707));
  EXPECT_EQ(picture(bm.so, 1), (Picture{".......", ".#####.", ".....#.", ".....#.", ".......",
                                        ".......", "......."}));
}

TEST_F(EnginePathStroke, StylesRunOnFromLineToLine) {
  FLOAT_LONG dash_gap[] = {{}, {}};
  dash_gap[0].l = 2;
  dash_gap[1].l = 1;
  FLOAT_LONG three[] = {{}, {}, {}};
  three[0].l = 1;
  three[1].l = 2;
  three[2].l = 3;
  struct Case {
    const char* name;
    FLONG fl;
    FLOAT_LONG* style;
    ULONG count;
    LONG state_in;
    const char* row;  // pixels 0..11 of the line y = 0
    LONG state_out;
  } cases[] = {
      {"dash 2 gap 1", LA_STYLED, dash_gap, 2, 0, "##.##.##.##.", 0},
      {"starting a pixel in", LA_STYLED, dash_gap, 2, 1, "#.##.##.##.#", 1},
      {"gap first", LA_STYLED | LA_STARTGAP, dash_gap, 2, 0, "..#..#..#..#", 0},
      {"odd count swaps dashes and gaps", LA_STYLED, three, 3, 0, "#..###.##...", 0},
      {"alternate", LA_ALTERNATE, nullptr, 0, 0, "#.#.#.#.#.#.", 0},
      {"empty style is solid", LA_STYLED, nullptr, 0, 0, "############", 0},
  };
  path_test::Brush brush(kl_engine_create_solid_brush(1, 0));
  for (const Case& c : cases) {
    Bitmap bm(12, 1, BMF_8BPP);
    path_test::Path p;
    p.figure({px(0, 0), px(12, 0)}, false);
    LINEATTRS la = path_test::cosmetic();
    la.fl = c.fl;
    la.pstyle = c.style;
    la.cstyle = c.count;
    la.elStyleState.l = c.state_in;
    ASSERT_TRUE(EngStrokePath(bm.so, p.po, nullptr, nullptr, brush.bo, nullptr, &la, 0x0D0D)) << c.name;
    EXPECT_EQ(picture(bm.so, 1)[0], c.row) << c.name;
    EXPECT_EQ(la.elStyleState.l, c.state_out) << c.name;
  }
  // Across a corner: the second line goes on where the first stopped
  // (4 pixels in: positions 4, 5, 6, 7, 8 -> on, off, on, on, off).
  Bitmap bm(6, 6, BMF_8BPP);
  path_test::Path corner;
  corner.figure({px(0, 0), px(4, 0), px(4, 5)}, false);
  LINEATTRS la = path_test::cosmetic();
  la.fl = LA_STYLED;
  la.pstyle = dash_gap;
  la.cstyle = 2;
  ASSERT_TRUE(EngStrokePath(bm.so, corner.po, nullptr, nullptr, brush.bo, nullptr, &la, 0x0D0D));
  EXPECT_EQ(picture(bm.so, 1),
            (Picture{"##.##.", "......", "....#.", "....#.", "......", "......"}));
  EXPECT_EQ(la.elStyleState.l, 0);  // 9 pixels: a whole number of periods
  // A background mix of its own paints the gaps with it.
  bm.fill(0, 0, 6, 6, 0);
  la.elStyleState.l = 0;
  ASSERT_TRUE(EngStrokePath(bm.so, corner.po, nullptr, nullptr, brush.bo, nullptr, &la,
                            R2_WHITE << 8 | R2_COPYPEN));
  EXPECT_EQ(picture(bm.so, 0xFF), (Picture{"..#...", "....#.", "......", "......", "....#.", "......"}));
}

struct WideCase {
  const char* name;
  LINEATTRS la;
  int pixels;
};

TEST_F(EnginePathStroke, WideLinesTakeTheShapeOfTheirCaps) {
  // (2, 5) to (10, 5), 5 wide: the body covers centres x 2..9, y 3..7 (40).
  // A square cap adds 2.5 at each end (x 0..12: 65). A round cap adds the
  // centres within 2.5 of an end beyond it: 8 on the left, 13 on the right
  // (its column x = 10 lies past the body's right edge).
  const WideCase cases[] = {
      {"flat", path_test::geometric(5, ENDCAP_BUTT, JOIN_ROUND), 40},
      {"square", path_test::geometric(5, ENDCAP_SQUARE, JOIN_ROUND), 65},
      {"round", path_test::geometric(5, ENDCAP_ROUND, JOIN_ROUND), 61},
  };
  path_test::Brush brush(kl_engine_create_solid_brush(1, 0));
  for (const WideCase& c : cases) {
    Bitmap bm(16, 11, BMF_8BPP);
    path_test::Path p;
    p.figure({px(2, 5), px(10, 5)}, false);
    LINEATTRS la = c.la;
    ASSERT_TRUE(EngStrokePath(bm.so, p.po, nullptr, nullptr, brush.bo, nullptr, &la, 0x0D0D)) << c.name;
    EXPECT_EQ(path_test::count(bm.so, 1), c.pixels) << c.name;
  }
}

TEST_F(EnginePathStroke, WideCornersJoinAsAsked) {
  // (2, 10) -> (10, 10) -> (10, 2), 8 wide: the outer corner of the miter
  // is (14, 14); the bevel cuts along x + y = 24; the round join reaches 4
  // from (10, 10). (13, 13) lies in the miter only; (13, 12) in the miter
  // and the round join; (11, 12) in all three.
  struct Case {
    const char* name;
    ULONG join;
    FLOATL limit;
    bool p1313, p1312, p1112;
  } cases[] = {
      {"miter", JOIN_MITER, 10, true, true, true},
      {"miter past its limit bevels", JOIN_MITER, 1.2f, false, false, true},
      {"bevel", JOIN_BEVEL, 10, false, false, true},
      {"round", JOIN_ROUND, 10, false, true, true},
  };
  path_test::Brush brush(kl_engine_create_solid_brush(1, 0));
  for (const Case& c : cases) {
    Bitmap bm(16, 16, BMF_8BPP);
    path_test::Path p;
    p.figure({px(2, 10), px(10, 10), px(10, 2)}, false);
    LINEATTRS la = path_test::geometric(8, ENDCAP_BUTT, c.join, c.limit);
    ASSERT_TRUE(EngStrokePath(bm.so, p.po, nullptr, nullptr, brush.bo, nullptr, &la, 0x0D0D)) << c.name;
    EXPECT_EQ(pixel(bm.so, 13, 13), c.p1313 ? 1u : 0u) << c.name;
    EXPECT_EQ(pixel(bm.so, 13, 12), c.p1312 ? 1u : 0u) << c.name;
    EXPECT_EQ(pixel(bm.so, 11, 12), c.p1112 ? 1u : 0u) << c.name;
    EXPECT_EQ(pixel(bm.so, 5, 13), 1u) << c.name;   // inside the first line
    EXPECT_EQ(pixel(bm.so, 5, 14), 0u) << c.name;   // its lower edge is out
    EXPECT_EQ(pixel(bm.so, 6, 3), 1u) << c.name;    // the second line's left edge is in
    EXPECT_EQ(pixel(bm.so, 10, 1), 0u) << c.name;   // butt end at y = 2
  }
}

TEST_F(EnginePathStroke, TheTransformSizesThePen) {
  // The line's points are on the device already; the pen's width is in
  // world units. Scaled 2: 2 wide becomes 4 (x 2..9, y 3..6). Scaled 3
  // vertically only: a horizontal line becomes 6 high (y 2..7).
  struct Case {
    XFORML m;
    int pixels;
  } cases[] = {{{2, 0, 0, 2, 0, 0}, 32}, {{1, 0, 0, 3, 7, 7}, 48}};
  path_test::Brush brush(kl_engine_create_solid_brush(1, 0));
  for (const Case& c : cases) {
    path_test::Xform xo(c.m);
    Bitmap bm(14, 11, BMF_8BPP);
    path_test::Path p;
    p.figure({px(2, 5), px(10, 5)}, false);
    LINEATTRS la = path_test::geometric(2, ENDCAP_BUTT, JOIN_MITER);
    ASSERT_TRUE(EngStrokePath(bm.so, p.po, nullptr, xo.xo, brush.bo, nullptr, &la, 0x0D0D));
    EXPECT_EQ(path_test::count(bm.so, 1), c.pixels) << c.m.eM22;
  }
  // Dashes in world units: 2 on, 2 off, scaled 2 -> 4 on, 4 off along x.
  FLOAT_LONG dashes[] = {{}, {}};
  dashes[0].e = 2;
  dashes[1].e = 2;
  path_test::Xform xo({2, 0, 0, 2, 0, 0});
  Bitmap bm(20, 5, BMF_8BPP);
  path_test::Path p;
  p.figure({px(0, 2), px(20, 2)}, false);
  LINEATTRS la = path_test::geometric(1, ENDCAP_BUTT, JOIN_MITER);
  la.fl |= LA_STYLED;
  la.pstyle = dashes;
  la.cstyle = 2;
  ASSERT_TRUE(EngStrokePath(bm.so, p.po, nullptr, xo.xo, brush.bo, nullptr, &la, 0x0D0D));
  // 1 wide scaled 2: rows 1 and 2.
  EXPECT_EQ(picture(bm.so, 1),
            (Picture{"....................", "####....####....####", "####....####....####",
                     "....................", "...................."}));
}

TEST_F(EnginePathStroke, WidenedPathsFillLikeTheStroke) {
  path_test::Path p;
  p.figure({px(2, 10), px(10, 10), px(10, 2)}, false);
  LINEATTRS la = path_test::geometric(4, ENDCAP_SQUARE, JOIN_BEVEL);
  PATHOBJ* wide = kl_engine_widen_path(p.po, nullptr, &la);
  ASSERT_NE(wide, nullptr);
  path_test::Brush brush(kl_engine_create_solid_brush(1, 0));
  Bitmap stroked(16, 16, BMF_8BPP), filled(16, 16, BMF_8BPP);
  ASSERT_TRUE(EngStrokePath(stroked.so, p.po, nullptr, nullptr, brush.bo, nullptr, &la, 0x0D0D));
  ASSERT_TRUE(EngFillPath(filled.so, wide, nullptr, brush.bo, nullptr, 0x0D0D, FP_WINDINGMODE));
  EXPECT_EQ(picture(filled.so, 1), picture(stroked.so, 1));
  RECTFX bounds{};
  PATHOBJ_vGetBounds(wide, &bounds);
  EXPECT_EQ(bounds.xLeft, 0);        // square cap: 2 before x = 2
  EXPECT_EQ(bounds.yTop, 0);         // and 2 above y = 2
  EXPECT_EQ(bounds.xRight, 12 * 16);
  EXPECT_EQ(bounds.yBottom, 12 * 16);
  EngDeletePath(wide);
  LINEATTRS thin = path_test::cosmetic();
  SetLastError(kJunkError);
  EXPECT_EQ(kl_engine_widen_path(p.po, nullptr, &thin), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(EnginePathStroke, ClippedLinesKeepToTheRegionAndEnumerateAsRuns) {
  const RECTL region[] = {{2, 0, 5, 1}, {7, 0, 9, 2}};
  path_test::Clip clip(kl_engine_create_region_clip(region, 2));
  path_test::Brush brush(kl_engine_create_solid_brush(1, 0));
  path_test::Path p;
  p.figure({px(0, 0), px(10, 0), px(10, 2)}, false);
  LINEATTRS la = path_test::cosmetic();
  Bitmap bm(12, 3, BMF_8BPP);
  ASSERT_TRUE(EngStrokePath(bm.so, p.po, clip.co, nullptr, brush.bo, nullptr, &la, 0x0D0D));
  EXPECT_EQ(picture(bm.so, 1), (Picture{"..###..##...", "............", "............"}));
  // One run a call with a buffer that holds one.
  PATHOBJ_vEnumStartClipLines(p.po, clip.co, bm.so, &la);
  std::vector<BYTE> buffer(sizeof(CLIPLINE));
  auto* cl = reinterpret_cast<CLIPLINE*>(buffer.data());
  EXPECT_TRUE(PATHOBJ_bEnumClipLines(p.po, static_cast<ULONG>(buffer.size()), cl));
  ASSERT_EQ(cl->c, 1u);
  EXPECT_EQ(cl->arun[0].iStart, 2);
  EXPECT_EQ(cl->arun[0].iStop, 4);
  EXPECT_EQ(cl->ptfxB.x, 160);
  // The second line (10, 0) -> (10, 2) is outside the region: the first
  // line's second run ends the enumeration.
  EXPECT_FALSE(PATHOBJ_bEnumClipLines(p.po, static_cast<ULONG>(buffer.size()), cl));
  ASSERT_EQ(cl->c, 1u);
  EXPECT_EQ(cl->arun[0].iStart, 7);
  EXPECT_EQ(cl->arun[0].iStop, 8);
  // Styled: the second line's style state is the first line's length.
  path_test::Path two;
  two.figure({px(0, 0), px(3, 0), px(3, 4)}, false);
  FLOAT_LONG dash_gap[] = {{}, {}};
  dash_gap[0].l = 2;
  dash_gap[1].l = 3;
  la.fl = LA_STYLED;
  la.pstyle = dash_gap;
  la.cstyle = 2;
  PATHOBJ_vEnumStartClipLines(two.po, nullptr, nullptr, &la);
  std::vector<BYTE> big(sizeof(CLIPLINE) + 8 * sizeof(RUN));
  cl = reinterpret_cast<CLIPLINE*>(big.data());
  EXPECT_TRUE(PATHOBJ_bEnumClipLines(two.po, static_cast<ULONG>(big.size()), cl));
  EXPECT_EQ(cl->lStyleState, 0);
  EXPECT_EQ(cl->arun[0].iStop, 2);
  EXPECT_FALSE(PATHOBJ_bEnumClipLines(two.po, static_cast<ULONG>(big.size()), cl));
  EXPECT_EQ(cl->lStyleState, 3);
  EXPECT_EQ(cl->arun[0].iStop, 3);
  SetLastError(kJunkError);
  EXPECT_FALSE(PATHOBJ_bEnumClipLines(two.po, 8, cl));  // no room for a run
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(EnginePathStroke, EveryDepthDrawsTheSameLines) {
  struct Case {
    ULONG format;
    ULONG value;
  } cases[] = {{BMF_1BPP, 1},      {BMF_4BPP, 0x9},        {BMF_8BPP, 0x5A},
               {BMF_16BPP, 0x1234}, {BMF_24BPP, 0xABCDEF}, {BMF_32BPP, 0xFEDCBA98}};
  const Picture expected = {"##......", "..##....", "....##..", "......##", "........"};
  for (FLONG layout : {FLONG{BMF_TOPDOWN}, FLONG{0}}) {
    for (const Case& c : cases) {
      Bitmap bm(8, 5, c.format, layout);
      path_test::Brush brush(kl_engine_create_solid_brush(c.value, 0));
      path_test::Path p;
      p.figure({px(0, 0), px(8, 4)}, false);  // slope 1/2: ties go up
      LINEATTRS la = path_test::cosmetic();
      ASSERT_TRUE(EngStrokePath(bm.so, p.po, nullptr, nullptr, brush.bo, nullptr, &la, 0x0D0D));
      EXPECT_EQ(picture(bm.so, c.value), expected) << "format " << c.format << " layout " << layout;
      LINEATTRS wide = path_test::geometric(3, ENDCAP_BUTT, JOIN_MITER);
      path_test::Path h;
      h.figure({px(1, 2), px(7, 2)}, false);
      bm.fill(0, 0, 8, 5, 0);
      ASSERT_TRUE(EngStrokePath(bm.so, h.po, nullptr, nullptr, brush.bo, nullptr, &wide, 0x0D0D));
      EXPECT_EQ(picture(bm.so, c.value),
                (Picture{"........", ".######.", ".######.", ".######.", "........"}))
          << "format " << c.format;
    }
  }
}

TEST_F(EnginePathStroke, BadInputFailsWithoutDrawing) {
  Bitmap bm(8, 8, BMF_8BPP);
  path_test::Brush brush(kl_engine_create_solid_brush(1, 0));
  path_test::Path p;
  p.figure({px(0, 0), px(7, 7)}, false);
  PATHOBJ foreign{0, 0};
  XFORMOBJ foreign_xo{0};
  LINEATTRS ok = path_test::cosmetic();
  LINEATTRS no_style = ok;
  no_style.fl = LA_STYLED;
  no_style.cstyle = 2;
  FLOAT_LONG negative[] = {{}, {}};
  negative[0].l = 2;
  negative[1].l = -1;
  LINEATTRS bad_style = no_style;
  bad_style.pstyle = negative;
  LINEATTRS bad_width = path_test::geometric(-1, ENDCAP_ROUND, JOIN_ROUND);
  LINEATTRS nan_width = path_test::geometric(std::numeric_limits<float>::quiet_NaN(), 0, 0);
  LINEATTRS wide = path_test::geometric(2, ENDCAP_ROUND, JOIN_ROUND);
  path_test::Xform singular({1, 1, 1, 1, 0, 0});
  struct Case {
    const char* name;
    PATHOBJ* po;
    XFORMOBJ* xo;
    LINEATTRS* la;
    MIX mix;
  } cases[] = {
      {"null path", nullptr, nullptr, &ok, 0x0D0D},
      {"foreign path", &foreign, nullptr, &ok, 0x0D0D},
      {"no line attributes", p.po, nullptr, nullptr, 0x0D0D},
      {"style array missing", p.po, nullptr, &no_style, 0x0D0D},
      {"negative style entry", p.po, nullptr, &bad_style, 0x0D0D},
      {"negative width", p.po, nullptr, &bad_width, 0x0D0D},
      {"width not a number", p.po, nullptr, &nan_width, 0x0D0D},
      {"singular transform", p.po, singular.xo, &wide, 0x0D0D},
      {"foreign transform", p.po, &foreign_xo, &wide, 0x0D0D},
      {"mix out of range", p.po, nullptr, &ok, 0x0D20},
  };
  for (const Case& c : cases) {
    SetLastError(kJunkError);
    EXPECT_FALSE(EngStrokePath(bm.so, c.po, nullptr, c.xo, brush.bo, nullptr, c.la, c.mix)) << c.name;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << c.name;
  }
  SetLastError(kJunkError);
  EXPECT_FALSE(EngLineTo(nullptr, nullptr, brush.bo, 0, 0, 5, 5, nullptr, 0x0D0D));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  SetLastError(kJunkError);
  EXPECT_FALSE(EngStrokeAndFillPath(bm.so, p.po, nullptr, nullptr, brush.bo, nullptr, brush.bo,
                                    nullptr, 0x0D0D, FP_WINDINGMODE));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(path_test::count(bm.so, 0), 64);
  // Lines reaching far off the surface draw their visible part only.
  EXPECT_TRUE(EngLineTo(bm.so, nullptr, brush.bo, -2000000000, 3, 2000000000, 3, nullptr, 0x0D0D));
  EXPECT_EQ(picture(bm.so, 1)[3], "########");
}

TEST_F(EnginePathStroke, WideLinesReachingFarOffDrawTheirVisiblePart) {
  // From (2, 5) a hundred million pixels right, then as far up; 3 wide
  // with round ends, solid and dashed 4 on, 4 off. The first line covers
  // rows 4..6 (y 3.5..6.5); its round start reaches back to x 0.5; a dash
  // [2, 6] with round ends covers x 1..7, the next starts at 10 and its end
  // reaches x 8.5.
  path_test::Brush brush(kl_engine_create_solid_brush(1, 0));
  FLOAT_LONG dashes[] = {{}, {}};
  dashes[0].e = 4;
  dashes[1].e = 4;
  for (bool dashed : {false, true}) {
    Bitmap bm(10, 10, BMF_8BPP);
    path_test::Path p;
    p.figure({px(2, 5), {0x70000000, 5 * 16}, {0x70000000, -0x70000000}}, false);
    LINEATTRS la = path_test::geometric(3, ENDCAP_ROUND, JOIN_MITER);
    if (dashed) {
      la.fl |= LA_STYLED;
      la.pstyle = dashes;
      la.cstyle = 2;
    }
    ASSERT_TRUE(EngStrokePath(bm.so, p.po, nullptr, nullptr, brush.bo, nullptr, &la, 0x0D0D));
    EXPECT_EQ(picture(bm.so, 1)[5], dashed ? ".#######.#" : ".#########") << dashed;
    EXPECT_EQ(picture(bm.so, 1)[7], "..........") << dashed;
  }
}

TEST_F(EnginePathStroke, StrokeAndFillDrawsBoth) {
  Bitmap bm(8, 8, BMF_8BPP);
  path_test::Brush pen(kl_engine_create_solid_brush(2, 0)), fill(kl_engine_create_solid_brush(1, 0));
  path_test::Path p;
  p.figure({px(1, 1), px(6, 1), px(6, 6), px(1, 6)}, true);
  LINEATTRS la = path_test::cosmetic();
  ASSERT_TRUE(EngStrokeAndFillPath(bm.so, p.po, nullptr, nullptr, pen.bo, &la, fill.bo, nullptr,
                                   0x0D0D, FP_ALTERNATEMODE));
  EXPECT_EQ(path_test::count(bm.so, 2), 20);  // the outline of the 6 x 6 square
  EXPECT_EQ(path_test::count(bm.so, 1), 16);  // x, y 2..5 inside it
}

}  // namespace
