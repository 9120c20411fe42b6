// The block methods: 1030 groups and blank blocks within 128-row stripes,
// the paired variant, 1028 chains and white rows, and HBP blocks, padding
// and end of page; each decoded back by the reader.
#include <gtest/gtest.h>

#include "raster/advanced_condition.h"
#include "raster/block_placement.h"
#include "raster/block_transfer.h"
#include "raster/hbp_raster.h"
#include "raster/method_1028.h"
#include "raster_test_support.h"
#include "reader/job_reader.h"
#include "transfer_parse.h"

namespace {

using namespace raster_test;

TestBand solid_band(LONG width, LONG rows) {
  TestBand t(width, rows);
  for (LONG y = 0; y < rows; ++y) {
    for (LONG x = 0; x < width; ++x) {
      if ((x + y) % 3 == 0) t.set_black(x, y);
    }
  }
  return t;
}

void expect_pixels(const kl::reader::PageBitmap& page, LONG width, LONG rows, int x0, int y0) {
  std::size_t count = 0;
  for (LONG y = 0; y < rows; ++y) {
    for (LONG x = 0; x < width; ++x) {
      bool on = (x + y) % 3 == 0;
      count += on;
      ASSERT_EQ(page.black(x0 + static_cast<int>(x), y0 + static_cast<int>(y)), on) << x << "," << y;
    }
  }
  EXPECT_EQ(page.black_count(), count);
}

RasterParams frame_at(LONG resolution, LONG row, LONG x) {
  RasterParams p = portrait(resolution);
  const LONG margin = resolution == 600 ? 100 : resolution == 1200 ? 200 : 50;
  const LONG top = resolution == 600 ? 100 : resolution == 1200 ? 200 : resolution / 6;
  p.imageableTop = row + margin + top;
  p.imageableLeft = x + (resolution == 600 ? 80 : resolution == 1200 ? 160 : 40);
  return p;
}

TEST(AdvancedTransfer, GroupsStopAtTheStripeAndKeyGroupsFollow) {
  Encoding r;
  TestBand t = solid_band(64, 16);
  RasterParams p = frame_at(600, 120, 16);
  block_transfer(&r.sink.writer, &r.s, p, r.work.work, &t.band);
  EXPECT_TRUE(t.all_white());
  auto list = transfers(r.sink.bytes);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].params, "1030M");
  EXPECT_EQ(list[1].params, "122W");  // blank rows 0 to 119
  EXPECT_EQ(list[1].data[1], 120);
  EXPECT_EQ(list[1].data[2], 0xFF);
  EXPECT_EQ(list[2].data[0], 0);
  EXPECT_EQ(list[2].data[1], 8);  // rows 120 to 127
  EXPECT_EQ(list[3].data[1], 8);  // the key group at 128
  auto result = kl::reader::read_job(one_page_job(600, r.sink.bytes));
  EXPECT_TRUE(result.ok());
  ASSERT_EQ(result.pages.size(), 1u);
  expect_pixels(result.pages[0], 64, 16, 16, 120);
}

TEST(AdvancedTransfer, WhiteBandsSendBlankBlocksUnlessLast) {
  Encoding r;
  TestBand t(64, 16);
  RasterParams p = frame_at(600, 120, 0);
  p.lastBand = 0;
  block_transfer(&r.sink.writer, &r.s, p, r.work.work, &t.band);
  auto list = transfers(r.sink.bytes);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1].params, "130W");  // to the boundary at 128
  EXPECT_EQ(list[2].params, "10W");   // rows 128 to 135
  Encoding last;
  p.lastBand = 1;
  block_transfer(&last.sink.writer, &last.s, p, last.work.work, &t.band);
  EXPECT_EQ(last.sink.text(), esc("*b1030M"));
}

// A one-page 1200 x 600 job around paired raster: 1200 units, rows at 600.
Bytes paired_job(const Bytes& raster) {
  Bytes job;
  add(job, esc("%-12345X") + "@PJL SET RESOLUTION=600\n@PJL SET RAS1200MODE=TRUE\n" +
               "@PJL ENTER LANGUAGE=PCL\n" + esc("&u1200D") + esc("*t600R"));
  add(job, raster);
  add(job, std::string("\f"));
  return job;
}

