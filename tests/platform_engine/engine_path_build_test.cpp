// Path objects: figures built from moves, lines and curves come out of
// PATHOBJ_bEnum as runs with the flags a driver reads; bounds, flags and
// counts follow; bad input leaves the path as it was. Transform objects
// apply their matrix both ways.
#include <limits>
#include <vector>

#include "engine_path_test_util.h"
#include "kernel/errors.h"

namespace {

using engine_test::EngineTest;
using engine_test::kJunkError;
using path_test::px;

class EnginePathBuild : public EngineTest {};

// One run as PATHOBJ_bEnum reports it: its PD_ flags and its points, copied out of the PATHDATA.
struct Record {
  FLONG flags;
  std::vector<POINTFIX> points;
};

// Restarts the enumeration and keeps every run, the last one included because it is stored before
// the loop sees the FALSE that ends it; a zero-point run stops the loop, and the guard of 100 runs
// ends an enumeration that never returns FALSE.
std::vector<Record> records_of(PATHOBJ* po) {
  std::vector<Record> out;
  PATHOBJ_vEnumStart(po);
  BOOL more = TRUE;
  for (int guard = 0; more && guard < 100; ++guard) {
    PATHDATA pd{};
    more = PATHOBJ_bEnum(po, &pd);
    if (pd.count == 0) break;
    out.push_back({pd.flags, std::vector<POINTFIX>(pd.pptfx, pd.pptfx + pd.count)});
  }
  return out;
}

// Compares coordinate by coordinate, since POINTFIX has no operator==.
bool same(const std::vector<POINTFIX>& a, const std::vector<POINTFIX>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
  return true;
}

TEST_F(EnginePathBuild, FiguresEnumerateAsRunsWithTheirFlags) {
  path_test::Path p;
  POINTFIX lines[] = {px(4, 1), px(4, 4)};
  POINTFIX curve[] = {px(5, 5), px(6, 5), px(7, 4)};
  POINTFIX back[] = {px(1, 4)};
  POINTFIX curve2[] = {px(9, 9), px(10, 9), px(11, 8)};
  ASSERT_TRUE(PATHOBJ_bMoveTo(p.po, px(0, 0)));  // dropped: nothing follows it
  ASSERT_TRUE(PATHOBJ_bMoveTo(p.po, px(1, 1)));
  ASSERT_TRUE(PATHOBJ_bPolyLineTo(p.po, lines, 2));
  ASSERT_TRUE(PATHOBJ_bPolyBezierTo(p.po, curve, 3));
  ASSERT_TRUE(PATHOBJ_bPolyLineTo(p.po, back, 1));
  ASSERT_TRUE(PATHOBJ_bCloseFigure(p.po));
  ASSERT_TRUE(PATHOBJ_bMoveTo(p.po, px(8, 8)));
  ASSERT_TRUE(PATHOBJ_bPolyBezierTo(p.po, curve2, 3));
  // The move and the two lines after it form one run; the curve is a PD_BEZIERS run of its three
  // points; the closing line ends the figure; the second figure's lone move is a one-point run
  // with PD_RESETSTYLE, and its curve ends the subpath.
  const std::vector<Record> expected = {
      {PD_BEGINSUBPATH, {px(1, 1), px(4, 1), px(4, 4)}},
      {PD_BEZIERS, {px(5, 5), px(6, 5), px(7, 4)}},
      {PD_ENDSUBPATH | PD_CLOSEFIGURE, {px(1, 4)}},
      {PD_BEGINSUBPATH | PD_RESETSTYLE, {px(8, 8)}},
      {PD_BEZIERS | PD_ENDSUBPATH, {px(9, 9), px(10, 9), px(11, 8)}},
  };
  std::vector<Record> got = records_of(p.po);
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].flags, expected[i].flags) << "run " << i;
    EXPECT_TRUE(same(got[i].points, expected[i].points)) << "run " << i;
  }
  // PO_BEZIERS because curves are present; PO_ALL_INTEGERS because every point here is a whole
  // number of pixels.
  EXPECT_EQ(p.po->fl, PO_BEZIERS | PO_ALL_INTEGERS);
  EXPECT_EQ(p.po->cCurves, 5u);  // 3 lines and 2 curves
  // Bounds are in 28.4, 16 to a pixel: left and top 16 come from the move to (1, 1) and right 176
  // from curve2's end at x 11; control points count as well as end points.
  RECTFX bounds{};
  PATHOBJ_vGetBounds(p.po, &bounds);
  EXPECT_EQ(bounds.xLeft, 16);
  EXPECT_EQ(bounds.yTop, 16);
  EXPECT_EQ(bounds.xRight, 11 * 16);
  EXPECT_EQ(bounds.yBottom, 9 * 16);  // a control point reaches lower than any end
}

