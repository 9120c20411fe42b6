// The row method: white rows, fresh rows (PackBits or unencoded), method 9
// against the previous row, announcements, cursor moves, and round trips
// through the reader.
#include <gtest/gtest.h>

#include <random>

#include "raster/cursor.h"
#include "raster/row_method.h"
#include "raster_test_support.h"
#include "reader/job_reader.h"

namespace {

using namespace raster_test;

std::string run_rows(TestBand& t, const RasterParams& p) {
  Sink sink;
  TestWork work;
  RasterState s = fresh_state();
  row_method(&sink.writer, &s, p, work.work, &t.band);
  EXPECT_TRUE(t.all_white());
  return sink.text();
}

TEST(RowMethod, WhiteBandSendsOnlyCursorMoves) {
  TestBand t(64, 4);
  EXPECT_EQ(run_rows(t, portrait(600)), esc("*p0X") + esc("*p+4Y"));
}

TEST(RowMethod, IdenticalRowsSecondAsEmptyMethod9) {
  TestBand t(32, 2);
  t.set(0, b({0xF0, 0x0F}));
  t.set(1, b({0xF0, 0x0F}));
  EXPECT_EQ(run_rows(t, portrait(600)),
            esc("*p0X") + esc("*r1A") + esc("*b0m2W") + "\xF0\x0F" + esc("*b9m0W") + esc("*rB"));
}

TEST(RowMethod, FreshRowPackBitsWhenMoreThanAThirdRepeat) {
  for (int same : {40, 30}) {
    Bytes row;
    for (int i = 0; i < 99 - same; ++i) row.push_back(static_cast<std::uint8_t>(i + 1));
    row.insert(row.end(), static_cast<std::size_t>(same + 1), 0xAA);
    ASSERT_EQ(row.size(), 100u);
    TestBand t(800, 1);
    t.set(0, row);
    std::string out = run_rows(t, portrait(600));
    const std::string head = same == 40 ? esc("*b2m") : esc("*b0m100W");
    EXPECT_NE(out.find(head), std::string::npos) << same;
  }
}

TEST(RowMethod, WhiteRowsCloseTheBlockAndMoveDown) {
  TestBand t(8, 7);
  t.set(0, b({0x81}));
  t.set(6, b({0x81}));
  EXPECT_EQ(run_rows(t, portrait(600)),
            esc("*p0X") + esc("*r1A") + esc("*b0m1W") + "\x81" + esc("*rB") + esc("*p+5Y") +
                esc("*r1A") + esc("*b1W") + "\x81" + esc("*rB"));
}

// A turned page's orientation command turns the row method's rows in the
// printer, with the text beside them: the rows go out as drawn.
TEST(RowMethod, TurnedPagesSendRowsAsDrawn) {
  TestBand t(12, 1);
  t.set(0, b({0xC0, 0x10}));
  RasterParams p = portrait(600);
  p.turned = 1;
  EXPECT_EQ(run_rows(t, p), esc("*p0X") + esc("*r1A") + esc("*b0m2W") + std::string("\xC0\x10", 2) + esc("*rB"));
}

// Strips are read from the right, each column from its rightmost pixel:
// the rows are the strip turned a quarter.
TEST(RowMethod, LandscapeStripsRightToLeftWithLeftMoves) {
  TestBand t(16, 8);
  t.set_black(0, 0);
  t.set_black(15, 7);
  RasterParams p = portrait(600);
  p.landscape = 1;
  EXPECT_EQ(run_rows(t, p), esc("*p0Y") + esc("*r1A") + esc("*b0m1W") + "\x01" + esc("*rB") +
                                esc("*p-14X") + esc("*r1A") + esc("*b1W") + "\x80" + esc("*rB"));
  // A strip starting 3 pixels before the page's edge drops those rows.
  TestBand u(16, 8);
  u.set_black(3, 0);
  p.leadingPixels = 3;
  EXPECT_EQ(run_rows(u, p), esc("*p0Y") + esc("*p-12X") + esc("*r1A") + esc("*b0m1W") + "\x80" +
                                esc("*rB"));
  // A strip ending 3 pixels past the page's edge starts at the page's
  // rightmost column, without a move for the rows past it.
  TestBand v(16, 8);
  v.set_black(12, 0);
  p.leadingPixels = 0;
  p.trailingPixels = 3;
  EXPECT_EQ(run_rows(v, p), esc("*p0Y") + esc("*r1A") + esc("*b0m1W") + "\x80" + esc("*rB") +
                                esc("*p-12X"));
}

TEST(RowMethod, CursorUnitsHalvedOnlyWithThe600Unit) {
  RasterParams p = portrait(1200);
  p.halfResolution = 600;
  EXPECT_EQ(cursor_units(p, 1200), 600);
  p.deviceCaps = DCAPS_PAIRED_ROWS;  // the page's unit is 1200
  EXPECT_EQ(cursor_units(p, 1200), 1200);
  RasterParams q = portrait(150);
  q.rasterShift = 1;
  EXPECT_EQ(cursor_units(q, 10), 20);
  RasterState s = fresh_state();
  Sink sink;
  cursor_set_xy(&sink.writer, &s, q, 5, 6);
  cursor_set_x(&sink.writer, &s, q, 5);  // cached: nothing
  cursor_move_left(&sink.writer, &s, q, 2);
  EXPECT_EQ(sink.text(), esc("*p10x12Y") + esc("*p-4X"));
  EXPECT_EQ(s.cursorX, 6);
}

// A band one inch down a 1200 x 600 page lands one inch down the decoded
// page with either unit the page announces.
TEST(RowMethod, HalfResolutionPositionsOnADecodedPage) {
  struct Case {
    DWORD deviceCaps;
    std::string pjl, unit;
  } cases[] = {
      {DCAPS_HALF_RESOLUTION, "@PJL SET RAS1200MODE=ON\n", esc("&u600D")},
      {DCAPS_HALF_RESOLUTION | DCAPS_PAIRED_ROWS, "@PJL SET RAS1200MODE=TRUE\n", esc("&u1200D")},
  };
  for (const Case& c : cases) {
    RasterParams p = portrait(1200);
    p.halfResolution = 600;
    p.deviceCaps = c.deviceCaps;
    RasterState s = fresh_state();
    Sink sink;
    cursor_set_xy(&sink.writer, &s, p, 0, 1200);
    Bytes job;
    add(job, esc("%-12345X") + "@PJL SET RESOLUTION=600\n" + c.pjl + "@PJL ENTER LANGUAGE=PCL\n" +
                 c.unit + esc("*t600R"));
    add(job, sink.bytes);
    add(job, esc("*r1A") + esc("*b1W") + "\x80" + esc("*rB") + "\f");
    auto pages = kl::reader::decode_pages(job);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].y_dpi, 600);
    EXPECT_TRUE(pages[0].black(0, 600)) << c.unit;
  }
}