TEST(AdvancedTransfer, PairedVariantCountsRowsTwice) {
  Encoding r;
  TestBand t(64, 4);
  for (LONG x = 0; x < 64; ++x) t.set_black(x, 0);  // row 0 of the first pair
  RasterParams p = frame_at(1200, 0, 0);
  p.halfResolution = 600;
  p.deviceCaps = DCAPS_PAIRED_ROWS | DCAPS_HALF_RESOLUTION;
  block_transfer(&r.sink.writer, &r.s, p, r.work.work, &t.band);
  auto list = transfers(r.sink.bytes);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].data[1], 4);  // two merged rows, counted twice
  auto result = kl::reader::read_job(paired_job(r.sink.bytes));
  EXPECT_TRUE(result.ok());
  ASSERT_EQ(result.pages.size(), 1u);
  EXPECT_TRUE(result.pages[0].black(0, 0));   // 0xAA from the first row
  EXPECT_FALSE(result.pages[0].black(1, 0));  // 0x55 from the (white) second
}

// One paired 1200 x 600 band through method 1030 and the reader: the page
// as the printer marks it, each merged row read twice.
kl::reader::PageBitmap paired_page(TestBand& t, BYTE landscape, BYTE turned) {
  Encoding r;
  RasterParams p = frame_at(1200, 0, 0);
  p.halfResolution = 600;
  p.deviceCaps = DCAPS_PAIRED_ROWS | DCAPS_HALF_RESOLUTION;
  p.landscape = landscape;
  p.turned = turned;
  p.imageableWidth = t.band.widthPixels;
  block_transfer(&r.sink.writer, &r.s, p, r.work.work, &t.band);
  auto result = kl::reader::read_job(paired_job(r.sink.bytes));
  EXPECT_TRUE(result.ok());
  return result.pages.size() == 1 ? result.pages[0] : kl::reader::PageBitmap{};
}

// A turned band is merged as drawn and mirrored afterwards: on a band of
// even width the first row's even pixels land on odd columns, and the
// second row's odd pixels on even ones (mirroring first would lose both).
TEST(AdvancedTransfer, PairedTurnedBandMergesBeforeMirroring) {
  TestBand t(16, 2);
  t.set_black(0, 0);  // first row, even pixel: kept, lands on column 15
  t.set_black(3, 1);  // second row, odd pixel: kept, lands on column 12
  const kl::reader::PageBitmap page = paired_page(t, 0, 1);
  ASSERT_GT(page.width, 0);
  for (int y : {0, 1}) {
    EXPECT_TRUE(page.black(15, y));
    EXPECT_TRUE(page.black(12, y));
  }
  EXPECT_EQ(page.black_count(), 4u);
}

// A landscape strip reduced two byte columns at a time: its rows come from
// the strip's right end, a pixel pair each; band row 0 (sheet column 0)
// keeps the odd pixel of a pair, band row 1 the even one, except that a
// second-row byte with bits 7 and 5 set gives pixels 5 and 7 for 4 and 6.
TEST(AdvancedTransfer, PairedStripRowsAndTheSecondRowSelection) {
  TestBand t(16, 2);
  t.set(0, b({0x00, 0xA1}));  // pixels 8, 10, 15: only 15 is odd
  t.set(1, b({0x00, 0xA1}));  // bits 7, 5 set: nibble 1101 (pixels 8, 10, 15)
  const kl::reader::PageBitmap page = paired_page(t, 1, 0);
  ASSERT_GT(page.width, 0);
  // Merged row k holds pixels 15 - 2k and 14 - 2k, drawn at rows 2k, 2k + 1.
  const bool column0[8] = {true, false, false, false, false, false, false, false};
  const bool column1[8] = {true, false, true, true, false, false, false, false};
  for (int k = 0; k < 8; ++k) {
    for (int y : {2 * k, 2 * k + 1}) {
      EXPECT_EQ(page.black(0, y), column0[k]) << "merged row " << k;
      EXPECT_EQ(page.black(1, y), column1[k]) << "merged row " << k;
    }
  }
  EXPECT_EQ(page.black_count(), 8u);
}

// Paper code 61: a portrait band goes out as a strip, columns from the
// left, each read from its bottom row up.
TEST(AdvancedTransfer, Paper61SendsPortraitBandsAsStrips) {
  Encoding r;
  TestBand t(16, 8);
  t.set_black(0, 7);
  RasterParams p = portrait(600);
  p.paperCode = kPaperA5LongEdge;
  p.imageableWidth = 16;
  p.imageableLeft = 100;         // start row 100 - 100 = 0
  p.imageableBottomMargin = 10;  // x = 10 + 70 - 80 = 0
  block_transfer(&r.sink.writer, &r.s, p, r.work.work, &t.band);
  auto list = transfers(r.sink.bytes);
  ASSERT_EQ(list.size(), 2u);
  Bytes expected = b({0, 8, 1, 0x00, 0x80});
  expected.insert(expected.end(), 7, 0xFF);
  EXPECT_EQ(list[1].data, expected);
}

