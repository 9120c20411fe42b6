// The HP-GL/2 the driver sends in HP-GL/2 mode, byte for byte: the page
// set-up, clip windows and polygons, the polyline encoding and the brush
// fill types; and that a raster job carries none of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brush/realized_brush.h"
#include "driver_dc.h"
#include "engine/brush_control.h"
#include "engine/clip_control.h"
#include "engine/eng_path.h"
#include "entry/ddi.h"
#include "hpgl/hpgl.h"
#include "kernel/errors.h"
#include "output/output_stream.h"
#include "transfer_test_support.h"

namespace {

constexpr char kInit[] =
    "INWU0PW0,0PW0,1UL1,60,40UL2,12.5,12.5,12.5,12.5,12.5,12.5,12.5,12.5UL3,40,25,10,25"
    "UL4,35,15,10,15,10,15LT0,10,1LTLA1,4,2,1SP1TR0";
constexpr char kEnter[] = "\x1b%0B";
constexpr char kLeave[] = "\x1b%0A";

std::string hpgl(const std::string& s) { return kEnter + s; }

// A device context of `model` in HP-GL/2 mode (unless `change` says
// otherwise) inside a document, whose output can be captured.
class HpglDc {
 public:
  explicit HpglDc(const std::string& model, const std::function<void(DriverDevmode&)>& change = {})
      : dc_(model) {
    pdev_ = dc_.enable([&](DriverDevmode& s) {
      s.priv.gmode = 1;
      if (change) change(s);
    });
    if (pdev_ && !start()) pdev_ = nullptr;
  }
  DriverPdev* pdev() const { return pdev_; }
  SURFOBJ* so() const { return dc_.so(); }
  // What `draw` sends to the printer: the port has it once the spooler
  // job ends, so each capture is a document of its own. The driver's
  // HP-GL/2 state lives with the device context and carries over.
  template <typename F>
  std::string capture(F draw) {
    pdev_->out.outputEnabled = 1;
    pdev_->out.currentContext = CONTEXT_PCL;  // as every job starts
    draw();
    output_flush(pdev_);
    pdev_->out.outputEnabled = 0;
    DrvEndDoc(dc_.so(), 0);
    std::string sent = dc_.job().finish_job();
    EXPECT_TRUE(start());
    return sent;
  }

 private:
  bool start() {
    const DWORD job = dc_.job().start_job();
    return DrvStartDoc(dc_.so(), const_cast<LPWSTR>(u"hpgl"), job) != FALSE;
  }

