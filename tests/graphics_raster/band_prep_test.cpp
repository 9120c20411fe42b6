// Band preparation: mirroring, transpositions, 1200 x 600 merging and the
// paired reduction, and where a band of a bottom-up page lands.
#include <gtest/gtest.h>

#include "raster/band_prep.h"
#include "raster_test_support.h"

namespace {

using raster_test::b;
using raster_test::Bytes;
using raster_test::TestBand;

Bytes row_bytes(const TestBand& t, LONG y) {
  return Bytes(t.bits.begin() + y * t.band.stride,
               t.bits.begin() + y * t.band.stride + t.band.widthBytes);
}

TEST(BandPrep, MirrorStartsTheRowAtBitZero) {
  struct Case {
    LONG width;
    Bytes black, mirrored;
  } cases[] = {
      {16, b({0xC0, 0x00}), b({0x00, 0x03})},  // a multiple of 8: no shift
      {13, b({0xC0, 0x00}), b({0x00, 0x18})},  // pixels 0, 1 -> 12, 11
      {24, b({0x80, 0x01, 0x02}), b({0x40, 0x80, 0x01})},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    TestBand t(cases[i].width, 1);
    t.set(0, cases[i].black);
    band_invert(&t.band);
    band_mirror(&t.band);
    EXPECT_EQ(row_bytes(t, 0), cases[i].mirrored) << "case " << i;
  }
}

TEST(BandPrep, TransposeColumnRowsFromTheMostSignificantBit) {
  BYTE in[8] = {0xFF, 0, 0, 0, 0, 0, 0, 0x01};
  BYTE out[8];
  transpose8(in, out);
  for (int k = 0; k < 7; ++k) EXPECT_EQ(out[k], 0x80) << k;
  EXPECT_EQ(out[7], 0x81);

  TestBand t(16, 10);
  t.set(0, b({0x00, 0x80}));  // column 1, first pixel, row 0
  t.set(9, b({0x00, 0x01}));  // column 1, last pixel, row 9
  band_invert(&t.band);
  Bytes rows(8 * 2);
  ASSERT_EQ(transpose_column(t.band, 1, FALSE, rows.data(), 2), 2);
  EXPECT_EQ(rows[0], 0x80);  // row 0 from the MSB: pixel y = 0
  EXPECT_EQ(rows[7 * 2 + 1], 0x40);  // row 7 from the LSB: pixel y = 9
  ASSERT_EQ(transpose_column(t.band, 1, TRUE, rows.data(), 2), 2);  // read upwards
  EXPECT_EQ(rows[7 * 2], 0x80);  // band row 9 is pixel 0
  EXPECT_EQ(rows[0 * 2 + 1], 0x40);
}

TEST(BandPrep, PairedReductionWorkedCases) {
  EXPECT_EQ(pair_reduce(0xA1, 0x00, TRUE) >> 4, 13);
  EXPECT_EQ(pair_reduce(0x00, 0xA1, TRUE), 13);
  EXPECT_EQ(pair_reduce(0xA2, 0x00, TRUE) >> 4, 12);
  EXPECT_EQ(pair_reduce(0x00, 0x82, TRUE), 9);
  EXPECT_EQ(pair_reduce(0x55, 0xAA, FALSE), 0xF0);  // first rows keep 0x55
  EXPECT_EQ(pair_reduce(0xAA, 0x0A, TRUE), 0xC3);  // the exception: bits 2 and 0
}

// A strip read from the left, each column upwards (A5 fed long edge
// first): the bottom row gives each row's first pixel, and down the sheet
// the left column of a pair comes first, so even pixels take it.
TEST(BandPrep, PairedStripReadUpwardsTakesTheLeftColumnOnEvenPixels) {
  TestBand t(16, 10);
  t.set(9, b({0x80, 0x00}));  // bottom row, column 0 (left of pair 0)
  t.set(8, b({0x40, 0x00}));  // next row up, column 1 (right of pair 0)
  t.set(7, b({0x00, 0x40}));  // pixel 2: right column of pair 4, not taken
  t.set(0, b({0x00, 0x01}));  // top row (pixel 9): right column of pair 7
  band_invert(&t.band);
  Bytes rows(8 * 2);
  ASSERT_EQ(transpose_column_pair(t.band, 0, TRUE, rows.data(), 2), 2);
  EXPECT_EQ(rows[0], 0xC0);          // row 0 (pair 0): pixels 0 and 1
  EXPECT_EQ(rows[4 * 2], 0x00);      // row 4: pixel 2 is an even pixel
  EXPECT_EQ(rows[7 * 2 + 1], 0x40);  // row 7: pixel 9, odd, right column
}

TEST(BandPrep, MergePairsTakesAlternatePixelsFromEachRow) {
  TestBand t(16, 5);
  t.set(0, b({0xFF, 0x0F}));
  t.set(1, b({0x00, 0xFF}));
  t.set(2, b({0xFF, 0xFF}));
  t.set(4, b({0xFF, 0xFF}));  // odd last row: dropped
  ASSERT_EQ(band_merge_pairs(&t.band), 2);
  EXPECT_EQ(row_bytes(t, 0), b({0xAA, 0x5F}));
  EXPECT_EQ(row_bytes(t, 2), b({0xAA, 0xAA}));
}

TEST(BandPrep, BottomUpBandsLandAtTheirTruePlace) {
  // A page of 100 rows in bands of 40: 40, 40, 20.
  BandPlace p0 = band_place(TRUE, 100, 0, 40, 40);
  BandPlace p2 = band_place(TRUE, 100, 2, 40, 20);
  EXPECT_EQ(p0.firstRow, 60);
  EXPECT_EQ(p0.skipRows, 0);
  EXPECT_EQ(p2.firstRow, 0);
  EXPECT_EQ(p2.skipRows, 20);
  BandPlace top = band_place(FALSE, 100, 2, 40, 20);
  EXPECT_EQ(top.firstRow, 80);
  EXPECT_EQ(top.skipRows, 0);
}

}  // namespace