// Paper code 61: a portrait page 12 columns wide on a surface of 16. The
// surface's last 4 columns are no rows of the page: left at the end of a
// strip read from the left, and at its start once a turned page's rows are
// mirrored. Either way the strip has the page's 12 rows, its first column
// (turned: its last) first, and lands at the frame's first row.
TEST(AdvancedTransfer, Paper61StripLeavesOutTheSurfacePastThePage) {
  for (bool turned : {false, true}) {
    SCOPED_TRACE(testing::Message() << "turned " << turned);
    Encoding r;
    TestBand t(16, 8);
    t.set_black(0, 7);   // the page's bottom-left pixel
    t.set_black(11, 0);  // its top-right pixel
    RasterParams p = portrait(600);
    p.paperCode = kPaperA5LongEdge;
    p.turned = turned;
    p.imageableWidth = 12;
    p.imageableLeft = 100;  // the leading edge: start row 0
    p.imageableRightMargin = 100;
    p.imageableBottomMargin = 10;  // the edge on the left: x = 10 + 70 - 80 = 0
    p.imageableTop = 10;
    block_transfer(&r.sink.writer, &r.s, p, r.work.work, &t.band);
    auto list = transfers(r.sink.bytes);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].data[1], 8);
    EXPECT_EQ(list[2].data[1], 4);  // rows 8 to 11, the page's end
    auto result = kl::reader::read_job(one_page_job(600, r.sink.bytes));
    EXPECT_TRUE(result.ok());
    ASSERT_EQ(result.pages.size(), 1u);
    const kl::reader::PageBitmap& page = result.pages[0];
    EXPECT_TRUE(page.black(turned ? 7 : 0, 0));
    EXPECT_TRUE(page.black(turned ? 0 : 7, 11));
    EXPECT_EQ(page.black_count(), 2u);
  }
}

// A page 20 columns wide in a strip of 32: the strip's other 12 columns
// lie before the page's left edge (a strip whose origin is negative) or
// past its right edge (a page of one strip, origin 0), and are no rows of
// the page. Read from the right, the past-the-edge columns come first;
// on a turned page the rows are mirrored, and those before the edge come
// first. Either way the page's rightmost (turned: leftmost) column is the
// first row and the opposite one the 20th.
struct OffPageCase {
  bool turned;
  LONG leading, trailing;
  LONG firstColumn, lastColumn;  // strip columns of the page's first and last rows
};

void expect_page_rows_only(const OffPageCase& c) {
  Encoding r;
  TestBand t(32, 8);
  t.set_black(c.firstColumn, 0);
  t.set_black(c.lastColumn, 0);
  RasterParams p = frame_at(600, 0, 0);
  p.landscape = 1;
  p.turned = c.turned;
  p.turnBit2 = c.turned;
  p.bottomUp = c.turned;
  p.imageableHeight = 8;  // across a landscape strip's rows
  p.leadingPixels = c.leading;
  p.trailingPixels = c.trailing;
  block_transfer(&r.sink.writer, &r.s, p, r.work.work, &t.band);
  auto list = transfers(r.sink.bytes);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[1].data[1], 8);     // rows 0 to 7
  EXPECT_EQ(list[2].params, "10W");  // rows 8 to 15 white
  EXPECT_EQ(list[3].data[1], 4);     // rows 16 to 19, the page's end
  auto result = kl::reader::read_job(one_page_job(600, r.sink.bytes));
  EXPECT_TRUE(result.ok());
  ASSERT_EQ(result.pages.size(), 1u);
  EXPECT_TRUE(result.pages[0].black(0, 0));
  EXPECT_TRUE(result.pages[0].black(0, 19));
  EXPECT_EQ(result.pages[0].black_count(), 2u);
}

