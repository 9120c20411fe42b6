// Placement arithmetic worked out by hand: the centre for the corner and
// edge positions, the 5-degree cosine table with its interpolation and
// quadrants, the turned corner of a text, and the sizes at 300, 600 and
// 1200 dpi.
#include <gtest/gtest.h>

#include "watermark/mark_geometry.h"

namespace {

TEST(MarkGeometry, CentreOfEachPosition) {
  struct Case {
    LONG x, y, cx, cy;
  };
  // A 4800 x 6600 page.
  const Case cases[] = {{0, 0, 2400, 3300},    {100, -100, 4800, 6600}, {-100, 100, 0, 0},
                        {50, 50, 3600, 1650},   {-33, 17, 1608, 2739}};
  for (const Case& c : cases) {
    const POINT p = watermark_centre(c.x, c.y, 4800, 6600);
    EXPECT_EQ(p.x, c.cx) << c.x << "," << c.y;
    EXPECT_EQ(p.y, c.cy) << c.x << "," << c.y;
  }
}

TEST(MarkGeometry, CosineTableAndQuadrants) {
  struct Case {
    LONG degrees;
    double c, s;
  };
  const Case cases[] = {
      {0, 1.0, 0.0},
      {30, 0.866025, 0.500001},          // sin 30 is the table's cos 60
      {32, 0.8472758, 0.529431},         // 30..35 and 55..60 interpolated
      {90, 0.0, 1.0},
      {120, -0.500001, 0.866025},
      {180, -1.0, 0.0},
      {270, 0.0, -1.0},
      {-30, 0.866025, -0.500001},
      {390, 0.866025, 0.500001},
  };
  for (const Case& c : cases) {
    double cs = 9, sn = 9;
    table_cos_sin(c.degrees, &cs, &sn);
    EXPECT_NEAR(cs, c.c, 1e-6) << c.degrees;
    EXPECT_NEAR(sn, c.s, 1e-6) << c.degrees;
  }
}

TEST(MarkGeometry, TurnedCornerKeepsTheCentre) {
  // A 200 x 50 text: its corner is (-100, -25) from the centre unturned.
  EXPECT_EQ(rotated_corner(200, 50, 0).x, -100);
  EXPECT_EQ(rotated_corner(200, 50, 0).y, -25);
  // 30 degrees: -100 * 0.866025 - 25 * 0.500001 = -99.10, and
  // -25 * 0.866025 + 100 * 0.500001 = 28.35, truncated.
  const POINT p30 = rotated_corner(200, 50, 300);
  EXPECT_EQ(p30.x, -99);
  EXPECT_EQ(p30.y, 28);
  // 32 degrees: -100 * 0.8472758 - 25 * 0.529431 = -97.96;
  // -25 * 0.8472758 + 100 * 0.529431 = 31.76.
  const POINT p32 = rotated_corner(200, 50, 320);
  EXPECT_EQ(p32.x, -97);
  EXPECT_EQ(p32.y, 31);
  // 90 degrees: the text runs upwards, its corner below-left of the centre.
  const POINT p90 = rotated_corner(200, 50, 900);
  EXPECT_EQ(p90.x, -25);
  EXPECT_EQ(p90.y, 100);
}

TEST(MarkGeometry, SizesAtTheResolution) {
  EXPECT_EQ(watermark_font_height(72, 600), -600);
  EXPECT_EQ(watermark_font_height(11, 600), -91);
  EXPECT_EQ(watermark_font_height(11, 300), -45);
  EXPECT_EQ(watermark_pen_width(300), 3);
  EXPECT_EQ(watermark_pen_width(600), 6);
  EXPECT_EQ(watermark_pen_width(1200), 12);
  EXPECT_EQ(watermark_grey(0), 255);
  EXPECT_EQ(watermark_grey(20), 204);
  EXPECT_EQ(watermark_grey(50), 128);
  EXPECT_EQ(watermark_grey(100), 0);
  EXPECT_EQ(watermark_grey(101), 255);
  EXPECT_EQ(watermark_grey(-5), 255);
  const RECT b600 = stamp_box(4800, 6600, 600);
  EXPECT_EQ(b600.left, 5);
  EXPECT_EQ(b600.bottom, 6595);
  EXPECT_EQ(stamp_box(9600, 13200, 1200).top, 10);
}

TEST(MarkGeometry, BitmapsKeepTheirPhysicalSize) {
  struct Case {
    const char* name;
    LONG pixels, ppm, zoom, dpi;
    bool drawn;
    LONG size;
  };
  const Case cases[] = {
      {"no resolution: 72 per inch", 72, 0, 100, 600, true, 600},
      {"no resolution at 1200 dpi", 72, 0, 100, 1200, true, 1200},
      {"negative resolution: 72 per inch", 72, -3780, 100, 300, true, 300},
      {"3780 per metre, 96 pixels: just under an inch", 96, 3780, 100, 600, true, 599},
      {"zoom 50", 72, 0, 50, 600, true, 300},
      {"zoom 0: nothing", 72, 0, 0, 600, false, 0},
      {"one pixel per metre: far beyond the limit", 100, 1, 100, 600, false, 0},
  };
  for (const Case& c : cases) {
    LONG size = -1;
    EXPECT_EQ(bitmap_extent(c.pixels, c.ppm, c.zoom, c.dpi, 4 * 4800, &size), c.drawn) << c.name;
    if (c.drawn) {
      EXPECT_EQ(size, c.size) << c.name;
    }
  }
}

}  // namespace
