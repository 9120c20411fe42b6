// The 1200-dpi row method: blocks within 128-row stripes, their headers and
// announcements, copies of identical rows, and round trips.
#include <gtest/gtest.h>

#include <random>

#include "raster/word_rows.h"
#include "raster_test_support.h"
#include "reader/job_reader.h"
#include "reader/word_codes.h"
#include "transfer_parse.h"

namespace {

using namespace raster_test;

RasterParams at_frame_origin() {
  RasterParams p = portrait(1200);
  p.imageableTop = 200;   // V = 0
  p.imageableLeft = 160;  // H = 0
  return p;
}

int be16(const Bytes& d, std::size_t at) { return (d[at] << 8) | d[at + 1]; }

TEST(WordRows, BlocksStopAtThe128RowStripe) {
  Encoding r;
  TestBand t(64, 16);
  for (LONG y = 0; y < 16; ++y) t.set(y, b({0xF0, 0x0F, 0x33}), 2);
  RasterParams p = at_frame_origin();
  p.rowPosition = 120;
  word_row_method(&r.sink.writer, &r.s, p, r.work.work, &t.band);
  EXPECT_TRUE(t.all_white());
  const std::string text = r.sink.text();
  EXPECT_EQ(text.rfind(esc("*r1A"), 0), 0u);
  EXPECT_EQ(text.substr(text.size() - 4), esc("*rB"));
  auto list = transfers(r.sink.bytes);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].params.find("1027m"), 0u);  // the first block names the method
  EXPECT_EQ(list[1].params.find('m'), std::string::npos);
  EXPECT_EQ(be16(list[0].data, 4), 120);
  EXPECT_EQ(list[0].data[6], 8);
  EXPECT_EQ(be16(list[1].data, 4), 128);
  EXPECT_EQ(list[1].data[6], 8);
  EXPECT_EQ(be16(list[0].data, 2), 0);       // dot position: byte 2 rounded down to 0
  EXPECT_EQ(be16(list[0].data, 7), 3);       // bytes 0..4 (5) -> 3 words
  // Rows 2 to 8 of the first block are identical to the row above.
  auto block = kl::reader::decode_word_block(list[0].data);
  ASSERT_TRUE(block.status.ok);
  const Bytes tail(list[0].data.end() - 2, list[0].data.end());
  EXPECT_EQ(tail, b({0xE0, 3}));
}

TEST(WordRows, AnnouncesMethod1026BelowPrintQuality1200AndSendsNothingWhenWhite) {
  Encoding r;
  TestBand t(64, 4);
  t.set(1, b({0x01}));
  RasterParams p = at_frame_origin();
  p.printQuality = 600;
  word_row_method(&r.sink.writer, &r.s, p, r.work.work, &t.band);
  auto list = transfers(r.sink.bytes);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].params.find("1026m"), 0u);
  Encoding white;
  TestBand w(64, 4);
  word_row_method(&white.sink.writer, &white.s, p, white.work.work, &w.band);
  EXPECT_TRUE(white.sink.bytes.empty());
}

TEST(WordRows, WorkedPlacementInTheHeader) {
  Encoding r;
  TestBand t(80, 3);
  for (LONG y = 0; y < 3; ++y) t.set(y, b({0x07}), 5);
  RasterParams p = portrait(600);
  p.imageableLeft = 163;  // H = 83: s = 3, B = 10
  p.imageableTop = 100;
  word_row_method(&r.sink.writer, &r.s, p, r.work.work, &t.band);
  auto list = transfers(r.sink.bytes);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(be16(list[0].data, 2), 128);
}