TEST(AdvancedTransfer, StripColumnsOffThePageAreLeftOut) {
  const OffPageCase cases[] = {
      {true, 12, 0, 12, 31},
      {true, 0, 12, 0, 19},
      {false, 12, 0, 31, 12},
      {false, 0, 12, 19, 0},
  };
  for (const OffPageCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "turned " << c.turned << ", leading " << c.leading
                                    << ", trailing " << c.trailing);
    expect_page_rows_only(c);
  }
}

// Paper code 61: the page's edge that leads through the printer gives the
// start row, the edge on the sheet's left the start dot (after the 70-dot
// centring of the 210-mm sheet at 600 dpi). Portrait pages lie turned a
// quarter clockwise (left edge leading, bottom edge on the left), landscape
// pages as drawn; turned pages have the opposite edges there.
TEST(AdvancedTransfer, Paper61PlacementFollowsTheEdgesOnTheSheet) {
  struct Case {
    bool landscape, turned;
    LONG row, x;
  } cases[] = {
      {false, false, 1100 - 100, 40 + 70 - 80},  // left edge leads, bottom on the left
      {false, true, 1300 - 100, 30 + 70 - 80},   // right edge leads, top on the left
      {true, false, 1030 - 100, 1100 + 70 - 80},   // top leads, left edge on the left
      {true, true, 1040 - 100, 1300 + 70 - 80},    // bottom leads, right edge on the left
  };
  for (const Case& c : cases) {
    RasterParams p = portrait(600);
    p.paperCode = kPaperA5LongEdge;
    p.paperWidthMicrons = 148000;
    p.landscape = c.landscape;
    p.turned = c.turned;
    // The page's margins: left 1100, top 1030, right 1300, bottom 1040 in
    // landscape; in portrait left 1100, top 30, right 1300, bottom 40.
    p.imageableLeft = c.landscape ? 1030 : 1100;  // landscape: the top
    p.imageableTop = c.landscape ? 1100 : 30;     // landscape: the left edge
    p.imageableRightMargin = 1300;
    p.imageableBottomMargin = c.landscape ? 1040 : 40;
    p.imageableWidth = 4800;
    const BlockPlacement a = block_placement(p, BlockKind::Advanced, 4800);
    EXPECT_EQ(a.startRow, c.row) << c.landscape << c.turned;
    EXPECT_EQ(a.startX, c.x) << c.landscape << c.turned;
  }
}

TEST(AdvancedTransfer, Placement) {
  RasterParams p = portrait(600);
  p.imageableLeft = 100;
  p.printerOffset = 40;
  p.paperWidthMicrons = 210000;
  p.imageableTop = 330;
  BlockPlacement a = block_placement(p, BlockKind::Advanced, 4800);
  EXPECT_EQ(a.startX, 100 + 20 - 80);
  EXPECT_EQ(a.bitOffset, 0);
  EXPECT_EQ(a.byteOffset, 5);
  EXPECT_EQ(a.startRow, 130);
  p.paperWidthMicrons = 297000;  // wider than the frame: the part beyond it
  p.imageableLeft = 1100;
  a = block_placement(p, BlockKind::Advanced, 4800);
  EXPECT_EQ(mul_div_round((215900 - 297000) / 200, 600, 254), -957);
  EXPECT_EQ(a.startX, 1100 - 957 - 80);
  p.printerCaps = PCAPS_SHORT_FRAME;
  EXPECT_EQ(block_placement(p, BlockKind::Advanced, 4800).startRow, 230);
  p.resolution = 300;
  p.printerCaps = 0;
  EXPECT_EQ(block_placement(p, BlockKind::Method1028, 2400).startRow, 330 - 50 - 50);
}

TEST(AdvancedTransfer, Condition) {
  AdvancedInputs in{};
  in.resolution = 600;
  in.printerCaps = 0x40000;
  EXPECT_TRUE(advanced_transfer_allowed(in));
  in.macroMode = 0x80;
  EXPECT_FALSE(advanced_transfer_allowed(in));
  in.macroMode = 0;
  in.printerCaps = 0;
  in.deviceFontCount = 3;
  EXPECT_FALSE(advanced_transfer_allowed(in));
  in.deviceFontCount = 0;
  in.resolution = 150;
  EXPECT_FALSE(advanced_transfer_allowed(in));
}