TEST(RowMethod, Paper61ResendsRegistration) {
  RasterParams p = portrait(600);
  p.paperCode = 61;
  p.imageableBottomMargin = 130;
  p.imageableLeft = 200;
  LONG u, z;
  paper61_registration(p, &u, &z);
  EXPECT_EQ(u, 120);
  EXPECT_EQ(z, 120);
  p.turnBit2 = 1;
  paper61_registration(p, &u, &z);
  EXPECT_EQ(u, -120);
  EXPECT_EQ(z, -120 - 7324);
  p.landscape = 1;
  p.turnBit2 = 0;
  paper61_registration(p, &u, &z);
  EXPECT_EQ(u, (200 - 30) * 720 / 600);
  EXPECT_EQ(z, -7324);
}

// Paper code 61 sends a portrait band as a strip read from the right too:
// a page 12 columns wide on a surface of 16 starts at its rightmost column,
// without a move for the surface's columns past it.
TEST(RowMethod, Paper61PortraitStripStartsAtThePageEdge) {
  TestBand t(16, 8);
  t.set_black(11, 0);
  RasterParams p = portrait(600);
  p.paperCode = 61;
  p.imageableWidth = 12;
  LONG u, z;
  paper61_registration(p, &u, &z);
  EXPECT_EQ(run_rows(t, p), esc("&l" + std::to_string(u) + "U") + esc("&l" + std::to_string(z) + "Z") +
                                esc("*p0Y") + esc("*r1A") + esc("*b0m1W") + "\x80" + esc("*rB") +
                                esc("*p-11X"));
}

// Pseudo-random band: noise, bars, white rows and repeated rows.
void fill_random(TestBand& t, unsigned seed) {
  std::mt19937 rng(seed);
  for (LONG y = 0; y < t.band.rows; ++y) {
    int kind = static_cast<int>(rng() % 6);
    if (kind == 0) continue;
    if (kind == 1 && y > 0) {
      for (LONG i = 0; i < t.band.widthBytes; ++i) {
        t.bits[static_cast<std::size_t>(y * t.band.stride + i)] =
            t.bits[static_cast<std::size_t>((y - 1) * t.band.stride + i)];
      }
      continue;
    }
    for (LONG x = 0; x < t.band.widthPixels; ++x) {
      bool on = kind == 2 ? rng() % 7 == 0 : kind == 3 ? (x / 37) % 2 == 0 : ((x + y) % 5) < 2;
      if (kind == 5 && x > 100) on = x % 2 == 0;
      if (on) t.set_black(x, y);
    }
  }
}

std::vector<std::pair<int, int>> black_pixels(const TestBand& t) {
  std::vector<std::pair<int, int>> out;
  for (LONG y = 0; y < t.band.rows; ++y) {
    for (LONG x = 0; x < t.band.widthPixels; ++x) {
      if (!(t.bits[static_cast<std::size_t>(y * t.band.stride + x / 8)] & (0x80 >> (x % 8)))) {
        out.emplace_back(static_cast<int>(x), static_cast<int>(y));
      }
    }
  }
  return out;
}

TEST(RowMethod, RoundTripThroughTheReader) {
  for (unsigned seed : {1u, 2u, 3u}) {
    TestBand t(2000, 120);
    fill_random(t, seed);
    auto expected = black_pixels(t);
    Bytes job = pcl_job(600);
    std::string body = run_rows(t, portrait(600));
    add(job, body);
    add(job, std::string("\f"));
    auto pages = kl::reader::decode_pages(job);
    ASSERT_EQ(pages.size(), 1u);
    const auto& page = pages[0];
    EXPECT_EQ(page.black_count(), expected.size()) << seed;
    for (auto [x, y] : expected) {
      ASSERT_TRUE(page.black(x, y)) << seed << ": " << x << "," << y;
    }
  }
}

}  // namespace