TEST_F(EnginePathBuild, LinesAfterACloseStartAtTheClosedFiguresStart) {
  path_test::Path p;
  // Closing the triangle puts the current point back at its start (2, 2), so the next line opens a
  // new figure from there.
  p.figure({px(2, 2), px(6, 2), px(6, 6)}, true);
  POINTFIX next[] = {{10 * 16 + 8, 3 * 16}};
  ASSERT_TRUE(PATHOBJ_bPolyLineTo(p.po, next, 1));
  std::vector<Record> got = records_of(p.po);
  ASSERT_EQ(got.size(), 2u);
  // That figure holds a single line, so its one run both begins and ends the subpath.
  EXPECT_EQ(got[1].flags, PD_BEGINSUBPATH | PD_RESETSTYLE | PD_ENDSUBPATH);
  EXPECT_TRUE(same(got[1].points, {px(2, 2), next[0]}));
  EXPECT_EQ(p.po->fl & PO_ALL_INTEGERS, 0u);  // x = 10.5
}

TEST_F(EnginePathBuild, AnEmptyPathGivesOneEmptyRun) {
  path_test::Path p;
  // count is preset to 7, so the check below shows the first call on an empty path writes 0 into
  // it while returning FALSE.
  PATHDATA pd{PD_BEZIERS, 7, nullptr};
  EXPECT_FALSE(PATHOBJ_bEnum(p.po, &pd));
  EXPECT_EQ(pd.count, 0u);
  EXPECT_EQ(p.po->cCurves, 0u);
  // Preset to nonzero values, so the zero OR below proves the call wrote 0 into all four fields.
  RECTFX bounds{1, 2, 3, 4};
  PATHOBJ_vGetBounds(p.po, &bounds);
  EXPECT_EQ(bounds.xLeft | bounds.yTop | bounds.xRight | bounds.yBottom, 0);
}