TEST(Method1028, ChainsOf40RowsAndWhiteRowTransfers) {
  Encoding r;
  TestBand t(16, 46);
  for (LONG y : {0, 2, 45}) t.set(y, b({0x81, 0x18}));
  RasterParams p = portrait(600);
  p.printerCaps = PCAPS_SHORT_FRAME;
  p.imageableTop = 100;  // frame row 0
  p.imageableLeft = 80;
  method_1028(&r.sink.writer, &r.s, p, r.work.work, &t.band);
  auto list = transfers(r.sink.bytes);
  ASSERT_EQ(list.size(), 1u + 40 + 5 + 1);
  EXPECT_EQ(list[0].params, "1028M");
  EXPECT_EQ(list[1].params.back(), 'w');
  EXPECT_EQ(list[2].data, b({0xFF}));  // a white row inside the chain
  EXPECT_EQ(list[40].params.back(), 'W');
  for (int i = 41; i < 46; ++i) EXPECT_EQ(list[static_cast<std::size_t>(i)].data, b({0xFF}));
  EXPECT_EQ(list[41].params, "1w");
  EXPECT_EQ(list[45].params, "1W");
  EXPECT_EQ(list[46].params.back(), 'W');
  auto result = kl::reader::read_job(one_page_job(600, r.sink.bytes));
  EXPECT_TRUE(result.ok());
  ASSERT_EQ(result.pages.size(), 1u);
  for (int y : {0, 2, 45}) {
    EXPECT_TRUE(result.pages[0].black(0, y)) << y;
    EXPECT_TRUE(result.pages[0].black(11, y)) << y;
  }
  EXPECT_EQ(result.pages[0].black_count(), 12u);
}

// The first page of a 2-up sheet: after its last row, the pending white
// rows and half the bottom margin, one full-width marker row (black, or
// white with printerCaps 0x10), then with the short frame three blank rows
// at 600 dpi.
TEST(Method1028, FirstPageOfATwoUpSheetEndsWithTheMarkerRow) {
  for (DWORD caps : {DWORD{0}, DWORD{PCAPS_SHORT_FRAME | PCAPS_MARK_ROW_CLEAR}}) {
    Encoding r;
    TestBand t(16, 44);  // a chain of rows 0 to 39, then 4 white rows
    t.set(0, b({0x81, 0x18}));
    RasterParams p = portrait(600);
    p.printerCaps = caps;
    p.imageableTop = 100;
    p.imageableLeft = 80;
    p.imageableBottomMargin = 20;
    p.twoUpFirstPage = 1;
    method_1028(&r.sink.writer, &r.s, p, r.work.work, &t.band);
    EXPECT_TRUE(t.all_white());
    auto list = transfers(r.sink.bytes);
    if (caps == 0) {
      // The 4 white rows and 10 more as one "@G" block, then the black row.
      Bytes white = b({'@', 'G', 0, 0, 14});
      white.insert(white.end(), 14, 0xFF);
      const std::string text = r.sink.text();
      EXPECT_NE(text.find(std::string(white.begin(), white.end())), std::string::npos);
      ASSERT_EQ(list.size(), 1u + 40 + 1);
      EXPECT_EQ(list[41].params, "3W");
      EXPECT_EQ(list[41].data, b({1, 0x80, 0xFF}));  // a run of two black bytes
    } else {
      ASSERT_EQ(list.size(), 1u + 40 + 14 + 1 + 3);
      EXPECT_EQ(list[41].params, "1w");
      EXPECT_EQ(list[54].params, "1W");
      EXPECT_EQ(list[55].params, "1W");
      EXPECT_EQ(list[55].data, b({0xFF}));  // the marker row, white
      EXPECT_EQ(list[56].params, "1w");
      EXPECT_EQ(list[58].params, "1W");
    }
  }
}

Bytes hbp_job(const Bytes& body) {
  Bytes job;
  add(job, esc("%-12345X") + "@PJL ENTER LANGUAGE = HBP\n");
  add(job, b({'@', 'L', 0}));
  add(job, body);
  return job;
}

TEST(HbpRaster, WhiteBandsAndEndOfPage) {
  Encoding r;
  TestBand t(64, 10);
  RasterParams p = portrait(600);
  p.imageableTop = 100;
  HbpPage page{1, 0, 1};
  hbp_raster(&r.sink.writer, &r.s, p, page, r.work.work, &t.band);
  EXPECT_TRUE(r.sink.bytes.empty());  // the last band: nothing
  p.lastBand = 0;
  Encoding notLast;
  hbp_raster(&notLast.sink.writer, &notLast.s, p, page, notLast.work.work, &t.band);
  Bytes expected = b({'@', 'G', 0, 0, 10});
  expected.insert(expected.end(), 10, 0xFF);
  EXPECT_EQ(notLast.sink.bytes, expected);
  EXPECT_EQ(notLast.s.hbpPageBytes, 15u);
  notLast.sink.bytes.clear();
  hbp_end_page(&notLast.sink.writer, &notLast.s, page, 0);  // without N-up: no padding
  EXPECT_EQ(notLast.sink.bytes, b({'@', 'G', 0, 0, 1, 0xFF, '@', 'F'}));
}

