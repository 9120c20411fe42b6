// DrvStrokePath, DrvFillPath and DrvStrokeAndFillPath: the engine draws
// the path into the band, except that pattern brushes are enlarged in
// fills when brush patterns are on; a foreign surface fails, and after a
// failed write the handlers decline without an error.
#include <gtest/gtest.h>

#include <memory>

#include "driver_dc.h"
#include "engine/brush_control.h"
#include "engine/eng_path.h"
#include "entry/ddi.h"
#include "kernel/errors.h"
#include "transfer_test_support.h"

namespace {

constexpr DWORD kJunkError = 0xDEAD;

struct PathDeleter {
  void operator()(PATHOBJ* p) const { EngDeletePath(p); }
};
using PathPtr = std::unique_ptr<PATHOBJ, PathDeleter>;

// A triangle and a square, both closed.
PATHOBJ* shapes() {
  PATHOBJ* p = EngCreatePath();
  POINTFIX tri[] = {{60 * 16, 40 * 16}, {5 * 16, 40 * 16}};
  POINTFIX sq[] = {{60 * 16, 8 * 16}, {60 * 16, 30 * 16}, {40 * 16, 30 * 16}};
  if (!p || !PATHOBJ_bMoveTo(p, {30 * 16, 2 * 16}) || !PATHOBJ_bPolyLineTo(p, tri, 2) ||
      !PATHOBJ_bCloseFigure(p) || !PATHOBJ_bMoveTo(p, {40 * 16, 8 * 16}) || !PATHOBJ_bPolyLineTo(p, sq, 3) ||
      !PATHOBJ_bCloseFigure(p)) {
    if (p) EngDeletePath(p);
    return nullptr;
  }
  return p;
}

void clear(SURFOBJ* so) { fill_bytes(so, 0xFF); }

bool same_pixels(const SURFOBJ* a, const SURFOBJ* b, LONG w, LONG h) {
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x)
      if (engine_test::pixel(a, x, y) != engine_test::pixel(b, x, y)) return false;
  return true;
}

