// Lines, shapes and the path bracket on memory DCs, drawn by the engine:
// small hand-worked pictures (a thin line, a wide line's ends, a polygon
// under each fill mode, an ellipse's extent), the current position, the
// path bracket's figures, regions and clip, and the calls' errors.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gdi/gdi.h"
#include "gdi/gdi_draw.h"
#include "grey_canvas.h"
#include "kernel/errors.h"

namespace {

constexpr DWORD kJunk = 0xBADC0DE;

using Picture = std::vector<std::string>;

// The smallest box holding every black pixel: left, top, right, bottom
// inclusive; all -1 when none is black.
RECT black_box(const GreyCanvas& c) {
  RECT r{-1, -1, -1, -1};
  for (LONG y = 0; y < c.height; ++y)
    for (LONG x = 0; x < c.width; ++x) {
      if (c.at(x, y) != 0) continue;
      r = r.left < 0 ? RECT{x, y, x, y}
                     : RECT{std::min(r.left, x), std::min(r.top, y), std::max(r.right, x), std::max(r.bottom, y)};
    }
  return r;
}

HPEN geometric_pen(DWORD style, DWORD width) {
  const LOGBRUSH black{BS_SOLID, 0, 0};
  return ExtCreatePen(PS_GEOMETRIC | style, width, &black, 0, nullptr);
}

TEST(GdiDraw, ThinLineLightsTheDiamondPixelsAndMovesThePosition) {
  GreyCanvas c(6, 3);
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  ASSERT_TRUE(MoveToEx(c.dc, 0, 0, nullptr));
  ASSERT_TRUE(LineTo(c.dc, 5, 2));
  // y = 2x/5 rounded at each x; the last pixel is left out.
  EXPECT_EQ(c.picture(), (Picture{"##....", "..##..", "....#."}));
  POINT cp{};
  ASSERT_TRUE(GetCurrentPositionEx(c.dc, &cp));
  EXPECT_EQ(cp.x, 5);
  EXPECT_EQ(cp.y, 2);
}

TEST(GdiDraw, WideLineEndsFollowThePensCap) {
  struct Case {
    DWORD cap;
    Picture want;
  };
  // A 4-pixel line from (2, 4) to (8, 4): rows 2..5; a flat end stops at
  // the end points, a square one goes on by half the width.
  const Case cases[] = {
      {PS_ENDCAP_FLAT, {"..........", "..........", "..######..", "..######..", "..######..", "..######..", ".........."}},
      {PS_ENDCAP_SQUARE, {"..........", "..........", "##########", "##########", "##########", "##########", ".........."}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    GreyCanvas c(10, 7);
    HPEN pen = geometric_pen(PS_SOLID | cases[i].cap, 4);
    ASSERT_NE(pen, nullptr);
    HGDIOBJ old = SelectObject(c.dc, pen);
    MoveToEx(c.dc, 2, 4, nullptr);
    ASSERT_TRUE(LineTo(c.dc, 8, 4));
    EXPECT_EQ(c.picture(), cases[i].want);
    SelectObject(c.dc, old);
    DeleteObject(pen);
  }
}

TEST(GdiDraw, PolygonFillFollowsThePolyFillMode) {
  // Two squares turning the same way: the inner one is a hole under
  // ALTERNATE and filled under WINDING. Pixels whose centres are inside.
  const POINT pts[8] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}, {2, 2}, {6, 2}, {6, 6}, {2, 6}};
  const INT counts[2] = {4, 4};
  const Picture ring{"########..", "########..", "##....##..", "##....##..", "##....##..",
                     "##....##..", "########..", "########..", "..........", ".........."};
  const Picture full{"########..", "########..", "########..", "########..", "########..",
                     "########..", "########..", "########..", "..........", ".........."};
  for (int mode : {ALTERNATE, WINDING}) {
    SCOPED_TRACE(mode);
    GreyCanvas c(10, 10);
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    SetPolyFillMode(c.dc, mode);
    ASSERT_TRUE(PolyPolygon(c.dc, pts, counts, 2));
    EXPECT_EQ(c.picture(), mode == ALTERNATE ? ring : full);
  }
}

TEST(GdiDraw, EllipseKeepsInsideItsBoxLessTheLastRowAndColumn) {
  // Ellipse(0, 0, 10, 6) in GM_COMPATIBLE is inscribed in (0, 0)-(9, 5):
  // its outline reaches every side of that box; its fill alone, pixels
  // whose centres are inside, stops a pixel short all round.
  struct Case {
    bool pen;
    RECT box;
  };
  const Case cases[] = {{true, {0, 0, 9, 5}}, {false, {1, 1, 8, 4}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.pen);
    GreyCanvas c(12, 8);
    SelectObject(c.dc, GetStockObject(k.pen ? BLACK_PEN : NULL_PEN));
    SelectObject(c.dc, GetStockObject(k.pen ? NULL_BRUSH : BLACK_BRUSH));
    ASSERT_TRUE(Ellipse(c.dc, 0, 0, 10, 6));
    const RECT got = black_box(c);
    EXPECT_EQ(got.left, k.box.left);
    EXPECT_EQ(got.top, k.box.top);
    EXPECT_EQ(got.right, k.box.right);
    EXPECT_EQ(got.bottom, k.box.bottom);
  }
}