TEST(HbpRaster, PaddingOfTheFirstPages) {
  Encoding r;
  r.s.hbpPageBytes = 15;
  hbp_end_page(&r.sink.writer, &r.s, HbpPage{1, 2, 1}, 0);
  ASSERT_EQ(r.sink.bytes.size(), 5u + 4076 + 8);
  EXPECT_EQ(Bytes(r.sink.bytes.begin(), r.sink.bytes.begin() + 5), b({'@', 'G', 0, 0x0F, 0xEC}));
  Encoding few;
  few.s.hbpPageBytes = 4092;  // 4 bytes missing: a block of one byte
  hbp_end_page(&few.sink.writer, &few.s, HbpPage{2, 2, 1}, 0);
  EXPECT_EQ(few.sink.bytes.size(), 6u + 8);
  Encoding caps;
  hbp_end_page(&caps.sink.writer, &caps.s, HbpPage{1, 2, 1}, PCAPS_NO_END_PADDING);
  EXPECT_EQ(caps.sink.bytes.size(), 8u);

  Encoding first;
  TestBand t = solid_band(64, 8);
  RasterParams p = portrait(600);
  p.imageableTop = 110;  // 10 white rows
  p.printerCaps = PCAPS_FIRST_PAGE_PADDING;
  hbp_raster(&first.sink.writer, &first.s, p, HbpPage{1, 0, 1}, first.work.work, &t.band);
  const Bytes& out = first.sink.bytes;
  ASSERT_GT(out.size(), 5u + 4104 + 3);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 5), b({'@', 'G', 0, 0x10, 0x08}));
  EXPECT_EQ(Bytes(out.begin() + 5 + 4104, out.begin() + 5 + 4104 + 3), b({'@', 'R', 1}));
  EXPECT_EQ(Bytes(out.begin() + 5 + 4104 + 3, out.begin() + 5 + 4104 + 8), b({'@', 'G', 0, 0, 10}));
}

TEST(HbpRaster, LandscapeBlocksOfFiveColumns) {
  Encoding r;
  TestBand t(48, 16);  // six byte columns
  for (LONG x = 0; x < 48; ++x) t.set_black(x, x % 16);
  RasterParams p = portrait(600);
  p.landscape = 1;
  p.imageableTop = 100;
  hbp_raster(&r.sink.writer, &r.s, p, HbpPage{1, 0, 1}, r.work.work, &t.band);
  const Bytes& out = r.sink.bytes;
  ASSERT_GT(out.size(), 5u);
  ASSERT_EQ(out[0], '@');
  const std::size_t first = static_cast<std::size_t>((out[2] << 16) | (out[3] << 8) | out[4]);
  ASSERT_GT(out.size(), 5 + first + 5);
  EXPECT_EQ(out[5 + first], '@');  // 40 rows, then the sixth column's 8
  EXPECT_EQ(out[5 + first + 1], 'G');
  const std::size_t second =
      static_cast<std::size_t>((out[5 + first + 2] << 16) | (out[5 + first + 3] << 8) | out[5 + first + 4]);
  EXPECT_EQ(out.size(), 10 + first + second);
  EXPECT_EQ(r.s.hbpPageBytes, out.size());
}

TEST(HbpRaster, RoundTripCentredOnTheLine) {
  Encoding r;
  TestBand t = solid_band(200, 30);
  RasterParams p = portrait(600);
  p.imageableTop = 105;  // 5 white rows at the top
  HbpPage page{1, 0, 1};
  hbp_raster(&r.sink.writer, &r.s, p, page, r.work.work, &t.band);
  hbp_end_page(&r.sink.writer, &r.s, page, 0);
  auto result = kl::reader::read_job(hbp_job(r.sink.bytes));
  EXPECT_TRUE(result.ok());
  ASSERT_EQ(result.pages.size(), 1u);
  expect_pixels(result.pages[0], 200, 30, (5100 - 200) / 2, 5);
}

}  // namespace