// Without brush patterns every handler's picture is the engine's own.
TEST(PathHandlers, TheEngineDrawsThePath) {
  DriverDc dc("KL600D");
  ASSERT_NE(dc.enable([](DriverDevmode& s) { s.priv.gmode = 1; }), nullptr);
  SURFOBJ* band = dc.so();
  Bitmap expected(band->sizlBitmap.cx, band->sizlBitmap.cy, BMF_1BPP);
  PathPtr path(shapes());
  ASSERT_NE(path, nullptr);
  BRUSHOBJ* pen = kl_engine_create_solid_brush(0, 0);
  BRUSHOBJ* hatch = kl_engine_create_hatch_brush(band, HS_DIAGCROSS, 0, 1);
  ASSERT_TRUE(pen && hatch);
  LINEATTRS la{};
  POINTL org{0, 0};
  using Draw = BOOL (*)(SURFOBJ*, PATHOBJ*, BRUSHOBJ*, BRUSHOBJ*, LINEATTRS*, POINTL*);
  struct Case {
    const char* name;
    Draw driver;
    Draw engine;
  } cases[] = {
      {"stroke",
       [](SURFOBJ* so, PATHOBJ* p, BRUSHOBJ* pn, BRUSHOBJ*, LINEATTRS* l, POINTL* o) {
         return DrvStrokePath(so, p, nullptr, nullptr, pn, o, l, 0x0D0D);
       },
       [](SURFOBJ* so, PATHOBJ* p, BRUSHOBJ* pn, BRUSHOBJ*, LINEATTRS* l, POINTL* o) {
         return EngStrokePath(so, p, nullptr, nullptr, pn, o, l, 0x0D0D);
       }},
      {"fill",
       [](SURFOBJ* so, PATHOBJ* p, BRUSHOBJ*, BRUSHOBJ* b, LINEATTRS*, POINTL* o) {
         return DrvFillPath(so, p, nullptr, b, o, 0x0D0D, FP_WINDINGMODE);
       },
       [](SURFOBJ* so, PATHOBJ* p, BRUSHOBJ*, BRUSHOBJ* b, LINEATTRS*, POINTL* o) {
         return EngFillPath(so, p, nullptr, b, o, 0x0D0D, FP_WINDINGMODE);
       }},
      {"stroke and fill",
       [](SURFOBJ* so, PATHOBJ* p, BRUSHOBJ* pn, BRUSHOBJ* b, LINEATTRS* l, POINTL* o) {
         return DrvStrokeAndFillPath(so, p, nullptr, nullptr, pn, l, b, o, 0x0D0D, FP_ALTERNATEMODE);
       },
       [](SURFOBJ* so, PATHOBJ* p, BRUSHOBJ* pn, BRUSHOBJ* b, LINEATTRS* l, POINTL* o) {
         return EngStrokeAndFillPath(so, p, nullptr, nullptr, pn, l, b, o, 0x0D0D, FP_ALTERNATEMODE);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear(band);
    clear(expected.so);
    ASSERT_TRUE(c.driver(band, path.get(), pen, hatch, &la, &org));
    ASSERT_TRUE(c.engine(expected.so, path.get(), pen, hatch, &la, &org));
    EXPECT_GT(white_in(band, 0, 0, 64, 44), 0);
    EXPECT_LT(white_in(band, 0, 0, 64, 44), 64 * 44);
    EXPECT_TRUE(same_pixels(band, expected.so, 64, 44));
  }
  kl_engine_delete_brush(pen);
  kl_engine_delete_brush(hatch);
}

// With brush patterns on, a pattern brush fills the path with its pattern
// four times enlarged at 600 dpi: each pattern pixel a 4 x 4 block; the
// outline of a stroke and fill is still the engine's.
TEST(PathHandlers, PatternFillsAreEnlarged) {
  DriverDc dc("KL600D");
  ASSERT_NE(dc.enable([](DriverDevmode& s) {
    s.priv.gmode = 1;
    s.priv.privFlags |= PRIV_BRUSH_PATTERN;
  }),
            nullptr);
  SURFOBJ* band = dc.so();
  // Rows of the pattern: one black line across at row 3, one down at
  // column 3.
  constexpr BYTE kRows[8] = {0xEF, 0xEF, 0xEF, 0x00, 0xEF, 0xEF, 0xEF, 0xEF};
  Bitmap pattern(8, 8, BMF_1BPP);
  for (LONG y = 0; y < 8; ++y) engine_test::row_of(pattern.so, y)[0] = kRows[y];
  BRUSHOBJ* brush = kl_engine_create_pattern_brush(band, pattern.so, nullptr, 13);
  BRUSHOBJ* pen = kl_engine_create_solid_brush(0, 0);
  ASSERT_TRUE(brush && pen);
  PathPtr square(EngCreatePath());
  POINTFIX corners[] = {{64 * 16, 0}, {64 * 16, 64 * 16}, {0, 64 * 16}};
  ASSERT_TRUE(PATHOBJ_bMoveTo(square.get(), {0, 0}) && PATHOBJ_bPolyLineTo(square.get(), corners, 3) &&
              PATHOBJ_bCloseFigure(square.get()));
  POINTL org{0, 0};
  clear(band);
  ASSERT_TRUE(DrvFillPath(band, square.get(), nullptr, brush, &org, 0x0D0D, FP_ALTERNATEMODE));
  // Well inside the square every pixel is its pattern pixel, enlarged.
  for (LONG y = 4; y < 60; ++y)
    for (LONG x = 4; x < 60; ++x)
      ASSERT_EQ(engine_test::pixel(band, x, y), (kRows[(y / 4) % 8] >> (7 - (x / 4) % 8)) & 1u) << x << "," << y;
  LINEATTRS la{};
  clear(band);
  ASSERT_TRUE(DrvStrokeAndFillPath(band, square.get(), nullptr, nullptr, pen, &la, brush, &org, 0x0D0D,
                                   FP_ALTERNATEMODE));
  EXPECT_EQ(engine_test::pixel(band, 30, 0), 0u);  // the outline
  EXPECT_EQ(engine_test::pixel(band, 30, 20), 1u);  // a white pattern pixel inside
  EXPECT_EQ(engine_test::pixel(band, 30, 13), 0u);  // the pattern's line across
  kl_engine_delete_brush(brush);
  kl_engine_delete_brush(pen);
}

TEST(PathHandlers, ForeignSurfacesAndFailedWrites) {
  DriverDc dc("KL600D");
  DriverPdev* pdev = dc.enable([](DriverDevmode& s) { s.priv.gmode = 1; });
  ASSERT_NE(pdev, nullptr);
  PathPtr path(shapes());
  BRUSHOBJ* pen = kl_engine_create_solid_brush(0, 0);
  ASSERT_TRUE(path && pen);
  LINEATTRS la{};
  POINTL org{0, 0};
  auto all = [&](SURFOBJ* so) {
    return std::vector<BOOL>{
        DrvStrokePath(so, path.get(), nullptr, nullptr, pen, &org, &la, 0x0D0D),
        DrvFillPath(so, path.get(), nullptr, pen, &org, 0x0D0D, FP_ALTERNATEMODE),
        DrvStrokeAndFillPath(so, path.get(), nullptr, nullptr, pen, &la, pen, &org, 0x0D0D, FP_ALTERNATEMODE)};
  };
  Bitmap plain(64, 64, BMF_1BPP);
  SetLastError(kJunkError);
  EXPECT_EQ(all(plain.so), (std::vector<BOOL>{FALSE, FALSE, FALSE}));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // After a failed write GDI is left to draw onto a band that is never
  // sent: FALSE without an error of the driver's.
  pdev->jobFlags |= JOB_WRITE_ERROR;
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(all(dc.so()), (std::vector<BOOL>{FALSE, FALSE, FALSE}));
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  pdev->jobFlags &= ~JOB_WRITE_ERROR;
  kl_engine_delete_brush(pen);
}

}  // namespace