TEST(GdiDraw, RectangleFillsInsideItsPenAndFillRectFramesRect) {
  GreyCanvas c(8, 6);
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  ASSERT_TRUE(Rectangle(c.dc, 0, 0, 5, 4));
  EXPECT_EQ(c.picture(), (Picture{"#####...", "#...#...", "#...#...", "#####...", "........", "........"}));
  GreyCanvas f(8, 6);
  const RECT r{1, 1, 7, 5};
  ASSERT_TRUE(FrameRect(f.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
  EXPECT_EQ(f.picture(), (Picture{"........", ".######.", ".#....#.", ".#....#.", ".######.", "........"}));
  const RECT inner{2, 2, 4, 3};
  ASSERT_TRUE(FillRect(f.dc, &inner, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
  EXPECT_EQ(f.at(2, 2), 0);
  EXPECT_EQ(f.at(3, 2), 0);
  EXPECT_EQ(f.at(4, 2), 0xFF);
  EXPECT_EQ(SetPixel(f.dc, 5, 3, RGB(0, 0, 0)), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(f.dc, 5, 3), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(f.dc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(f.dc, 8, 0), CLR_INVALID);
}

TEST(GdiDraw, InsideFramePenKeepsTheStrokeInsideTheBox) {
  // Rectangle(2, 2, 12, 10) covers pixels 2..11 across and 2..9 down; a
  // 4-unit PS_INSIDEFRAME pen stays on them, a PS_SOLID one spreads 2
  // pixels out.
  struct Case {
    int style;
    RECT box;
  };
  const Case cases[] = {{PS_INSIDEFRAME, {2, 2, 11, 9}}, {PS_SOLID, {0, 0, 12, 10}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.style);
    GreyCanvas c(14, 12);
    HPEN pen = CreatePen(k.style, 4, 0);
    HGDIOBJ old = SelectObject(c.dc, pen);
    SelectObject(c.dc, GetStockObject(NULL_BRUSH));
    ASSERT_TRUE(Rectangle(c.dc, 2, 2, 12, 10));
    const RECT got = black_box(c);
    EXPECT_EQ(got.left, k.box.left);
    EXPECT_EQ(got.top, k.box.top);
    EXPECT_EQ(got.right, k.box.right);
    EXPECT_EQ(got.bottom, k.box.bottom);
    SelectObject(c.dc, old);
    DeleteObject(pen);
  }
}

TEST(GdiDraw, PathBracketCollectsFiguresThenDrawsOrClips) {
  GreyCanvas c(10, 10);
  ASSERT_TRUE(BeginPath(c.dc));
  MoveToEx(c.dc, 1, 1, nullptr);
  LineTo(c.dc, 6, 1);
  LineTo(c.dc, 6, 6);
  ASSERT_TRUE(CloseFigure(c.dc));
  ASSERT_TRUE(EndPath(c.dc));
  EXPECT_EQ(c.picture()[1], "..........");  // nothing drawn inside the bracket
  POINT pts[4];
  BYTE types[4];
  ASSERT_EQ(GetPath(c.dc, nullptr, nullptr, 0), 3);
  ASSERT_EQ(GetPath(c.dc, pts, types, 4), 3);
  const BYTE want_types[3] = {PT_MOVETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE};
  const POINT want_pts[3] = {{1, 1}, {6, 1}, {6, 6}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(types[i], want_types[i]);
    EXPECT_EQ(pts[i].x, want_pts[i].x);
    EXPECT_EQ(pts[i].y, want_pts[i].y);
  }
  // The triangle as the clip: a black fill of the canvas lands inside it.
  ASSERT_TRUE(SelectClipPath(c.dc, RGN_COPY));
  SetLastError(kJunk);
  EXPECT_FALSE(StrokePath(c.dc));  // used up
  EXPECT_EQ(GetLastError(), ERROR_CAN_NOT_COMPLETE);
  ASSERT_TRUE(PatBlt(c.dc, 0, 0, 10, 10, BLACKNESS));
  EXPECT_EQ(c.at(5, 2), 0);
  EXPECT_EQ(c.at(2, 4), 0xFF);
  EXPECT_EQ(c.at(7, 2), 0xFF);

  // A filled path: the square 2..7 by pixel centres.
  GreyCanvas f(10, 10);
  SelectObject(f.dc, GetStockObject(BLACK_BRUSH));
  BeginPath(f.dc);
  Rectangle(f.dc, 2, 2, 8, 8);  // in GM_COMPATIBLE the corners are (2,2) and (7,7)
  EndPath(f.dc);
  HRGN rgn = PathToRegion(f.dc);
  ASSERT_NE(rgn, nullptr);
  RECT box{};
  EXPECT_EQ(GetRgnBox(rgn, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.right, 7);
  DeleteObject(rgn);
  BeginPath(f.dc);
  Rectangle(f.dc, 2, 2, 8, 8);
  EndPath(f.dc);
  ASSERT_TRUE(FillPath(f.dc));
  EXPECT_EQ(black_box(f).left, 2);
  EXPECT_EQ(black_box(f).right, 6);
}

TEST(GdiDraw, WidenPathGivesTheOutlineOfAGeometricPen) {
  GreyCanvas c(12, 8);
  HPEN pen = geometric_pen(PS_SOLID | PS_ENDCAP_FLAT, 4);
  HGDIOBJ old = SelectObject(c.dc, pen);
  BeginPath(c.dc);
  MoveToEx(c.dc, 2, 4, nullptr);
  LineTo(c.dc, 8, 4);
  EndPath(c.dc);
  ASSERT_TRUE(WidenPath(c.dc));
  SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
  SetPolyFillMode(c.dc, WINDING);
  ASSERT_TRUE(FillPath(c.dc));
  const RECT got = black_box(c);
  EXPECT_EQ(got.left, 2);
  EXPECT_EQ(got.top, 2);
  EXPECT_EQ(got.right, 7);
  EXPECT_EQ(got.bottom, 5);
  SelectObject(c.dc, old);
  DeleteObject(pen);
  // A cosmetic pen has no outline.
  BeginPath(c.dc);
  LineTo(c.dc, 1, 1);
  EndPath(c.dc);
  SetLastError(kJunk);
  EXPECT_FALSE(WidenPath(c.dc));
  EXPECT_EQ(GetLastError(), ERROR_CAN_NOT_COMPLETE);
}

TEST(GdiDraw, BadCallsFailWithTheirErrors) {
  GreyCanvas c(4, 4);
  const POINT one[1] = {{0, 0}};
  const POINT three[3] = {{0, 0}, {1, 1}, {2, 2}};
  std::vector<POINT> many(40000);
  for (size_t i = 0; i < many.size(); ++i) many[i] = POINT{LONG(i % 4), LONG(i / 4 % 4)};
  HDC bad = reinterpret_cast<HDC>(static_cast<uintptr_t>(0x1234));
  struct Case {
    const char* what;
    BOOL (*call)(HDC, const POINT*, const POINT*, const std::vector<POINT>*);
    bool bad_dc;
    DWORD error;
  };
  const Case cases[] = {
      {"Polyline of one point", [](HDC d, const POINT* o, const POINT*, const std::vector<POINT>*) {
         return Polyline(d, o, 1);
       }, false, ERROR_INVALID_PARAMETER},
      {"PolyBezier of three points", [](HDC d, const POINT*, const POINT* t, const std::vector<POINT>*) {
         return PolyBezier(d, t, 3);
       }, false, ERROR_INVALID_PARAMETER},
      {"Polygon without points", [](HDC d, const POINT*, const POINT*, const std::vector<POINT>*) {
         return Polygon(d, nullptr, 3);
       }, false, ERROR_INVALID_PARAMETER},
      {"a path beyond the engine's points", [](HDC d, const POINT*, const POINT*, const std::vector<POINT>* m) {
         return Polyline(d, m->data(), static_cast<int>(m->size()));
       }, false, ERROR_NOT_ENOUGH_MEMORY},
      {"EndPath without BeginPath", [](HDC d, const POINT*, const POINT*, const std::vector<POINT>*) {
         return EndPath(d);
       }, false, ERROR_CAN_NOT_COMPLETE},
      {"FillPath without a path", [](HDC d, const POINT*, const POINT*, const std::vector<POINT>*) {
         return FillPath(d);
       }, false, ERROR_CAN_NOT_COMPLETE},
      {"SelectClipPath's mode", [](HDC d, const POINT*, const POINT*, const std::vector<POINT>*) {
         return SelectClipPath(d, 9);
       }, false, ERROR_INVALID_PARAMETER},
      {"LineTo on a bad DC", [](HDC d, const POINT*, const POINT*, const std::vector<POINT>*) {
         return LineTo(d, 1, 1);
       }, true, ERROR_INVALID_HANDLE},
      {"BeginPath on a bad DC", [](HDC d, const POINT*, const POINT*, const std::vector<POINT>*) {
         return BeginPath(d);
       }, true, ERROR_INVALID_HANDLE},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetLastError(kJunk);
    EXPECT_FALSE(k.call(k.bad_dc ? bad : c.dc, one, three, &many));
    EXPECT_EQ(GetLastError(), k.error);
  }
  // A path still open cannot be used.
  BeginPath(c.dc);
  LineTo(c.dc, 2, 2);
  SetLastError(kJunk);
  EXPECT_FALSE(StrokePath(c.dc));
  EXPECT_EQ(GetLastError(), ERROR_CAN_NOT_COMPLETE);
  EXPECT_EQ(PathToRegion(c.dc), nullptr);
  EXPECT_TRUE(AbortPath(c.dc));
  EXPECT_EQ(c.picture(), (Picture{"....", "....", "....", "...."}));
}

}  // namespace
