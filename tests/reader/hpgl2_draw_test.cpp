// HP-GL/2 drawn by the reader: small pages written by hand from the public
// HP-GL/2 and PCL 5 descriptions, checked pixel for pixel or by counts
// worked out from the geometry.
//
// Every page here is 300 dpi with a 2 x 2 inch picture frame (1440
// decipoints a side, 600 dots) anchored at the page's top-left, P1 and P2
// one inch apart and SC0,300,0,300: one user unit is one dot. A user point
// (x, y) lies on the centre of dot column x, row 600 - y; a fill takes the
// dots whose centres it covers, right and lower edges excluded.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "reader/job_reader.h"
#include "stream_checks.h"
#include "test_streams.h"

namespace kl::reader {
namespace {

using namespace test;

constexpr int kFrame = 600;

std::string frame_setup() {
  return esc("*p0x0Y") + esc("*c1440x1440Y") + esc("*c0T") + esc("%0B") + "IN;IP0,0,1016,1016;SC0,300,0,300;SP1;";
}

Bytes hpgl_page(const std::string& hpgl, const std::string& pcl_before = "") {
  Bytes b;
  add(b, kUel + "@PJL SET RESOLUTION=300\n@PJL ENTER LANGUAGE=PCL\n" + esc("E") + esc("&u300D") + pcl_before);
  add(b, frame_setup() + hpgl + esc("%0A") + "\f");
  return b;
}

DecodeResult draw(const std::string& hpgl, const std::string& pcl_before = "") {
  return read_job(hpgl_page(hpgl, pcl_before));
}

// Black dots inside the frame, and whether a dot is black (user units).
bool black_at(const PageBitmap& p, int x, int y) { return p.black(x, kFrame - y); }

bool has_line(const DecodeResult& r, const std::string& text) {
  for (const ListingLine& l : r.listing.lines())
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

// The outline of the square 100..200 drawn with the thinnest pen is the
// square's 400 border dots and nothing else.
TEST(ReaderHpglDraw, RectangleOutlineDotForDot) {
  for (const std::string& how : {std::string("PU100,100;PD200,100,200,200,100,200,100,100;"),
                                 std::string("PU100,100;EA200,200;")}) {
    const DecodeResult r = draw("PW0;" + how);
    ASSERT_TRUE(r.ok()) << errors_of(r);
    ASSERT_EQ(r.pages.size(), 1u);
    const PageBitmap& page = r.pages[0];
    EXPECT_EQ(page.width, 2550);
    PageBitmap expected = PageBitmap::blank(page.width, page.height, 300, 300);
    for (int i = 100; i <= 200; ++i) {
      expected.set_black(i, kFrame - 100);
      expected.set_black(i, kFrame - 200);
      expected.set_black(100, kFrame - i);
      expected.set_black(200, kFrame - i);
    }
    EXPECT_EQ(expected.black_count(), 400u);
    EXPECT_EQ(page.black_count(), 400u) << how;
    EXPECT_TRUE(page.bits == expected.bits) << how;
  }
}

// Two squares drawn the same way round, one inside the other: even-odd
// leaves the inner one white (200 x 200 - 100 x 100 dots), non-zero
// winding fills both.
TEST(ReaderHpglDraw, PolygonFillRules) {
  const std::string polygon =
      "PU100,100;PM0;PD300,100,300,300,100,300,100,100;PM1;PU150,150;PD250,150,250,250,150,250,150,150;PM2;";
  struct Case {
    const char* fill;
    std::size_t black;
    bool centre;
  } cases[] = {{"FP;", 30000, false}, {"FP0;", 30000, false}, {"FP1;", 40000, true}};
  for (const Case& c : cases) {
    const DecodeResult r = draw(polygon + c.fill);
    ASSERT_TRUE(r.ok()) << errors_of(r);
    ASSERT_EQ(r.pages.size(), 1u);
    const PageBitmap& page = r.pages[0];
    EXPECT_EQ(page.black_count(), c.black) << c.fill;
    EXPECT_EQ(black_at(page, 200, 200), c.centre) << c.fill;
    EXPECT_TRUE(black_at(page, 120, 200)) << c.fill;
    EXPECT_TRUE(black_at(page, 100, 101)) << c.fill;
    EXPECT_FALSE(black_at(page, 300, 200)) << c.fill;
    EXPECT_FALSE(black_at(page, 99, 200)) << c.fill;
  }
  // The buffer's edges alone.
  const DecodeResult edged = draw("PW0;" + polygon + "EP;");
  ASSERT_EQ(edged.pages.size(), 1u);
  EXPECT_EQ(edged.pages[0].black_count(), 800u + 400u);
}

// Hatching every 10 units through the anchor corner (0, 0): lines on the
// dots of rows (or columns) at multiples of 10, 20 of them across the
// 200-dot square; cross-hatching has both, their 400 crossings once.
TEST(ReaderHpglDraw, HatchFill) {
  struct Case {
    const char* type;
    std::size_t black;
  } cases[] = {{"FT3,10,0;", 4000}, {"FT3,10,90;", 4000}, {"FT4,10,0;", 7600}};
  for (const Case& c : cases) {
    const DecodeResult r = draw(std::string("PW0;") + c.type + "PU100,100;RA300,300;");
    ASSERT_TRUE(r.ok()) << errors_of(r);
    ASSERT_EQ(r.pages.size(), 1u);
    EXPECT_EQ(r.pages[0].black_count(), c.black) << c.type;
  }
  const DecodeResult r = draw("PW0;FT3,10,0;PU100,100;RA300,300;");
  EXPECT_TRUE(black_at(r.pages[0], 150, 110));
  EXPECT_FALSE(black_at(r.pages[0], 150, 111));
  EXPECT_TRUE(has_line(r, "HP-GL/2 FT 3,10,0"));
}

// Shading: a level of L per cent blackens L per cent of every 8 x 8 cell,
// so the 200 x 200 square (25 x 25 cells) has 400 L dots.
TEST(ReaderHpglDraw, ShadedFillDensity) {
  for (int level : {0, 25, 50, 100}) {
    const DecodeResult r = draw("FT10," + std::to_string(level) + ";PU100,100;RA300,300;");
    ASSERT_TRUE(r.ok()) << errors_of(r);
    const std::size_t black = r.pages.empty() || r.pages[0].width == 0 ? 0 : r.pages[0].black_count();
    EXPECT_EQ(black, static_cast<std::size_t>(400 * level)) << level;
  }
}

// The input window 150..250 keeps 101 x 101 dots of the square (its edges
// are inside it); a bare IW lifts it.
TEST(ReaderHpglDraw, InputWindowClips) {
  const DecodeResult r = draw("IW150,150,250,250;PU100,100;RA300,300;");
  ASSERT_TRUE(r.ok()) << errors_of(r);
  ASSERT_EQ(r.pages.size(), 1u);
  EXPECT_EQ(r.pages[0].black_count(), 101u * 101u);
  EXPECT_TRUE(black_at(r.pages[0], 150, 250));
  EXPECT_FALSE(black_at(r.pages[0], 149, 200));
  const DecodeResult lifted = draw("IW150,150,250,250;IW;PU100,100;RA300,300;");
  EXPECT_EQ(lifted.pages[0].black_count(), 200u * 200u);
}

// Pen 0 is white: a white rectangle inside a black one leaves a hole; TR0
// makes a pattern's white dots white, TR1 leaves them.
TEST(ReaderHpglDraw, WhitePenAndTransparency) {
  const DecodeResult r = draw("PU100,100;RA300,300;SP0;PU150,150;RA250,250;SP3;PU0,0;");
  ASSERT_TRUE(r.ok()) << errors_of(r);
  EXPECT_EQ(r.pages[0].black_count(), 30000u);
  const DecodeResult opaque = draw("PU100,100;RA300,300;TR0;FT10,25;RA200,200;");
  EXPECT_EQ(opaque.pages[0].black_count(), 30000u + 2500u);
  const DecodeResult clear = draw("PU100,100;RA300,300;TR1;FT10,25;RA200,200;");
  EXPECT_EQ(clear.pages[0].black_count(), 40000u);
}

// RF defines a 2 x 2 checkerboard of pens 1 and 0; FT11 tiles it: half
// the square. A PCL user pattern of 8 x 8 dots, one black row, tiled by
// FT22: an eighth.
TEST(ReaderHpglDraw, RasterAndPclPatternFills) {
  const DecodeResult rf = draw("RF1,2,2,1,0,0,1;FT11,1;PU100,100;RA300,300;");
  ASSERT_TRUE(rf.ok()) << errors_of(rf);
  EXPECT_EQ(rf.pages[0].black_count(), 20000u);
  std::string pattern = esc("*c5G") + esc("*c16W");
  pattern += std::string("\x00\x00\x01\x00\x00\x08\x00\x08", 8);
  pattern += std::string("\xFF\x00\x00\x00\x00\x00\x00\x00", 8);
  const DecodeResult pcl = draw("FT22,5;PU100,100;RA300,300;", pattern);
  ASSERT_TRUE(pcl.ok()) << errors_of(pcl);
  EXPECT_EQ(pcl.pages[0].black_count(), 5000u);
  EXPECT_TRUE(has_line(pcl, "user pattern 5"));
}

// Polyline encoded: each number n as e = 2n (n >= 0) or 1 - 2n, base-64
// digits least significant first, 63 + d while more follow, 191 + d for
// the last; in seven-bit mode base 32 with 63 + d and 95 + d.
std::string pe_number(long n, bool seven = false) {
  unsigned long e = n >= 0 ? static_cast<unsigned long>(2 * n) : static_cast<unsigned long>(1 - 2 * n);
  const unsigned long base = seven ? 32 : 64;
  std::string s;
  while (e >= base) {
    s += static_cast<char>(63 + e % base);
    e /= base;
  }
  s += static_cast<char>((seven ? 95 : 191) + e);
  return s;
}

// PE's relative steps, in whole units, in halves (one fraction bit) and in
// seven-bit mode, draw the very page the same PD polyline draws.
TEST(ReaderHpglDraw, PolylineEncodedEqualsTheAbsolutePolyline) {
  const DecodeResult plain = draw("PW0.5;PU100,100;PD150,120,210,90,260,200,100,100;");
  ASSERT_TRUE(plain.ok()) << errors_of(plain);
  ASSERT_EQ(plain.pages.size(), 1u);
  ASSERT_GT(plain.pages[0].black_count(), 500u);
  const long steps[][2] = {{50, 20}, {60, -30}, {50, 110}, {-160, -100}};
  std::string whole = "PE", halves = "PE>" + pe_number(1), seven = "PE7";
  for (const auto& s : steps) {
    whole += pe_number(s[0]) + pe_number(s[1]);
    halves += pe_number(2 * s[0]) + pe_number(2 * s[1]);
    seven += pe_number(s[0], true) + pe_number(s[1], true);
  }
  for (const std::string& pe : {whole, halves, seven}) {
    const DecodeResult r = draw("PW0.5;PU100,100;" + pe + ";");
    ASSERT_TRUE(r.ok()) << errors_of(r);
    ASSERT_EQ(r.pages.size(), 1u);
    EXPECT_TRUE(r.pages[0].bits == plain.pages[0].bits) << pe;
  }
  // An absolute pen-up move inside PE: "=<" with the point (100, 100).
  const DecodeResult moved = draw("PW0.5;PU0,0;PE<=" + pe_number(100) + pe_number(100) + whole.substr(2) + ";");
  EXPECT_TRUE(moved.pages[0].bits == plain.pages[0].bits);
}

// Wide lines: caps and joins. A 20-unit line from 100 to 200 along
// y = 300.5 (between two rows of dots) with butt caps is 100 x 20 dots; square caps add 10 at each end; round
// caps add two half discs.
TEST(ReaderHpglDraw, LineWidthsAndCaps) {
  struct Case {
    const char* attributes;
    std::size_t low, high;
  } cases[] = {
      {"LA1,1;", 2000, 2000},
      {"LA1,2;", 2400, 2400},
      {"LA1,4;", 2000 + 300, 2000 + 330},  // π × 10² ≈ 314
  };
  for (const Case& c : cases) {
    // 20 units wide: PW in millimetres, 20 dots at 300 dpi = 1.69333 mm.
    const DecodeResult r = draw(std::string("WU0;PW1.693333;") + c.attributes + "PU100,300.5;PD200,300.5;");
    ASSERT_TRUE(r.ok()) << errors_of(r);
    const std::size_t n = r.pages[0].black_count();
    EXPECT_GE(n, c.low) << c.attributes;
    EXPECT_LE(n, c.high) << c.attributes;
  }
}

// Dashes of LT2 (half line, half gap) over a 100-unit line with a pattern
// length of 20 units: five dashes of 10.
TEST(ReaderHpglDraw, LineTypes) {
  // The P1-P2 diagonal is 1016 × √2 plotter units; 20 dots are 67.73 plu,
  // 4.714 per cent of it.
  const DecodeResult r = draw("PW0;LT2,4.71405,0;PU100,300;PD200,300;");
  ASSERT_TRUE(r.ok()) << errors_of(r);
  const PageBitmap& p = r.pages[0];
  EXPECT_NEAR(static_cast<double>(p.black_count()), 50.0, 2.0);
  EXPECT_TRUE(black_at(p, 105, 300));
  EXPECT_FALSE(black_at(p, 115, 300));
  EXPECT_TRUE(black_at(p, 125, 300));
}

TEST(ReaderHpglDraw, UnknownCommandsAreListedAndSkipped) {
  const DecodeResult r = draw("ZZ1,2;FT130,50;PU100,100;RA110,110;");
  ASSERT_TRUE(r.ok()) << errors_of(r);
  EXPECT_TRUE(has_line(r, "HP-GL/2 ZZ 1,2  (unknown, skipped)"));
  EXPECT_TRUE(has_line(r, "fill type 130 unknown"));
  EXPECT_EQ(r.pages[0].black_count(), 100u);  // still solid
}

// Bad parameters are reported and the command ignored; nothing crashes or
// runs away, and what follows is still drawn.
TEST(ReaderHpglDraw, BadInputIsBounded) {
  std::string many = "PM0;";
  for (int i = 0; i < 21000; ++i) many += "PD" + std::to_string(100 + i % 50) + ",100;";
  const char* const cases[] = {
      "PA1e5;",
      "PW-1;RF1,300,300;RF1,2,2,1;",
      "SC0,0,0,0;RO45;IP;IR200,200;",
      "PD1000000000,-1000000000,999999999,5;",
      "CI999999999;CI0;CI-5,0.0001;",
      "WG100,0,99999999,0;EW-5,0,0;",
      "AA0,0,99999999,0.00001;AR1,1,-720;",
      "LT1,0.0000001;PD300,300;LT-8;UL1,-3;UL9,1;",
      "LA1,9;LA3,0;LA1;",
      "FT3,0,45;FT10,101;FT11,7;FT22,9;",
      "PE>",
      "PE:\xC1",
      "PE>\xFF;",
      "FP;EP;PM1;PM2;PM7;",
      "TR5;SV2,1;SP-1;",
  };
  for (const char* bad : cases) {
    const DecodeResult r = draw(std::string(bad) + "PU0,0;PU100,100;RA110,110;");
    ASSERT_EQ(r.pages.size(), 1u) << bad;
  }
  const DecodeResult full = draw(many + "PM2;FP;");
  bool reported = false;
  for (const Diagnostic& d : full.listing.errors()) reported = reported || d.message.find("buffer full") != std::string::npos;
  EXPECT_TRUE(reported);
  const DecodeResult letters = draw("PD12#4;");
  EXPECT_FALSE(letters.ok());
}

// Thousands of frame-sized fills in a few kilobytes: painting stops at the
// job's work limit, which is reported.
TEST(ReaderHpglDraw, WorkIsLimited) {
  std::string fills;
  for (int i = 0; i < 3000; ++i) fills += "PU0,0;RA600,600;";
  const DecodeResult r = draw(fills);
  ASSERT_EQ(r.pages.size(), 1u);
  EXPECT_EQ(r.pages[0].black_count(), 600u * 600u);
  bool reported = false;
  for (const Diagnostic& d : r.listing.errors()) reported = reported || d.message.find("work limit") != std::string::npos;
  EXPECT_TRUE(reported) << errors_of(r);
}

}  // namespace
}  // namespace kl::reader

namespace kl::reader {
namespace {

using namespace test;

// The frame a driver sets on a 600-dpi letter page: the cursor to the
// origin, a frame of the imageable area (5880 x 7680 decipoints, 4900 x
// 6400 dots), P1 and P2 an inch apart and SC0,600,0,600, so one user unit
// is one dot and a dot (x, y) of the page is sent as (x, 6400 - y). The
// square of dots 100..199 across and 200..299 down comes back where it was.
TEST(ReaderHpglDraw, DriverFrameGivesDevicePixels) {
  Bytes b;
  add(b, kUel + "@PJL SET RESOLUTION=600\n@PJL ENTER LANGUAGE=PCL\n" + esc("E") + esc("&u600D"));
  add(b, esc("*p0x0Y") + esc("*c5880x7680Y") + esc("*c0T") + esc("%0B") +
             "IN;IP0,0,1016,1016;SC0,600,0,600;SP1;PU100,6200;RA200,6100;" + esc("%0A") + "\f");
  const DecodeResult r = read_job(b);
  ASSERT_TRUE(r.ok()) << errors_of(r);
  ASSERT_EQ(r.pages.size(), 1u);
  const PageBitmap& p = r.pages[0];
  EXPECT_EQ(p.x_dpi, 600);
  EXPECT_EQ(p.black_count(), 10000u);
  EXPECT_TRUE(p.black(100, 200));
  EXPECT_TRUE(p.black(199, 299));
  EXPECT_FALSE(p.black(200, 299));
  EXPECT_FALSE(p.black(199, 300));
  EXPECT_FALSE(p.black(99, 200));
  EXPECT_FALSE(p.black(100, 199));
}

// Béziers whose control points lie on the chord are straight: BR (each
// curve relative to its start) and BZ (absolute) draw, edge and fill as
// the straight sides would.
TEST(ReaderHpglDraw, BezierCurves) {
  struct Case {
    const char* curves;
    const char* lines;
  } cases[] = {
      {"PW0;PU100,100;PD;BR30,0,70,0,100,0;PU;", "PW0;PU100,100;PD200,100;PU;"},
      {"PW0;PU100,100;PD;BZ130,100,170,100,200,100,200,130,200,170,200,200;PU;",
       "PW0;PU100,100;PD200,100,200,200;PU;"},
      {"PU100,100;PM0;PD;BR30,0,70,0,100,0,0,30,0,70,0,100,-30,0,-70,0,-100,0,0,-30,0,-70,0,-100;PU;PM2;FP;",
       "PU100,100;PM0;PD200,100,200,200,100,200,100,100;PU;PM2;FP;"},
      {"PW0;PU100,100;PD;BR1,2,3;PU;", "PW0;"},  // not whole curves: ignored
  };
  for (const Case& c : cases) {
    const DecodeResult curved = draw(c.curves), straight = draw(c.lines);
    ASSERT_EQ(curved.pages.size(), 1u);
    ASSERT_EQ(straight.pages.size(), 1u);
    EXPECT_TRUE(curved.pages[0].bits == straight.pages[0].bits) << c.curves;
  }
  EXPECT_EQ(draw(cases[2].curves).pages[0].black_count(), 10000u);
  // A true curve bulges: (0,0) to (100,0) pulled up by controls at y 100
  // reaches y 75 at its middle.
  const DecodeResult r = draw("PW0;PU100,100;PD;BR0,100,100,100,100,0;PU;");
  ASSERT_EQ(r.pages.size(), 1u);
  EXPECT_TRUE(black_at(r.pages[0], 150, 175));
  EXPECT_FALSE(black_at(r.pages[0], 150, 100));
}

// RO90 turns the plotter system a quarter turn inside the frame: its x
// runs up the frame from the lower-right corner, its y to the left.
TEST(ReaderHpglDraw, RotatedCoordinates) {
  Bytes b;
  add(b, kUel + "@PJL SET RESOLUTION=300\n@PJL ENTER LANGUAGE=PCL\n" + esc("E") + esc("&u300D"));
  add(b, esc("*p0x0Y") + esc("*c1440x1440Y") + esc("*c0T") + esc("%0B") +
             "IN;RO90;IP0,0,1016,1016;SC0,300,0,300;PU100,100;RA110,120;" + esc("%0A") + "\f");
  const DecodeResult r = read_job(b);
  ASSERT_TRUE(r.ok()) << errors_of(r);
  ASSERT_EQ(r.pages.size(), 1u);
  // Frame x = 600 - y, frame y = x: the rectangle spans frame x 480..500
  // and frame y 100..110, dot columns 480..499 and rows 490..499.
  EXPECT_EQ(r.pages[0].black_count(), 200u);
  EXPECT_TRUE(r.pages[0].black(480, 490));
  EXPECT_TRUE(r.pages[0].black(499, 499));
  EXPECT_FALSE(r.pages[0].black(500, 499));
}

}  // namespace
}  // namespace kl::reader