  DriverDc dc_;
  DriverPdev* pdev_ = nullptr;
};

void a4(DriverDevmode& s) { s.dm.dmPaperSize = 9; }

std::string encoded(std::initializer_list<LONG> values) {
  std::string s;
  for (LONG v : values) {
    BYTE b[8];
    const int n = hpgl_encode_number(v, b);
    s.append(reinterpret_cast<const char*>(b), static_cast<std::size_t>(n));
  }
  return s;
}

// The imageable areas of the sample models in points ("12 12 583 830" for
// A4, "12 12 600 780" for Letter) give frames of 5709 x 8178 and
// 5879 x 7679 decipoints through whole tenths of a millimetre (2014 x 2885
// and 2074 x 2709); Letter is 279.4 mm high, so printers with the Letter
// quirk get 7678.
TEST(HpglPageSetup, InitialisationOnceAndTheFrameOnEveryPage) {
  static_assert(sizeof kInit - 1 == 128);
  struct Case {
    const char* name;
    const char* model;
    std::function<void(DriverDevmode&)> change;
    bool first;
    std::string expected;
  };
  const Case cases[] = {
      {"A4 at 600 dpi, first page", "KL600D", a4, true,
       hpgl(kInit) + kLeave + "\x1b*p0x0Y\x1b*c5709x8178Y\x1b*c0T" + hpgl("IP0,0,1016,1016SC0,600,0,600;")},
      {"A4 at 300 dpi, later page", "KL600D",
       [](DriverDevmode& s) {
         a4(s);
         s.dm.dmPrintQuality = 300;
       },
       false,
       "\x1b*p0x0Y\x1b*c5709x8178Y\x1b*c0T" + hpgl("IP0,0,1016,1016SC0,300,0,300;")},
      {"Letter at 600 dpi", "KL600D", {}, false,
       "\x1b*p0x0Y\x1b*c5879x7679Y\x1b*c0T" + hpgl("IP0,0,1016,1016SC0,600,0,600;")},
      {"Letter with the Letter quirk", "KL1200", [](DriverDevmode& s) { s.priv.printerCaps |= 0x100; }, false,
       "\x1b*p0x0Y\x1b*c5879x7678Y\x1b*c0T" + hpgl("IP0,0,1016,1016SC0,600,0,600;")},
      {"1200 dpi", "KL1200", [](DriverDevmode& s) { s.dm.dmPrintQuality = 1200; }, false,
       "\x1b*p0x0Y\x1b*c5879x7678Y\x1b*c0T" + hpgl("IP0,0,1016,1016SC0,1200,0,1200;")},
      {"raster mode", "KL600D", [](DriverDevmode& s) { s.priv.gmode = 0; }, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HpglDc dc(c.model, c.change);
    ASSERT_NE(dc.pdev(), nullptr);
    EXPECT_EQ(dc.capture([&] { EXPECT_TRUE(hpgl_page_setup(dc.pdev(), c.first)); }), c.expected);
  }
}

// A job's first page carries the initialisation and the frame; the next
// page only the frame.
TEST(HpglPageSetup, PagesOfAJob) {
  HpglDc dc("KL600D", a4);
  ASSERT_NE(dc.pdev(), nullptr);
  std::size_t split = 0;
  const std::string job = dc.capture([&] {
    run_page(dc.pdev(), dc.so(), true);
    output_flush(dc.pdev());
    split = dc.pdev()->hpgl.framedPage;
    run_page(dc.pdev(), dc.so(), true);
  });
  const std::string frame = "\x1b*p0x0Y\x1b*c5709x8178Y\x1b*c0T";
  ASSERT_EQ(split, 1u);
  // The second page starts at its form feed.
  const std::size_t feed = job.find('\f');
  ASSERT_NE(feed, std::string::npos);
  const std::string first = job.substr(0, feed), second = job.substr(feed);
  auto count = [](const std::string& s, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count(first, kInit), 1u);
  EXPECT_EQ(count(first, frame), 1u);
  EXPECT_EQ(count(second, kInit), 0u);
  EXPECT_EQ(count(second, frame), 1u);
  EXPECT_LT(first.find(kInit), first.find(frame));
}

// Polyline encoding, base 64 in the 8-bit form, worked by hand.
TEST(HpglPolygon, NumbersInPolylineEncoding) {
  struct Case {
    LONG v;
    std::vector<BYTE> bytes;
  } cases[] = {
      {0, {191}},       {1, {193}},          {-1, {194}},         {31, {253}},
      {32, {63, 192}},  {-32, {64, 192}},    {100, {71, 194}},    {-100, {72, 194}},
      {2047, {125, 254}}, {2048, {63, 63, 192}}, {-2147483647 - 1, {64, 63, 63, 63, 63, 195}},
  };
  for (const Case& c : cases) {
    BYTE out[8] = {};
    const int n = hpgl_encode_number(c.v, out);
    EXPECT_EQ(std::vector<BYTE>(out, out + n), c.bytes) << c.v;
  }
}

struct PathDeleter {
  void operator()(PATHOBJ* p) const { EngDeletePath(p); }
};
using PathPtr = std::unique_ptr<PATHOBJ, PathDeleter>;
POINTFIX fx(LONG x, LONG y) { return {x * 16, y * 16}; }

// Figures become subpolygons: an absolute pen-up move, relative steps with
// y upwards (H - y, H = 6400 on Letter at 600 dpi), curves relative to their
// start, and the polygon closed at the end.
TEST(HpglPolygon, FiguresBecomeSubpolygons) {
  HpglDc dc("KL600D");
  ASSERT_NE(dc.pdev(), nullptr);
  ASSERT_EQ(hpgl_page_height(dc.pdev()), 6400);  // 768 points
  PathPtr path(EngCreatePath());
  ASSERT_TRUE(PATHOBJ_bMoveTo(path.get(), fx(10, 20)));
  POINTFIX square[] = {fx(40, 20), fx(40, 50), fx(10, 50)};
  ASSERT_TRUE(PATHOBJ_bPolyLineTo(path.get(), square, 3));
  ASSERT_TRUE(PATHOBJ_bCloseFigure(path.get()));
  ASSERT_TRUE(PATHOBJ_bMoveTo(path.get(), fx(100, 100)));
  POINTFIX curve[] = {fx(110, 90), fx(130, 90), fx(140, 100)};
  ASSERT_TRUE(PATHOBJ_bPolyBezierTo(path.get(), curve, 3));
  const std::string expected = hpgl("PE=<" + encoded({10, 6380}) + ";PM" + "PE" +
                                    encoded({30, 0, 0, -30, -30, 0}) + ";PM1" + "PE=<" + encoded({100, 6300}) +
                                    ";;PDBR10,10,30,10,40,0PUPM2;");
  EXPECT_EQ(dc.capture([&] { EXPECT_TRUE(hpgl_path_polygon(dc.pdev(), path.get())); }), expected);
  EXPECT_TRUE(dc.pdev()->hpgl.polygonCurrent);
}

// A rectangle (a text's opaque box) is sent as its outline, to be filled.
TEST(HpglPolygon, RectanglesForFills) {
  HpglDc dc("KL600D");
  ASSERT_NE(dc.pdev(), nullptr);
  const RECTL box{100, 200, 300, 250};
  EXPECT_EQ(dc.capture([&] { EXPECT_TRUE(hpgl_rect_polygon(dc.pdev(), box)); }),
            hpgl("PE=<" + encoded({100, 6200}) + ";PMPE" + encoded({200, 0, 0, -50, -200, 0}) + ";PM2;"));
  EXPECT_TRUE(dc.pdev()->hpgl.polygonCurrent);
}

// Input windows in device pixels with y upwards (H = 6400), reset only
// when one is active; a DC_COMPLEX clip is sent as its outline.
TEST(HpglClip, WindowsAndPolygons) {
  HpglDc dc("KL600D");
  ASSERT_NE(dc.pdev(), nullptr);
  const RECTL page{0, 0, 4800, 6400};
  const RECTL box{100, 200, 300, 400};
  CLIPOBJ* trivial = kl_engine_create_clip(page, nullptr);
  CLIPOBJ* rect = kl_engine_create_clip(page, &box);
  const RECTL two[] = {{0, 0, 10, 10}, {20, 0, 30, 10}};
  CLIPOBJ* complex = kl_engine_create_region_clip(two, 2);
  ASSERT_TRUE(trivial && rect && complex);
  const RECTL inside{150, 250, 200, 300};
  const RECTL across{50, 250, 200, 300};
  struct Step {
    const char* name;
    CLIPOBJ* clip;
    const RECTL* target;
    BOOL result;
    std::string sent;
  } steps[] = {
      {"trivial, no window", trivial, nullptr, FALSE, ""},
      {"rectangle", rect, nullptr, TRUE, hpgl("IW100,6000,300,6200")},
      {"trivial after a window", trivial, nullptr, FALSE, hpgl("IW")},
      {"rectangle holding the target", rect, &inside, TRUE, ""},
      {"rectangle cutting the target", rect, &across, TRUE, hpgl("IW100,6000,300,6200")},
      {"rectangle holding the target resets the window", rect, &inside, TRUE, hpgl("IW")},
      {"rectangle again", rect, nullptr, TRUE, hpgl("IW100,6000,300,6200")},
      {"complex, resetting the window", complex, nullptr, TRUE,
       hpgl("IWPE=<" + encoded({0, 6400}) + ";PMPE" + encoded({10, 0, 0, -10, -10, 0}) + ";PM1PE=<" +
            encoded({20, 6400}) + ";PE" + encoded({10, 0, 0, -10, -10, 0}) + ";PM2;")},
      {"no clip", nullptr, nullptr, FALSE, ""},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    BOOL result = -1;
    EXPECT_EQ(dc.capture([&] { result = hpgl_set_clip(dc.pdev(), s.clip, s.target); }), s.sent);
    EXPECT_EQ(result, s.result);
  }
  kl_engine_delete_clip(trivial);
  kl_engine_delete_clip(rect);
  kl_engine_delete_clip(complex);
}

// An 8 x 8 one-bit pattern brush of the driver's surface.
struct Pattern {
  Pattern(SURFOBJ* target, const BYTE (&rows)[8]) : bits(8, 8, BMF_1BPP) {
    for (LONG y = 0; y < 8; ++y) engine_test::row_of(bits.so, y)[0] = rows[y];
    brush = kl_engine_create_pattern_brush(target, bits.so, nullptr, HS_DDI_MAX);
  }
  ~Pattern() { kl_engine_delete_brush(brush); }
  Bitmap bits;
  BRUSHOBJ* brush;
};

// Fills with a polygon current: the fill type of the brush, then "FP"
// (even-odd) or "FP1" (non-zero winding).
class HpglFill : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(dc_.pdev(), nullptr);
    const RECTL two[] = {{0, 0, 10, 10}, {20, 0, 30, 10}};
    clip_ = kl_engine_create_region_clip(two, 2);
    ASSERT_NE(clip_, nullptr);
  }
  void TearDown() override { kl_engine_delete_clip(clip_); }
  // What the fill sends after the clip polygon.
  std::string fill(BRUSHOBJ* brush, FLONG flags = 0, BOOL expected = TRUE) {
    dc_.capture([&] { EXPECT_TRUE(hpgl_set_clip(dc_.pdev(), clip_, nullptr)); });
    const POINTL origin{0, 0};
    BOOL result = -1;
    std::string sent = dc_.capture([&] { result = hpgl_fill(dc_.pdev(), brush, &origin, 0x0D0D, flags); });
    EXPECT_EQ(result, expected);
    return sent;
  }
  HpglDc dc_{"KL600D"};
  CLIPOBJ* clip_ = nullptr;
};

