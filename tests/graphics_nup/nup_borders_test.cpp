// Border lines of an N-up sheet, against the rule's own numbers: 4-up at
// 600 dpi (lines 3 pixels thick at W / 2 and H / 2, dashes of 24), 9-up at
// 1200 dpi (6 thick, at thirds), 2-up (one line across), the binding
// shift, and the padding of the last byte of a row, which stays white
// however many bits it has. Then the band turns the sheet uses.
#include <gtest/gtest.h>

#include <vector>

#include "nup/band_turn.h"
#include "nup/sheet_borders.h"

namespace {

// A white sheet whose rows are `stride` bytes (at least the pixel bytes).
struct Sheet {
  LONG width, height, stride;
  std::vector<BYTE> bits;
  Sheet(LONG w, LONG h, LONG s = 0) : width(w), height(h), stride(s ? s : (w + 31) / 32 * 4) {
    bits.assign(static_cast<std::size_t>(stride * h), 0xFF);
  }
  bool black(LONG x, LONG y) const {
    return (bits[static_cast<std::size_t>(y * stride + x / 8)] & (0x80 >> (x % 8))) == 0;
  }
  BYTE byte(LONG x8, LONG y) const { return bits[static_cast<std::size_t>(y * stride + x8)]; }
  BorderInput input(LONG r, LONG pages, BorderStyle style, POINTL shift = {0, 0}, bool turned = false) {
    return BorderInput{bits.data(), stride, width, height, r, pages, style, shift, turned};
  }
};

TEST(NupBorders, FourUpSolidAt600) {
  Sheet s(1000, 1400);
  draw_sheet_borders(s.input(600, 4, BorderStyle::Solid));
  for (LONG y = 0; y < s.height; ++y) {
    for (LONG x = 0; x < s.width; ++x) {
      const bool vertical = x >= 500 && x <= 502;
      const bool horizontal = y >= 700 && y <= 702;
      ASSERT_EQ(s.black(x, y), vertical || horizontal) << "(" << x << ", " << y << ")";
    }
  }
}

TEST(NupBorders, FourUpDashedAt600) {
  // H = 1400, D = 24: P = ((1400 / 48) x 2 - 2) x 24 = 1344, and the whole
  // height is spanned, so C = 1344: dashes start every 48 rows while fewer
  // than 1344 rows are done, then one more: the last dash covers rows 1344
  // to 1367 and the rows below stay white.
  Sheet s(1000, 1400);
  draw_sheet_borders(s.input(600, 4, BorderStyle::Dashed));
  for (LONG y = 0; y < s.height; ++y) {
    if (y >= 700 && y <= 702) continue;
    const bool dash = y % 48 < 24 && y < 1368;
    EXPECT_EQ(s.black(500, y), dash) << "row " << y;
    EXPECT_EQ(s.black(502, y), dash) << "row " << y;
    EXPECT_FALSE(s.black(503, y)) << "row " << y;
  }
  // Across: 24 black, 24 white from the row's start.
  for (LONG x = 0; x < s.width; ++x) EXPECT_EQ(s.black(x, 701), x % 48 < 24) << "pixel " << x;
  EXPECT_FALSE(s.black(0, 703));
}

TEST(NupBorders, NineUpAt1200) {
  Sheet s(1200, 1500);
  draw_sheet_borders(s.input(1200, 9, BorderStyle::Solid));
  for (LONG x : {400L, 405L, 800L, 805L}) EXPECT_TRUE(s.black(x, 10)) << x;
  for (LONG x : {399L, 406L, 799L, 806L}) EXPECT_FALSE(s.black(x, 10)) << x;
  for (LONG y : {500L, 505L, 1000L, 1005L}) EXPECT_TRUE(s.black(10, y)) << y;
  for (LONG y : {499L, 506L, 999L, 1006L}) EXPECT_FALSE(s.black(10, y)) << y;
}

TEST(NupBorders, TwoUpHasOneLineAcross) {
  Sheet s(800, 1000);
  draw_sheet_borders(s.input(300, 2, BorderStyle::Solid));
  for (LONG y = 0; y < s.height; ++y) EXPECT_EQ(s.black(400, y), y == 500 || y == 501) << y;
  // 300 dpi dashes: 12 black, 12 white.
  Sheet d(800, 1000);
  draw_sheet_borders(d.input(300, 2, BorderStyle::Dashed));
  for (LONG x = 0; x < 48; ++x) EXPECT_EQ(d.black(x, 500), x % 24 < 12) << x;
}

TEST(NupBorders, NoneDrawsNothing) {
  Sheet s(64, 64);
  draw_sheet_borders(s.input(600, 4, BorderStyle::None));
  for (BYTE b : s.bits) ASSERT_EQ(b, 0xFF);
}

// Widths off a multiple of 8 in rows of 132 bytes: whitening row bytes x 8
// - W bits of the last byte (55 for W = 1001) would shift past the byte;
// only the pixels past the width stay white, the pixel at W - 1 is part of
// the line, and the row's further bytes are untouched.
TEST(NupBorders, RowPaddingPastTheWidthStaysWhite) {
  for (LONG width : {1001L, 1003L, 1007L, 1008L}) {
    Sheet s(width, 400, 132);
    draw_sheet_borders(s.input(600, 4, BorderStyle::Solid));
    const LONG last = (width - 1) / 8;
    EXPECT_TRUE(s.black(width - 1, 200)) << width;
    for (LONG x = width; x < (last + 1) * 8; ++x) EXPECT_FALSE(s.black(x, 200)) << width << " bit " << x;
    for (LONG b = last + 1; b < 132; ++b) EXPECT_EQ(s.byte(b, 200), 0xFF) << width << " byte " << b;
  }
}

// The binding shift moves the lines; a line pushed off the sheet is not
// drawn, and a horizontal line shifted left ends |sx| / 8 bytes early.
TEST(NupBorders, BindingShift) {
  Sheet right(1000, 1400);
  draw_sheet_borders(right.input(600, 4, BorderStyle::Solid, POINTL{40, 16}));
  EXPECT_TRUE(right.black(540, 100));
  EXPECT_FALSE(right.black(500, 100));
  EXPECT_FALSE(right.black(540, 15));   // rows from sy down
  EXPECT_TRUE(right.black(540, 16));
  EXPECT_TRUE(right.black(45, 716));    // from byte 40 / 8 = 5 on
  EXPECT_FALSE(right.black(39, 716));
  EXPECT_FALSE(right.black(45, 700));

  Sheet turned(1000, 1400);
  draw_sheet_borders(turned.input(600, 4, BorderStyle::Solid, POINTL{-40, 16}, true));
  EXPECT_TRUE(turned.black(460, 1383));  // rows 0 to H - 1 - sy
  EXPECT_FALSE(turned.black(460, 1384));
  EXPECT_TRUE(turned.black(10, 684));    // sy counts upwards
  EXPECT_TRUE(turned.black(951, 684));   // up to 125 - 5 bytes
  EXPECT_FALSE(turned.black(960, 684));

  Sheet off(1000, 1400);
  draw_sheet_borders(off.input(600, 4, BorderStyle::Solid, POINTL{-600, 0}));
  for (LONG y = 0; y < 1400; y += 100) EXPECT_FALSE(off.black(0, y) && y != 700);
}

// A 12 x 5 band with a black pixel at its top-left and one at (10, 3).
Sheet marked_band() {
  Sheet b(12, 5);
  b.bits[0] = 0x7F;
  b.bits[static_cast<std::size_t>(3 * b.stride + 1)] = static_cast<BYTE>(~0x20);
  return b;
}

TEST(NupBandTurn, QuarterTurnRunsTheTopEdgeUpTheLeft) {
  Sheet band = marked_band();
  BitRows src{band.bits.data(), band.stride, band.width, band.height};
  // Whole: 5 wide, 12 high; column x is row 11 - x.
  Sheet out(5, 12);
  turn_quarter(src, 0, 12, BitRows{out.bits.data(), out.stride, out.width, out.height});
  for (LONG y = 0; y < 12; ++y)
    for (LONG x = 0; x < 5; ++x)
      EXPECT_EQ(out.black(x, y), (x == 0 && y == 11) || (x == 3 && y == 1)) << x << ", " << y;
  // A slice of columns 8 to 11: column 10 is its row 1.
  Sheet slice(5, 4);
  turn_quarter(src, 8, 12, BitRows{slice.bits.data(), slice.stride, slice.width, slice.height});
  for (LONG y = 0; y < 4; ++y)
    for (LONG x = 0; x < 5; ++x) EXPECT_EQ(slice.black(x, y), x == 3 && y == 1) << x << ", " << y;
}

TEST(NupBandTurn, HalfTurnInPlace) {
  Sheet band = marked_band();
  ASSERT_TRUE(turn_half(BitRows{band.bits.data(), band.stride, band.width, band.height}));
  for (LONG y = 0; y < 5; ++y)
    for (LONG x = 0; x < 12; ++x)
      EXPECT_EQ(band.black(x, y), (x == 11 && y == 4) || (x == 1 && y == 1)) << x << ", " << y;
  for (LONG x = 12; x < 16; ++x) EXPECT_FALSE(band.black(x, 4));  // padding stays white
}

}  // namespace