TEST_F(EnginePathBuild, BadInputFailsAndLeavesThePathAsItWas) {
  path_test::Path p;
  p.figure({px(0, 0), px(3, 0)}, false);
  // A PATHOBJ the engine never made; every call must refuse it.
  PATHOBJ foreign{0, 0};
  POINTFIX two[] = {px(1, 1), px(2, 2)};
  // KL_PATH_MAX_POINTS points added to a path that already holds two would pass the limit,
  // reported as ERROR_NOT_ENOUGH_MEMORY; KL_PATH_MAX_POINTS - 2 more reaches the limit exactly and
  // is accepted.
  std::vector<POINTFIX> many(KL_PATH_MAX_POINTS, px(5, 5));
  struct Case {
    const char* name;
    BOOL (*call)(PATHOBJ*, POINTFIX*, ULONG);
    PATHOBJ* po;
    POINTFIX* points;
    ULONG count;
    DWORD error;
  } cases[] = {
      {"null path", PATHOBJ_bPolyLineTo, nullptr, two, 2, ERROR_INVALID_PARAMETER},
      {"foreign path", PATHOBJ_bPolyLineTo, &foreign, two, 2, ERROR_INVALID_PARAMETER},
      {"null points", PATHOBJ_bPolyLineTo, p.po, nullptr, 2, ERROR_INVALID_PARAMETER},
      {"two control points", PATHOBJ_bPolyBezierTo, p.po, two, 2, ERROR_INVALID_PARAMETER},
      {"too many points", PATHOBJ_bPolyLineTo, p.po, many.data(), static_cast<ULONG>(many.size()),
       ERROR_NOT_ENOUGH_MEMORY},
  };
  for (const Case& c : cases) {
    SetLastError(kJunkError);
    EXPECT_FALSE(c.call(c.po, c.points, c.count)) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
  // After the failed calls the path still holds its one two-point run and one line, so no call
  // left part of its points behind.
  std::vector<Record> got = records_of(p.po);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(same(got[0].points, {px(0, 0), px(3, 0)}));
  EXPECT_EQ(p.po->cCurves, 1u);
  // Up to the limit is fine.
  EXPECT_TRUE(PATHOBJ_bPolyLineTo(p.po, many.data(), KL_PATH_MAX_POINTS - 2));
  SetLastError(kJunkError);
  EXPECT_FALSE(PATHOBJ_bMoveTo(nullptr, px(0, 0)));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  PATHDATA pd{};
  EXPECT_FALSE(PATHOBJ_bEnum(&foreign, &pd));
  EngDeletePath(&foreign);  // ignored
  EngDeletePath(nullptr);
}

TEST_F(EnginePathBuild, TransformsApplyTheirMatrixBothWays) {
  // x' = 2x + 10 and y' = 3y + 20.
  path_test::Xform scale({2, 0, 0, 3, 10, 20});
  ASSERT_NE(scale.xo, nullptr);
  XFORML m{};
  EXPECT_EQ(XFORMOBJ_iGetXform(scale.xo, &m), GX_SCALE);
  EXPECT_EQ(m.eM22, 3.0f);
  EXPECT_EQ(m.eDy, 20.0f);
  // (3, 4) goes to (16, 32), and to (256, 512) in 28.4 at 16 per unit; the inverses undo it: (16 -
  // 10) / 2 = 3 and (32 - 20) / 3 = 4, while (11 - 10) / 2 = 0.5 rounds to 1.
  struct Case {
    ULONG mode;
    POINTL in;
    POINTL out;
  } cases[] = {
      {XF_LTOL, {3, 4}, {16, 32}},
      {XF_LTOFX, {3, 4}, {256, 512}},
      {XF_INV_LTOL, {16, 32}, {3, 4}},
      {XF_INV_FXTOL, {256, 512}, {3, 4}},
      {XF_INV_LTOL, {11, 20}, {1, 0}},  // 0.5 rounds away from zero
  };
  for (const Case& c : cases) {
    POINTL p = c.in;
    EXPECT_TRUE(XFORMOBJ_bApplyXform(scale.xo, c.mode, 1, &p, &p)) << c.mode;
    EXPECT_EQ(p.x, c.out.x) << "mode " << c.mode;
    EXPECT_EQ(p.y, c.out.y) << "mode " << c.mode;
  }
  // turn maps (1, 0) to (0, 1), since x' = x eM11 + y eM21 and y' = x eM12 + y eM22; flat has
  // determinant 1 * 4 - 2 * 2 = 0 and so has no inverse.
  path_test::Xform identity({1, 0, 0, 1, 0, 0}), offset({1, 0, 0, 1, 5, 0}),
      turn({0, 1, -1, 0, 0, 0}), flat({1, 2, 2, 4, 0, 0});
  // With no off-diagonal terms the kind narrows by what is left: unit scale and no offset gives
  // GX_IDENTITY, an offset alone GX_OFFSET, other scales GX_SCALE; turn's off-diagonal terms make
  // it GX_GENERAL.
  EXPECT_EQ(XFORMOBJ_iGetXform(identity.xo, nullptr), GX_IDENTITY);
  EXPECT_EQ(XFORMOBJ_iGetXform(offset.xo, nullptr), GX_OFFSET);
  FLOATOBJ_XFORM fo{};
  EXPECT_EQ(XFORMOBJ_iGetFloatObjXform(turn.xo, &fo), GX_GENERAL);
  EXPECT_EQ(fo.eM21, -1.0f);
  POINTL p{1, 0};
  EXPECT_TRUE(XFORMOBJ_bApplyXform(turn.xo, XF_LTOL, 1, &p, &p));
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 1);
  SetLastError(kJunkError);
  EXPECT_FALSE(XFORMOBJ_bApplyXform(flat.xo, XF_INV_LTOL, 1, &p, &p));  // singular
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  XFORMOBJ foreign{0};
  SetLastError(kJunkError);
  EXPECT_EQ(XFORMOBJ_iGetXform(&foreign, &m), DDI_ERROR);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // 9 is none of the XF_ modes used above, so the call fails.
  EXPECT_FALSE(XFORMOBJ_bApplyXform(scale.xo, 9, 1, &p, &p));
  // 2 * 0x7FFFFFFF + 10 does not fit a LONG, nor does its 28.4 form, so the call must fail.
  POINTL huge{0x7FFFFFFF, 0};
  EXPECT_FALSE(XFORMOBJ_bApplyXform(scale.xo, XF_LTOFX, 1, &huge, &huge));
  // An infinite offset is refused when the transform is created.
  const XFORML bad{1, 0, 0, 1, std::numeric_limits<float>::infinity(), 0};
  SetLastError(kJunkError);
  EXPECT_EQ(kl_engine_create_xform(&bad), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
