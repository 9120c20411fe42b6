// The block methods of this printer family in whole streams: 1030 row
// groups (blank blocks, key groups at 128-row boundaries), 1028 row chains
// with "@G" white rows, 1027 word blocks, and HBP pages.
#include <gtest/gtest.h>

#include "reader/job_reader.h"
#include "stream_checks.h"
#include "test_streams.h"

namespace kl::reader {
namespace {

using namespace test;

Bytes pcl600() {
  Bytes b;
  add(b, kUel + "@PJL SET RESOLUTION=600\n@PJL ENTER LANGUAGE=PCL\n" + esc("&u600D") + esc("*t600R"));
  return b;
}

TEST(ReaderBlocks, RowGroupsWithBlankBlocksAndKeyGroups) {
  Bytes b = pcl600();
  add(b, esc("*b1030M"));
  Bytes blank{0x00, 120};
  blank.insert(blank.end(), 120, 0xFF);
  add_data(b, "*b", 'W', blank);  // rows 0..119 white
  // Rows 120..127: one command (offset 2, one byte 0x80), then seven rows
  // with no commands: the seed again.
  add_data(b, "*b", 'W', {0x00, 8, 0x01, 0x10, 0x80, 0, 0, 0, 0, 0, 0, 0});
  // Row 128 starts a key group: the seed is cleared first.
  add_data(b, "*b", 'W', {0x00, 1, 0x01, 0x00, 0x01});
  add(b, "\f");
  const DecodeResult r = read_job(b);
  ASSERT_TRUE(r.ok()) << errors_of(r);
  ASSERT_EQ(r.pages.size(), 1u);
  const PageBitmap& p = r.pages[0];
  for (int y = 120; y < 128; ++y) EXPECT_TRUE(p.black(16, y)) << y;
  EXPECT_FALSE(p.black(16, 128));
  EXPECT_TRUE(p.black(7, 128));
  EXPECT_EQ(p.black_count(), 9u);
}

// The paired 1200-dpi variant counts each merged row twice; long groups
// are drawn row by row.
TEST(ReaderBlocks, PairedAndLongGroups) {
  Bytes b = pcl600();
  add(b, esc("*b1030M"));
  add_data(b, "*b", 'W', {0x00, 2, 0x01, 0x00, 0x80});  // 1 merged row, counted twice
  Bytes lng{0x00, 200};
  lng.insert(lng.end(), 150, 0xFF);
  add(lng, {0x01, 0x00, 0x01});
  lng.insert(lng.end(), 49, 0xFF);
  add_data(b, "*b", 'W', lng);  // rows 2..201, row 152 black
  add(b, "\f");
  const DecodeResult r = read_job(b);
  ASSERT_TRUE(r.ok()) << errors_of(r);
  ASSERT_EQ(r.pages.size(), 1u);
  EXPECT_TRUE(r.pages[0].black(0, 0));
  EXPECT_TRUE(r.pages[0].black(0, 1));
  EXPECT_TRUE(r.pages[0].black(7, 152));
  EXPECT_EQ(r.pages[0].black_count(), 3u);
}

TEST(ReaderBlocks, GroupsThatEndEarlyOrOverrunAreReported) {
  Bytes b = pcl600();
  add(b, esc("*b1030M"));
  add_data(b, "*b", 'W', {0x00, 3, 0xFF});               // 3 rows announced, 1 sent
  add_data(b, "*b", 'W', {0x00, 1, 0xFF, 0xFF, 0xFF});    // 2 bytes too many
  const DecodeResult r = read_job(b);
  const std::string e = errors_of(r);
  EXPECT_NE(e.find("announces 3 rows, data ends after 1"), std::string::npos) << e;
  EXPECT_NE(e.find("2 bytes left over after 1 rows"), std::string::npos) << e;
}

TEST(ReaderBlocks, RowChainsWithHbpWhiteRows) {
  Bytes b = pcl600();
  add(b, esc("*b1028M"));
  add(b, esc("*b3w"));
  add(b, {0x01, 0x00, 0xC0});  // row 0: C0 at byte 0
  add(b, "1w");
  add(b, {0xFF});              // row 1 white
  add(b, "3W");
  add(b, {0x01, 0x08, 0x01});  // row 2: 01 at byte 1
  add(b, {'@', 'G', 0, 0, 2, 0xFF, 0xFF});  // rows 3, 4 white
  add_data(b, "*b", 'W', {0x01, 0x00, 0x80});  // row 5
  add(b, "\f");
  const DecodeResult r = read_job(b);
  ASSERT_TRUE(r.ok()) << errors_of(r);
  ASSERT_EQ(r.pages.size(), 1u);
  const PageBitmap& p = r.pages[0];
  EXPECT_TRUE(p.black(0, 0));
  EXPECT_TRUE(p.black(1, 0));
  EXPECT_TRUE(p.black(15, 2));
  EXPECT_TRUE(p.black(0, 5));
  EXPECT_EQ(p.black_count(), 4u);
}

TEST(ReaderBlocks, WordBlocksArePlacedByTheirHeader) {
  Bytes b = pcl600();
  add(b, esc("*r1A"));
  const Bytes block{0x00, 0x0B, 0x00, 0x40, 0x00, 0x0A, 2, 0x00, 0x01, 0xC1, 0xFF, 0xE0, 0x01};
  add_data(b, "*b1027m", 'W', block);
  add(b, esc("*rB") + "\f");
  const DecodeResult r = read_job(b);
  ASSERT_TRUE(r.ok()) << errors_of(r);
  ASSERT_EQ(r.pages.size(), 1u);
  EXPECT_EQ(r.pages[0].black_count(), 32u);
  EXPECT_TRUE(r.pages[0].black(64, 10));
  EXPECT_TRUE(r.pages[0].black(79, 11));
  EXPECT_FALSE(r.pages[0].black(80, 11));
}

// Page-size code 61, A5 fed long edge first: the sheet passes 210 mm
// across and 148 mm long; block raster widens the page to the frame.
TEST(ReaderBlocks, LongEdgeA5IsWideAndShort) {
  Bytes b = pcl600();
  add(b, esc("&l61A") + esc("*b1030M"));
  add_data(b, "*b", 'W', {0x00, 1, 0x01, 0x00, 0x80});
  add(b, "\f");
  const DecodeResult r = read_job(b);
  ASSERT_TRUE(r.ok()) << errors_of(r);
  ASSERT_EQ(r.pages.size(), 1u);
  EXPECT_EQ(r.pages[0].height, 3496);  // 148 mm at 600
  EXPECT_EQ(r.pages[0].width, 5100);   // the 8.5-inch frame, wider than 210 mm
  EXPECT_TRUE(r.pages[0].black(0, 0));
}

TEST(ReaderHbp, PagesFromRecords) {
  Bytes b;
  add(b, kUel + "@PJL\n@PJL DEFAULT AUTOSLEEP=ON\n@PJL ENTER LANGUAGE = HBP\n");
  add(b, {'@', 'L', 5, '@', 'E', 0, '@', 'J', 0, 1, '@', 'M', 0x01});
  add(b, {'@', 'S', 7, '@', 'P', 0x1A, '@', 'R', 0x1A});  // page setup: source, size, region
  // Padding the printer discards, then the restart.
  add(b, {'@', 'G', 0x00, 0x10, 0x08});
  b.insert(b.end(), 4104, 0xFF);
  add(b, {'@', 'R', 1});
  add(b, {'@', 'G', 0, 0, 4, 0x01, 0x00, 0xF0, 0xFF});  // row 0: F0, row 1 white
  add(b, {'@', 'G', 0, 0, 1, 0xFF, '@', 'F'});         // end of page 1
  // Page 2: three white rows as one chain, then a row.
  add(b, esc("*b1w"));
  add(b, {0xFF});
  add(b, "1w");
  add(b, {0xFF});
  add(b, "1W");
  add(b, {0xFF});
  add(b, {'@', 'G', 0, 0, 3, 0x01, 0x08, 0x01, '@', 'F'});
  add(b, {'@', 'T', 5, '@', 'X'});
  add(b, kUel);
  const DecodeResult r = read_job(b);
  ASSERT_TRUE(r.ok()) << errors_of(r);
  ASSERT_EQ(r.pages.size(), 2u);
  EXPECT_EQ(r.pages[0].width, 2550);
  EXPECT_EQ(r.pages[0].x_dpi, 300);
  EXPECT_EQ(r.pages[0].height, 3);
  EXPECT_EQ(r.pages[0].black_count(), 4u);
  EXPECT_TRUE(r.pages[0].black(0, 0));
  EXPECT_TRUE(r.pages[1].black(15, 3));
  EXPECT_EQ(r.job.language, "HBP");
}

TEST(ReaderHbp, StrayBytesAreReportedAndSkipped) {
  Bytes b;
  add(b, kUel + "@PJL ENTER LANGUAGE = HBP\n");
  add(b, {'@', 'L', 0, 'z', 'z', '@', 'Q', '@', 'G', 0, 0, 3, 0x02, 0x00, 0x05});
  const DecodeResult r = read_job(b);
  const std::string e = errors_of(r);
  EXPECT_NE(e.find("bytes outside any HBP record"), std::string::npos) << e;
  EXPECT_NE(e.find("unknown HBP record \"@Q\""), std::string::npos) << e;
  EXPECT_NE(e.find("row announces 2 commands"), std::string::npos) << e;
}

}  // namespace
}  // namespace kl::reader