// Hatches in black on white: solid lines at the style's angle, 20 pixels
// apart; cross-hatches as type 4.
TEST_F(HpglFill, HatchStyles) {
  const char* const kTypes[] = {"FT3,20,0", "FT3,20,90", "FT3,20,135", "FT3,20,45", "FT4,20,0", "FT4,20,45"};
  for (ULONG style = HS_HORIZONTAL; style <= HS_DIAGCROSS; ++style) {
    SCOPED_TRACE(style);
    BRUSHOBJ* brush = kl_engine_create_hatch_brush(dc_.so(), style, 0, 1);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(fill(brush), hpgl(std::string("SV") + kTypes[style] + "FP"));
    kl_engine_delete_brush(brush);
  }
}

// Solid colours as shading levels (percent of black): lightness
// (74 r + 155 g + 27 b) >> 8 of 0x808080 is 128, 50 percent.
TEST_F(HpglFill, SolidBrushesAsShades) {
  struct Case {
    ULONG index;
    ULONG colour;
    FLONG flags;
    std::string sent;
  } cases[] = {
      {0, 0x000000, 0, hpgl("FTFP")},
      {1, 0xFFFFFF, 0, hpgl("FT10,0FP")},
      {0, 0x808080, 0x2, hpgl("FT10,50FP1")},
      {0, 0x0000FF, 0, hpgl("FT10,72FP")},  // red: 255 * 74 >> 8 = 73, 28 percent light
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    BRUSHOBJ* brush = kl_engine_create_solid_brush(c.index, c.colour);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(fill(brush, c.flags), c.sent);
    kl_engine_delete_brush(brush);
  }
}

