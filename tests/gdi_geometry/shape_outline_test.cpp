// Shape outlines: where each shape's figure starts, which way it turns,
// how it closes, GM_COMPATIBLE's lost right and bottom pixel, arc
// endpoints and direction under mirroring transforms, and the current
// position of the *To calls.
#include <cmath>
#include <vector>

#include "geometry_test_util.h"
#include "gdi/shape_outline.h"

namespace {

// Short names for the path point types. C is ORed onto the last point of a closed figure, which is
// why types are masked with ~C before they are compared.
constexpr BYTE M = KlGdiPath::kMoveTo, L = KlGdiPath::kLineTo, B = KlGdiPath::kBezierTo,
               C = KlGdiPath::kCloseFigure;

// Logical (x,y) lands on the device at (x, 101 - y).
constexpr KlXform kMirror{1, 0, 0, -1, 0, 101};  // y up, 101 pixels tall

// Direction defaults to counterclockwise and the transform to identity.
KlShapeContext dc(KlGraphicsMode mode, KlArcDirection dir = KlArcDirection::counterclockwise,
                  KlXform xf = kKlIdentity) {
  return {xf, mode, dir};
}
const KlShapeContext kCompat = dc(KlGraphicsMode::compatible);
const KlShapeContext kAdvanced = dc(KlGraphicsMode::advanced);

// A point in whole pixels with its type, as a test states it.
struct Pt {
  LONG x, y;
  BYTE type;
};

bool operator==(const Pt& a, const Pt& b) { return a.x == b.x && a.y == b.y && a.type == b.type; }
std::ostream& operator<<(std::ostream& out, const Pt& p) {
  return out << "(" << p.x << "," << p.y << " t" << int{p.type} << ")";
}

// The path's points other than curve control points, in pixels.
std::vector<Pt> ends_of(const KlGdiPath& path) {
  // Path points are in sixteenths of a pixel (1600 is pixel 100), so dividing by 16 gives whole
  // pixels.
  std::vector<Pt> out;
  for (std::size_t i = 0; i < path.points().size(); ++i) {
    BYTE t = path.types()[i];
    // A curve spans three points, so the index jumps past both control points to the end point,
    // and records that point's type along with any close flag.
    if ((t & ~C) == B) {
      i += 2;
      t = path.types()[i];
    }
    out.push_back({path.points()[i].x / 16, path.points()[i].y / 16, t});
  }
  return out;
}

std::size_t curves_in(const KlGdiPath& path) {
  std::size_t n = 0;
  for (BYTE t : path.types()) n += (t & ~C) == B;
  // Each Bezier point is counted, and there are three per curve.
  return n / 3;
}

// Whether the first curve leaves its start upwards on the device.
bool leaves_upwards(const KlGdiPath& path) {
  for (std::size_t i = 1; i < path.points().size(); ++i)
    if ((path.types()[i] & ~C) == B) return path.points()[i].y < path.points()[i - 1].y;
  // A path with no curve fails the test instead of quietly answering false.
  ADD_FAILURE() << "no curve";
  return false;
}

TEST(ShapeOutline, Rectangles) {
  // Scales by 2 and maps y to 100 - 2y. (0,0,10,10) therefore covers x 0..20 and y 80..100 on the
  // device.
  const KlXform flip2{2, 0, 0, -2, 0, 100};
  struct Case {
    KlShapeContext dc;
    RECT rect;
    std::vector<Pt> expected;
  } cases[] = {
      {kCompat, {0, 0, 10, 10}, {{9, 0, M}, {0, 0, L}, {0, 9, L}, {9, 9, L | C}}},
      {kCompat, {10, 10, 0, 0}, {{9, 0, M}, {0, 0, L}, {0, 9, L}, {9, 9, L | C}}},
      {dc(KlGraphicsMode::compatible, KlArcDirection::clockwise),
       {0, 0, 10, 10},
       {{9, 0, M}, {9, 9, L}, {0, 9, L}, {0, 0, L | C}}},
      {kAdvanced, {0, 0, 10, 10}, {{10, 0, M}, {0, 0, L}, {0, 10, L}, {10, 10, L | C}}},
      // ordered on the device, then a device pixel off the right and bottom
      {dc(KlGraphicsMode::compatible, KlArcDirection::counterclockwise, flip2),
       {0, 0, 10, 10},
       {{19, 80, M}, {0, 80, L}, {0, 99, L}, {19, 99, L | C}}},
      {kCompat, {5, 0, 5, 10}, {}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    KlGdiPath path;
    // The figure starts at the top right and runs counterclockwise, or clockwise when asked.
    // GM_COMPATIBLE drops the right and bottom pixel (10 becomes 9), while advanced mode keeps 10.
    // A zero-width rectangle succeeds with an empty path.
    ASSERT_EQ(kl_outline_rectangle(cases[i].dc, cases[i].rect, &path), KlOutlineResult::ok) << "case " << i;
    EXPECT_EQ(ends_of(path), cases[i].expected) << "case " << i;
  }
}

TEST(ShapeOutline, EllipseIsFourCurvesFromTheRight) {
  KlGdiPath path;
  // Dropping the right and bottom pixel leaves 0..100, so the centre is (50,50) and the radius 50.
  // The figure starts at the right, (100,50).
  ASSERT_EQ(kl_outline_ellipse(kCompat, {0, 0, 101, 101}, &path), KlOutlineResult::ok);
  EXPECT_EQ(ends_of(path), (std::vector<Pt>{{100, 50, M}, {50, 0, B}, {0, 50, B}, {50, 100, B}, {100, 50, B | C}}));
  // The control point a quarter circle's 0.5523 of the radius along.
  EXPECT_EQ(path.points()[1].x, 1600);
  // 50 − 50 × 0.5523 = 22.39 px, which is 358.2 in sixteenths. The check allows 0.6 either way.
  EXPECT_NEAR(path.points()[1].y, (50 - 50 * 0.55228475) * 16, 0.6);
  KlGdiPath cw;
  ASSERT_EQ(kl_outline_ellipse(dc(KlGraphicsMode::compatible, KlArcDirection::clockwise), {0, 0, 101, 101}, &cw),
            KlOutlineResult::ok);
  // Clockwise reaches the bottom, (50,100), before the left.
  EXPECT_EQ(ends_of(cw), (std::vector<Pt>{{100, 50, M}, {50, 100, B}, {0, 50, B}, {50, 0, B}, {100, 50, B | C}}));
}

TEST(ShapeOutline, RoundRectangle) {
  KlGdiPath path;
  // Height -20 gives the same corners as 20 would: each corner is 10 pixels both ways. The first
  // curve runs from (100,10) to (90,0), and a straight line joins each pair of corners.
  ASSERT_EQ(kl_outline_round_rect(kAdvanced, {0, 0, 100, 60}, 20, -20, &path), KlOutlineResult::ok);
  EXPECT_EQ(ends_of(path), (std::vector<Pt>{{100, 10, M},
                                            {90, 0, B},
                                            {10, 0, L},
                                            {0, 10, B},
                                            {0, 50, L},
                                            {10, 60, B},
                                            {90, 60, L},
                                            {100, 50, B | C}}));
}

// Arcs from the point at angle 0 (start (100,50)) to the one at 90 degrees
// (end (50,0)) on the circle in (0,0)-(100,100): a quarter turn one way, three
// the other. A mirroring transform turns a logical direction round on the
// device in GM_ADVANCED, not in GM_COMPATIBLE.
TEST(ShapeOutline, ArcEndpointsAndDirection) {
  using D = KlArcDirection;
  using G = KlGraphicsMode;
  struct Case {
    KlShapeContext dc;
    RECT rect;
    POINT start, end;
    Pt first, last;
    std::size_t curves;
    // upwards says whether the first curve leaves its start towards a smaller device y.
    bool upwards;
  } cases[] = {
      {dc(G::advanced), {0, 0, 100, 100}, {100, 50}, {50, 0}, {100, 50, M}, {50, 0, B}, 1, true},
      {dc(G::advanced, D::clockwise), {0, 0, 100, 100}, {100, 50}, {50, 0}, {100, 50, M}, {50, 0, B}, 3, false},
      {dc(G::advanced), {0, 0, 100, 100}, {1000, 50}, {50, -7}, {100, 50, M}, {50, 0, B}, 1, true},  // rays
      {dc(G::advanced, D::counterclockwise, kMirror), {0, 0, 100, 100}, {100, 50}, {50, 0},
       {100, 51, M}, {50, 101, B}, 1, false},
      // compatible: (0,0,101,101) mirrored and moved in is (0,0,100,100) on the device
      {dc(G::compatible, D::counterclockwise, kMirror), {0, 0, 101, 101}, {100, 51}, {50, 101},
       {100, 50, M}, {50, 0, B}, 1, true},
      {dc(G::advanced), {0, 0, 100, 100}, {100, 50}, {100, 50}, {100, 50, M}, {100, 50, B}, 4, true},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    KlGdiPath path;
    // start and end only choose rays from the centre, which is why (1000,50) and (50,-7) give the
    // same arc. Under kMirror in advanced mode the logical points land at (100,51) and (50,101)
    // and the arc turns downwards. In compatible mode the mirrored box fits 0..100, and the
    // direction is kept on the device. When start equals end the arc is a full turn of four
    // curves.
    ASSERT_EQ(kl_outline_arc(c.dc, c.rect, c.start, c.end, &path), KlOutlineResult::ok) << "case " << i;
    std::vector<Pt> ends = ends_of(path);
    // One move plus one end point for each curve.
    ASSERT_EQ(ends.size(), c.curves + 1) << "case " << i;
    EXPECT_EQ(ends.front(), c.first) << "case " << i;
    EXPECT_EQ(ends.back(), c.last) << "case " << i;
    EXPECT_EQ(curves_in(path), c.curves) << "case " << i;
    EXPECT_EQ(leaves_upwards(path), c.upwards) << "case " << i;
  }
}

TEST(ShapeOutline, PieAndChordClose) {
  KlGdiPath pie, chord, whole;
  ASSERT_EQ(kl_outline_pie(kAdvanced, {0, 0, 100, 100}, {100, 50}, {50, 0}, &pie), KlOutlineResult::ok);
  // A pie starts at the centre, draws a line to the arc's start, then the arc, and the close
  // returns to the centre.
  EXPECT_EQ(ends_of(pie), (std::vector<Pt>{{50, 50, M}, {100, 50, L}, {50, 0, B | C}}));
  ASSERT_EQ(kl_outline_chord(kAdvanced, {0, 0, 100, 100}, {100, 50}, {50, 0}, &chord), KlOutlineResult::ok);
  // A chord is the arc alone, and the close draws the straight line across.
  EXPECT_EQ(ends_of(chord), (std::vector<Pt>{{100, 50, M}, {50, 0, B | C}}));
  // When start equals end the pie is the whole ellipse: four curves ending back at (0,50).
  ASSERT_EQ(kl_outline_pie(kAdvanced, {0, 0, 100, 100}, {0, 50}, {0, 50}, &whole), KlOutlineResult::ok);
  EXPECT_EQ(curves_in(whole), 4u);
  EXPECT_EQ(ends_of(whole).back(), (Pt{0, 50, B | C}));
}

TEST(ShapeOutline, ArcToAndAngleArcMoveTheCurrentPosition) {
  KlGdiPath path;
  POINT cp{0, 0};
  // arc_to draws a line from the current position (0,0) to the arc's start and leaves cp at the
  // arc's end, (50,0).
  ASSERT_EQ(kl_outline_arc_to(kAdvanced, {0, 0, 100, 100}, {100, 50}, {50, 0}, &cp, &path), KlOutlineResult::ok);
  EXPECT_EQ(ends_of(path), (std::vector<Pt>{{0, 0, M}, {100, 50, L}, {50, 0, B}}));
  EXPECT_EQ(cp.x, 50);
  EXPECT_EQ(cp.y, 0);
  // On the device (50,0) is logical (50,101) under the mirror.
  KlGdiPath mirrored;
  cp = {0, 0};
  ASSERT_EQ(kl_outline_arc_to(dc(KlGraphicsMode::compatible, KlArcDirection::counterclockwise, kMirror),
                              {0, 0, 101, 101}, {100, 51}, {50, 101}, &cp, &mirrored),
            KlOutlineResult::ok);
  EXPECT_EQ(cp.x, 50);
  // cp is kept in logical units: the device end (50,0) is reported as (50,101).
  EXPECT_EQ(cp.y, 101);

  // Circle centre (50,50), radius 50. Angles are in degrees, and positive sweeps go
  // counterclockwise on the screen: 0 + 90 ends at the top, (50,0).
  struct Case {
    double start, sweep;
    std::size_t curves;
    Pt last;
    POINT cp;
  } cases[] = {
      {0, 90, 1, {50, 0, B}, {50, 0}},
      {0, -90, 1, {50, 100, B}, {50, 100}},
      {90, 180, 2, {50, 100, B}, {50, 100}},
      {0, 0, 0, {100, 50, L}, {100, 50}},
      {0, 720, 4, {100, 50, B}, {100, 50}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    KlGdiPath angle;
    POINT at{0, 0};
    // A zero sweep adds no curve, only a line to the start point (100,50). A 720 sweep gives four
    // curves, the same as one turn, and ends where it began.
    ASSERT_EQ(kl_outline_angle_arc(kAdvanced, {50, 50}, 50, cases[i].start, cases[i].sweep, &at, &angle),
              KlOutlineResult::ok)
        << "case " << i;
    EXPECT_EQ(curves_in(angle), cases[i].curves) << "case " << i;
    // Each angle arc opens with a move to the current position (0,0).
    EXPECT_EQ(ends_of(angle).front(), (Pt{0, 0, M})) << "case " << i;
    EXPECT_EQ(ends_of(angle).back(), cases[i].last) << "case " << i;
    EXPECT_EQ(at.x, cases[i].cp.x) << "case " << i;
    EXPECT_EQ(at.y, cases[i].cp.y) << "case " << i;
  }
}

TEST(ShapeOutline, PolyCallsCheckTheirCounts) {
  const POINT pts[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {9, 9}};
  const INT none[] = {0}, one[] = {1}, over[] = {3, 3}, fine[] = {3, 2};
  struct Case {
    KlOutlineResult result;
    std::vector<BYTE> types;
  };
  // Each call gets a fresh path, and its result and point types are recorded, so a refused call is
  // seen to add nothing.
  auto run = [&](auto call) {
    KlGdiPath path;
    KlOutlineResult r = call(&path);
    return Case{r, {path.types().begin(), path.types().end()}};
  };
  using R = KlOutlineResult;
  auto span = [&](std::size_t n) { return std::span<const POINT>(pts, n); };
  // A Bezier run needs 1 + 3k points, so 3 is refused. A polyline needs at least two points.
  // Poly-polygon refuses an empty count list, a count below 2, and counts that add up to more than
  // the 5 points given (3 + 3 = 6).
  struct Row {
    const char* what;
    Case got, expected;
  } rows[] = {
      {"bezier 3", run([&](KlGdiPath* p) { return kl_outline_poly_bezier(kAdvanced, span(3), p); }), {R::invalid, {}}},
      {"bezier 4", run([&](KlGdiPath* p) { return kl_outline_poly_bezier(kAdvanced, span(4), p); }),
       {R::ok, {M, B, B, B}}},
      {"polyline 1", run([&](KlGdiPath* p) { return kl_outline_polyline(kAdvanced, span(1), p); }), {R::invalid, {}}},
      {"polygon 3", run([&](KlGdiPath* p) { return kl_outline_polygon(kAdvanced, span(3), p); }),
       {R::ok, {M, L, L | C}}},
      {"polypolygon none", run([&](KlGdiPath* p) { return kl_outline_poly_polygon(kAdvanced, span(5), {}, p); }),
       {R::invalid, {}}},
      {"polypolygon 0", run([&](KlGdiPath* p) { return kl_outline_poly_polygon(kAdvanced, span(5), none, p); }),
       {R::invalid, {}}},
      {"polypolygon 1", run([&](KlGdiPath* p) { return kl_outline_poly_polygon(kAdvanced, span(5), one, p); }),
       {R::invalid, {}}},
      {"polypolygon over", run([&](KlGdiPath* p) { return kl_outline_poly_polygon(kAdvanced, span(5), over, p); }),
       {R::invalid, {}}},
      {"polypolygon 3+2", run([&](KlGdiPath* p) { return kl_outline_poly_polygon(kAdvanced, span(5), fine, p); }),
       {R::ok, {M, L, L | C, M, L | C}}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.got.result, row.expected.result) << row.what;
    EXPECT_EQ(row.got.types, row.expected.types) << row.what;
  }
}

TEST(ShapeOutline, ToCallsContinueTheFigure) {
  KlGdiPath path;
  // This lone move does not survive: the polyline's own move to (5,5) opens the first figure in
  // the expected path.
  path.move_to({0, 0});
  POINT cp{0, 0};
  const POINT line[] = {{5, 5}, {6, 6}};
  // The polyline opens its own figure, so the line_to below starts a new figure at cp.
  ASSERT_EQ(kl_outline_polyline(kAdvanced, line, &path), KlOutlineResult::ok);  // leaves cp
  // line_to moves to cp (0,0), draws to (1,0), and sets cp to (1,0).
  ASSERT_EQ(kl_outline_line_to(kAdvanced, {1, 0}, &cp, &path), KlOutlineResult::ok);
  const POINT more[] = {{1, 1}, {2, 2}, {3, 3}};
  // The three points make one curve continuing from (1,0), and cp ends at its last point, (3,3).
  ASSERT_EQ(kl_outline_poly_bezier_to(kAdvanced, more, &cp, &path), KlOutlineResult::ok);
  EXPECT_EQ(ends_of(path), (std::vector<Pt>{{5, 5, M}, {6, 6, L}, {0, 0, M}, {1, 0, L}, {3, 3, B}}));
  EXPECT_EQ(cp.x, 3);
  EXPECT_EQ(cp.y, 3);
}

TEST(ShapeOutline, PolyDraw) {
  const POINT pts[] = {{10, 0}, {10, 10}, {20, 20}, {30, 30}, {1, 1}, {2, 2}, {3, 3}};
  // The call first moves to cp (0,0). A lone M point starts a new figure, and the three B points
  // make one curve.
  const BYTE types[] = {L, L | C, L, M, B, B, B};
  KlGdiPath path;
  POINT cp{0, 0};
  ASSERT_EQ(kl_outline_poly_draw(kAdvanced, pts, types, &cp, &path), KlOutlineResult::ok);
  // After the close the next line starts where the figure did.
  EXPECT_EQ(ends_of(path),
            (std::vector<Pt>{{0, 0, M}, {10, 0, L}, {10, 10, L | C}, {0, 0, M}, {20, 20, L}, {30, 30, M}, {3, 3, B}}));
  EXPECT_EQ(cp.x, 3);

  // The bad lists are: two curve points instead of three; a close flag on a move; type 0x08; and a
  // close flag on a curve's first point.
  const BYTE bad[][3] = {{L, B, B}, {M | C, L, L}, {L, 0x08, L}, {B | C, B, B}};
  for (std::size_t i = 0; i < std::size(bad); ++i) {
    KlGdiPath untouched;
    POINT at{7, 7};
    // Each refused call must leave the path empty and the current position at (7,7).
    EXPECT_EQ(kl_outline_poly_draw(kAdvanced, std::span(pts, 3), bad[i], &at, &untouched), KlOutlineResult::invalid)
        << "case " << i;
    EXPECT_TRUE(untouched.empty()) << "case " << i;
    EXPECT_EQ(at.x, 7) << "case " << i;
  }
}

}  // namespace