// 1200 x 600 merges row pairs; a paired-row printer taking the job at true
// 1200 dpi gets every row, since word blocks cannot say they are paired.
TEST(WordRows, MergesRowPairsUnlessThePrinterTakesTrue1200Rows) {
  const struct {
    DWORD deviceCaps;
    int rows;
    int firstRow;
  } cases[] = {{0x20000, 2, 25}, {0x20000 | 0x8000000, 2, 25}, {0x20000 | 0x8000000 | 0x40000, 4, 50}};
  for (const auto& c : cases) {
    Encoding r;
    TestBand t(64, 4);
    for (LONG y = 0; y < 4; ++y) t.set(y, b({static_cast<BYTE>(0x20 >> (y % 2))}));
    RasterParams p = at_frame_origin();
    p.halfResolution = 600;
    p.deviceCaps = c.deviceCaps;
    p.rowPosition = 50;
    word_row_method(&r.sink.writer, &r.s, p, r.work.work, &t.band);
    auto list = transfers(r.sink.bytes);
    ASSERT_EQ(list.size(), 1u) << c.deviceCaps;
    EXPECT_EQ(list[0].data[6], c.rows) << c.deviceCaps;
    EXPECT_EQ(be16(list[0].data, 4), c.firstRow) << c.deviceCaps;
  }
}

// A landscape page printed as one strip: the strip is rounded up to whole
// words (16 columns for a page 12 wide), and its columns past the page's
// right edge are not rows of the page. The page's rightmost column is the
// first row, and the rows after the partial first byte column keep their
// places.
TEST(WordRows, LandscapeStripLeavesOutItsColumnsPastThePage) {
  Encoding r;
  TestBand t(16, 8);
  t.set_black(11, 0);  // the page's rightmost column
  t.set_black(3, 0);
  RasterParams p = at_frame_origin();
  p.landscape = 1;
  p.pageExtent = 12;
  p.columnPosition = 12;
  p.trailingPixels = 4;
  word_row_method(&r.sink.writer, &r.s, p, r.work.work, &t.band);
  auto result = kl::reader::read_job(one_page_job(1200, r.sink.bytes));
  EXPECT_TRUE(result.ok());
  ASSERT_EQ(result.pages.size(), 1u);
  const auto& page = result.pages[0];
  EXPECT_EQ(page.black_count(), 2u);
  EXPECT_TRUE(page.black(0, 0));
  EXPECT_TRUE(page.black(0, 8));
}

TEST(WordRows, RoundTripThroughTheReader) {
  for (unsigned seed : {4u, 5u}) {
    std::mt19937 rng(seed);
    TestBand t(1200, 300);
    for (LONG y = 0; y < t.band.rows; ++y) {
      int kind = static_cast<int>(rng() % 5);
      if (kind == 0) continue;
      for (LONG x = 0; x < t.band.widthPixels; ++x) {
        bool on = kind == 1 ? rng() % 9 == 0 : kind == 2 ? (x / 40) % 2 == 0 : (x + y) % 7 < 2;
        if (kind == 4) on = x > 500 && x < 530;
        if (on) t.set_black(x, y);
      }
    }
    std::vector<std::pair<int, int>> expected;
    for (LONG y = 0; y < t.band.rows; ++y) {
      for (LONG x = 0; x < t.band.widthPixels; ++x) {
        if (!(t.bits[static_cast<std::size_t>(y * t.band.stride + x / 8)] & (0x80 >> (x % 8)))) {
          expected.emplace_back(static_cast<int>(x) + 37, static_cast<int>(y) + 50);
        }
      }
    }
    Encoding r;
    RasterParams p = at_frame_origin();
    p.imageableLeft += 37;
    p.rowPosition = 50;
    word_row_method(&r.sink.writer, &r.s, p, r.work.work, &t.band);
    auto result = kl::reader::read_job(one_page_job(1200, r.sink.bytes));
    EXPECT_TRUE(result.ok()) << seed;
    ASSERT_EQ(result.pages.size(), 1u);
    EXPECT_EQ(result.pages[0].black_count(), expected.size()) << seed;
    for (auto [x, y] : expected) ASSERT_TRUE(result.pages[0].black(x, y)) << x << "," << y;
  }
}

}  // namespace