// One-bit patterns: plain ones as solid types, mixed ones downloaded once
// as raster fill 8 (pen 0 for set, white bits) and selected each time.
TEST_F(HpglFill, PatternsAsRasterFills) {
  const BYTE black[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  const BYTE white[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  const BYTE mixed[8] = {0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE};
  Pattern allBlack(dc_.so(), black), allWhite(dc_.so(), white), someBlack(dc_.so(), mixed);
  EXPECT_EQ(fill(allBlack.brush), hpgl("FTFP"));
  EXPECT_EQ(fill(allWhite.brush), hpgl("FT10,0FP"));
  // Rows top-down as the pattern was made: 0x0F is four black pixels,
  // then four white; the last row ends in one black pixel.
  std::string pens = ",1,1,1,1,0,0,0,0";
  for (int row = 1; row < 7; ++row) pens += ",0,0,0,0,0,0,0,0";
  pens += ",0,0,0,0,0,0,0,1";
  const std::string first = fill(someBlack.brush);
  EXPECT_EQ(first, hpgl("RF8,8,8" + pens + "FT11,8FP"));
  EXPECT_EQ(fill(someBlack.brush), hpgl("FT11,8FP"));
}

// Without a polygon of the driver's in the printer a fill would fill a
// stale one: nothing is sent and the caller hears FALSE.
TEST_F(HpglFill, NothingWithoutACurrentPolygon) {
  BRUSHOBJ* brush = kl_engine_create_solid_brush(0, 0);
  ASSERT_NE(brush, nullptr);
  const POINTL origin{0, 0};
  const RECTL page{0, 0, 4800, 6400};
  const RECTL box{100, 200, 300, 400};
  CLIPOBJ* rect = kl_engine_create_clip(page, &box);
  EXPECT_EQ(dc_.capture([&] { EXPECT_FALSE(hpgl_fill(dc_.pdev(), brush, &origin, 0x0D0D, 0)); }), "");
  // A window is no polygon, and it replaces the clip polygon sent before.
  fill(brush);
  dc_.capture([&] { hpgl_set_clip(dc_.pdev(), rect, nullptr); });
  EXPECT_EQ(dc_.capture([&] { EXPECT_FALSE(hpgl_fill(dc_.pdev(), brush, &origin, 0x0D0D, 0)); }), "");
  // Foreign bytes may have replaced the polygon.
  fill(brush);
  hpgl_forget_state(dc_.pdev());
  EXPECT_EQ(dc_.capture([&] { EXPECT_FALSE(hpgl_fill(dc_.pdev(), brush, &origin, 0x0D0D, 0)); }), "");
  kl_engine_delete_clip(rect);
  kl_engine_delete_brush(brush);
}

// A raster job carries no HP-GL/2: clips install nothing and fills are
// done (TRUE) without a byte.
TEST(HpglRasterMode, SendsNothing) {
  HpglDc dc("KL600D", [](DriverDevmode& s) { s.priv.gmode = 0; });
  ASSERT_NE(dc.pdev(), nullptr);
  const RECTL page{0, 0, 4800, 6400};
  const RECTL box{100, 200, 300, 400};
  CLIPOBJ* rect = kl_engine_create_clip(page, &box);
  BRUSHOBJ* brush = kl_engine_create_hatch_brush(dc.so(), HS_CROSS, 0, 1);
  const POINTL origin{0, 0};
  EXPECT_EQ(dc.capture([&] {
    EXPECT_FALSE(hpgl_set_clip(dc.pdev(), rect, nullptr));
    EXPECT_TRUE(hpgl_fill(dc.pdev(), brush, &origin, 0x0D0D, 0));
    EXPECT_TRUE(hpgl_page_setup(dc.pdev(), true));
  }),
            "");
  kl_engine_delete_brush(brush);
  kl_engine_delete_clip(rect);
}

}  // namespace
