// DrvTextOut on a KL600D device context at 600 dpi, read back from the
// port: the resident font's selection command (sent once per font), cursor
// moves and the tracked cursor, placement by glyph and clipping, the codes
// of a substitution, control codes sent as transparent print data, the
// white-text overlay, the opaque rectangle, the routing rules and the
// errors.
//
// Face 4 of the model is "Arial" (resource 53: em 2048, 'A' 1366 wide),
// selected by "(8U(s1p#Heightv0s0b16602T". A transform of 100/2048 makes
// its em 100 pixels: 12 points at 600 dpi, and 'A' advances
// 1366 * 100 / 2048 = 66.7, so 67 pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/brush_control.h"
#include "engine/clip_control.h"
#include "engine/font_realize.h"
#include "engine/ifimetrics.h"
#include "entry/ddi.h"
#include "hpgl/hpgl.h"
#include "kernel/errors.h"
#include "output/white_text_overlay.h"
#include "text/text_route.h"
#include "text_job.h"

namespace {

constexpr ULONG kArialFace = 4;
constexpr ULONG kBroughamFace = 1;
constexpr float kArial12 = 100.0f / 2048.0f;
const std::string kArialCommand = "\x1b(8U\x1b(s1p12.00v0s0b16602T";

// A string of glyph handles (character codes of a device face) at the
// given points.
struct HandString {
  HandString(const std::vector<HGLYPH>& handles, const std::vector<POINTL>& at, FLONG accel) {
    for (std::size_t i = 0; i < handles.size(); ++i)
      glyphs.push_back(GLYPHPOS{handles[i], nullptr, i < at.size() ? at[i] : at[0]});
    text.assign(handles.begin(), handles.end());
    s.cGlyphs = static_cast<ULONG>(handles.size());
    s.flAccel = accel;
    s.pgp = glyphs.data();
    s.pwszOrg = reinterpret_cast<LPWSTR>(text.data());
  }
  std::vector<GLYPHPOS> glyphs;
  std::u16string text;
  STROBJ s{};
};

std::vector<HGLYPH> codes(const std::string& s) { return std::vector<HGLYPH>(s.begin(), s.end()); }

CLIPOBJ rect_clip(RECTL r) {
  CLIPOBJ c{};
  c.rclBounds = r;
  c.iDComplexity = DC_RECT;
  return c;
}

BRUSHOBJ solid(ULONG index) {
  BRUSHOBJ b{};
  b.iSolidColor = index;
  return b;
}

BOOL text_out(TextJob& job, STROBJ* s, FONTOBJ* f, CLIPOBJ* clip = nullptr, ULONG fore = 0,
              RECTL* opaque = nullptr) {
  BRUSHOBJ foreBrush = solid(fore), back = solid(0);
  POINTL org{0, 0};
  return DrvTextOut(job.so(), s, f, clip, nullptr, opaque, &foreBrush, &back, &org, 0x0D0D);
}


TEST(TextOut, DeviceFaceSelectsItsFontOnceAndPlacesEachString) {
  TextJob job;
  ASSERT_NE(job.pdev(), nullptr);
  DeviceFont arial(kArialFace, kArial12, 7), again(kArialFace, kArial12, 8);
  constexpr FLONG kDefault = SO_FLAG_DEFAULT_PLACEMENT;
  struct Call {
    const char* name;
    FONTOBJ* font;
    std::string text;
    std::vector<POINTL> at;
    FLONG accel;
    std::string want;
  } calls[] = {
      // One move and one write for a string with default placement.
      {"first", arial.get(), "AB", {{100, 200}}, kDefault, kArialCommand + "\x1b*p100x200YAB"},
      // The same font: no selection. The column is forgotten after a call.
      {"same font", arial.get(), "AB", {{100, 300}}, kDefault, "\x1b*p100x300YAB"},
      {"same row", arial.get(), "C", {{300, 300}}, kDefault, "\x1b*p300XC"},
      // Another realisation of the face selects again.
      {"other realisation", again.get(), "A", {{100, 400}}, kDefault, kArialCommand + "\x1b*p100x400YA"},
      // Placed glyphs: a move where the tracked cursor is not already.
      {"placed", again.get(), "AB", {{100, 500}, {167, 500}}, 0, "\x1b*p100x500YAB"},
      {"placed apart", again.get(), "AB", {{100, 600}, {190, 600}}, 0, "\x1b*p100x600YA\x1b*p190XB"},
      // Control codes never reach the printer as commands.
      {"controls", again.get(), "\x1b" "A\r\n\f", {{100, 700}}, kDefault, "\x1b*p100x700Y\x1b&p5X\x1b" "A\r\n\f"},
      {"placed control", again.get(), "A\x1b", {{100, 800}, {167, 800}}, 0, "\x1b*p100x800YA\x1b&p1X\x1b"},
      {"escape sequence", again.get(), "\x1b" "E\x1b%-12345X", {{100, 900}}, kDefault,
       "\x1b*p100x900Y\x1b&p11X\x1b" "E\x1b%-12345X"},
  };
  for (Call& c : calls) {
    HandString s(codes(c.text), c.at, c.accel);
    EXPECT_TRUE(job.sent(c.name, [&] { return text_out(job, &s.s, c.font); })) << c.name;
  }
  job.finish();
  for (const Call& c : calls) EXPECT_EQ(job.output(c.name), c.want) << c.name;
}

// A DC_RECT clip cutting through a word: the glyphs whose reference point
// is outside are left out, those inside printed. With default placement
// each glyph goes where the advances before it end.
TEST(TextOut, RectangleClipLeavesOutTheGlyphsWhoseOriginIsOutside) {
  TextJob job;
  ASSERT_NE(job.pdev(), nullptr);
  DeviceFont arial(kArialFace, kArial12, 7);
  struct Call {
    const char* name;
    RECTL clip;
    LONG y;
    std::string want;
  } calls[] = {
      {"keeps A", {0, 0, 150, 5000}, 200, kArialCommand + "\x1b*p100x200YA"},
      {"keeps B", {120, 0, 1000, 5000}, 300, "\x1b*p167x300YB"},
      {"right edge exclusive", {0, 0, 167, 5000}, 400, "\x1b*p100x400YA"},
      {"left edge inclusive", {167, 0, 1000, 5000}, 500, "\x1b*p167x500YB"},
      {"above", {0, 0, 1000, 600}, 600, ""},
      {"all", {0, 0, 1000, 5000}, 700, "\x1b*p100x700YAB"},
  };
  for (Call& c : calls) {
    HandString s(codes("AB"), {{100, c.y}}, SO_FLAG_DEFAULT_PLACEMENT);
    CLIPOBJ clip = rect_clip(c.clip);
    EXPECT_TRUE(job.sent(c.name, [&] { return text_out(job, &s.s, arial.get(), &clip); })) << c.name;
  }
  job.finish();
  for (const Call& c : calls) EXPECT_EQ(job.output(c.name), c.want) << c.name;
}

// White text on a printer that overlays it: nothing reaches the stream
// during the call; the overlay holds the text for after the page's raster.
TEST(TextOut, WhiteTextGoesToTheOverlay) {
  TextJob job;
  ASSERT_NE(job.pdev(), nullptr);
  ASSERT_NE(job.pdev()->out.overlay, nullptr);
  DeviceFont arial(kArialFace, kArial12, 7);
  HandString s(codes("AB"), {{100, 200}}, SO_FLAG_DEFAULT_PLACEMENT);
  EXPECT_TRUE(job.sent("white", [&] { return text_out(job, &s.s, arial.get(), nullptr, 1); }));
  const WhiteTextOverlay* overlay = job.pdev()->out.overlay;
  const std::string held(reinterpret_cast<const char*>(overlay->data), overlay->used);
  EXPECT_EQ(held, kArialCommand + "\x1b*p100x200YAB");
  EXPECT_EQ(job.pdev()->out.divert, 0) << "the stream is not left diverted";
  // Black text after it selects the font in the stream too: the overlay
  // reaches the printer later.
  HandString black(codes("C"), {{100, 300}}, SO_FLAG_DEFAULT_PLACEMENT);
  EXPECT_TRUE(job.sent("black", [&] { return text_out(job, &black.s, arial.get()); }));
  job.finish();
  EXPECT_EQ(job.output("white"), "");
  EXPECT_EQ(job.output("black"), kArialCommand + "\x1b*p100x300YC");
}

// In raster graphics mode the opaque rectangle is drawn into the band
// before the glyphs; only the text goes to the stream.
TEST(TextOut, OpaqueRectangleIsDrawnIntoTheBand) {
  TextJob job([](DriverDevmode& s) { s.priv.gmode = 0; });
  ASSERT_NE(job.pdev(), nullptr);
  DeviceFont arial(kArialFace, kArial12, 7);
  HandString s(codes("A"), {{100, 1250}}, SO_FLAG_DEFAULT_PLACEMENT);
  RECTL opaque{96, 1200, 304, 1300};
  EXPECT_TRUE(job.sent("opaque", [&] { return text_out(job, &s.s, arial.get(), nullptr, 0, &opaque); }));
  SURFOBJ* so = job.so();
  const auto* row = static_cast<const BYTE*>(so->pvScan0) + 1250 * so->lDelta;
  EXPECT_EQ(row[12], 0x00) << "inside: black";
  EXPECT_EQ(row[37], 0x00);
  EXPECT_EQ(row[11], 0xFF) << "left of it: white";
  EXPECT_EQ(row[38], 0xFF) << "right of it: white";
  job.finish();
  EXPECT_EQ(job.output("opaque"), kArialCommand + "\x1b*p100x1250YA");
}

std::string hpgl_numbers(std::initializer_list<LONG> values) {
  std::string s;
  for (LONG v : values) {
    BYTE b[8];
    s.append(reinterpret_cast<const char*>(b), static_cast<std::size_t>(hpgl_encode_number(v, b)));
  }
  return s;
}

// A rectangle as the HP-GL/2 polygon of its outline (y upwards from the
// page height h): a pen-up move to the top left, then right, down, left.
std::string rect_polygon(const RECTL& r, LONG h) {
  const LONG w = r.right - r.left, d = r.bottom - r.top;
  return "PE=<" + hpgl_numbers({r.left, h - r.top}) + ";PMPE" + hpgl_numbers({w, 0, 0, -d, -w, 0}) + ";PM2;";
}

// In HP-GL/2 mode the opaque rectangle (after the font's selection, before
// the glyphs) and the extra
// rectangles (after them) are filled by the printer: the clip as an input
// window where it cuts the rectangle, the rectangle as a polygon, a black
// fill with the non-zero rule. A complex clip the rectangle covers is
// filled as its own outline; one it does not cover is drawn into the band.
// White text goes to the overlay, its background still to the stream.
TEST(TextOut, HpglModeFillsTheTextRectanglesInThePrinter) {
  TextJob job([](DriverDevmode& s) { s.priv.gmode = 1; });
  DriverPdev* pdev = job.pdev();
  ASSERT_NE(pdev, nullptr);
  ASSERT_TRUE(hpgl_vectors(pdev));
  const LONG h = hpgl_page_height(pdev);
  DeviceFont arial(kArialFace, kArial12, 7);
  BRUSHOBJ* black = kl_engine_create_solid_brush(0, 0x000000);
  ASSERT_NE(black, nullptr);
  const RECTL page{0, 0, 4800, 6400}, window{0, 0, 200, 5000};
  CLIPOBJ* windowClip = kl_engine_create_clip(page, &window);
  const RECTL holes[] = {{100, 1400, 150, 1450}, {200, 1400, 250, 1450}};
  CLIPOBJ* complex = kl_engine_create_region_clip(holes, 2);
  ASSERT_TRUE(windowClip && complex);
  const std::string enter = "\x1b%0B", leave = "\x1b%0A", fill = "FTFP1";
  struct Call {
    const char* name;
    CLIPOBJ* clip;
    RECTL opaque;
    RECTL extra;  // all zero: none
    LONG y;
    BRUSHOBJ* fore;
    std::string want;
  } calls[] = {
      {"no clip", nullptr, {96, 1200, 304, 1300}, {100, 1260, 167, 1265}, 1250, nullptr,
       kArialCommand + enter + rect_polygon({96, 1200, 304, 1300}, h) + fill + leave + "\x1b*p100x1250YA" + enter +
           rect_polygon({100, 1260, 167, 1265}, h) + fill + leave},
      {"window", windowClip, {96, 1300, 304, 1400}, {100, 1360, 167, 1365}, 1350, nullptr,
       enter + "IW0," + std::to_string(h - 5000) + ",200," + std::to_string(h) +
           rect_polygon({96, 1300, 304, 1400}, h) + fill + leave + "\x1b*p100x1350YA" + enter + "IW" +
           rect_polygon({100, 1360, 167, 1365}, h) + fill + leave},
      {"complex", complex, {96, 1380, 304, 1480}, {100, 1445, 250, 1450}, 1440, nullptr,
       enter + "PE=<" + hpgl_numbers({100, h - 1400}) + ";PMPE" + hpgl_numbers({50, 0, 0, -50, -50, 0}) +
           ";PM1PE=<" + hpgl_numbers({200, h - 1400}) + ";PE" + hpgl_numbers({50, 0, 0, -50, -50, 0}) + ";PM2;" +
           fill + leave + "\x1b*p100x1440YA"},
      {"white", nullptr, {96, 1500, 304, 1600}, {0, 0, 0, 0}, 1550, nullptr,
       enter + rect_polygon({96, 1500, 304, 1600}, h) + fill + leave},
  };
  BRUSHOBJ white{};
  white.iSolidColor = 1;
  calls[3].fore = &white;
  for (Call& c : calls) {
    HandString s(codes("A"), {{100, c.y}}, SO_FLAG_DEFAULT_PLACEMENT);
    RECTL extra[2] = {c.extra, {0, 0, 0, 0}};
    POINTL org{0, 0};
    EXPECT_TRUE(job.sent(c.name, [&] {
      return DrvTextOut(job.so(), &s.s, arial.get(), c.clip, extra, &c.opaque, c.fore ? c.fore : black, black, &org,
                        0x0D0D);
    })) << c.name;
  }
  const WhiteTextOverlay* overlay = pdev->out.overlay;
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(overlay->data), overlay->used),
            kArialCommand + "\x1b*p100x1550YA");
  // The underline the complex clip cuts: drawn into the band inside the
  // first hole only (row 1447: pixels 104..111 black, 160..167 white).
  SURFOBJ* so = job.so();
  const auto* row = static_cast<const BYTE*>(so->pvScan0) + 1447 * so->lDelta;
  EXPECT_EQ(row[13], 0x00);
  EXPECT_EQ(row[20], 0xFF);
  job.finish();
  for (const Call& c : calls) EXPECT_EQ(job.output(c.name), c.want) << c.name;
  kl_engine_delete_clip(windowClip);
  kl_engine_delete_clip(complex);
  kl_engine_delete_brush(black);
}

// What the overlay selected went with its bytes: emptying it forgets
// its fonts and cursor, but not the stream's.
TEST(TextOut, EmptyingTheOverlayForgetsWhatItSelected) {
  TextJob job;
  DriverPdev* pdev = job.pdev();
  ASSERT_NE(pdev, nullptr);
  ASSERT_NE(pdev->out.overlay, nullptr);
  pdev->text.overlaySelection = SoftFontSelection{16385, 10050};
  pdev->text.overlayFont = DeviceFontSelection{7, FALSE, TRUE};
  pdev->text.overlayX = pdev->text.overlayY = 100;
  pdev->text.mainSelection = SoftFontSelection{16386, 10050};
  overlay_reset(pdev, false);
  EXPECT_EQ(pdev->text.overlaySelection.fontId, -1);
  EXPECT_EQ(pdev->text.overlaySelection.height, 0u);
  EXPECT_FALSE(pdev->text.overlayFont.known);
  EXPECT_EQ(pdev->text.overlayX, -1);
  EXPECT_EQ(pdev->text.overlayY, -1);
  EXPECT_EQ(pdev->text.mainSelection.fontId, 16386);
}

TEST(TextOut, RefusesBadArgumentsAndStopsAfterAFailedWrite) {
  TextJob job;
  ASSERT_NE(job.pdev(), nullptr);
  DeviceFont arial(kArialFace, kArial12, 7), stray(99, kArial12, 9);
  HandString s(codes("A"), {{100, 200}}, SO_FLAG_DEFAULT_PLACEMENT);
  BRUSHOBJ fore = solid(0);
  POINTL org{};
  SetLastError(0xDEADBEEF);
  EXPECT_FALSE(DrvTextOut(job.so(), nullptr, arial.get(), nullptr, nullptr, nullptr, &fore, &fore, &org, 0x0D0D));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(0xDEADBEEF);
  EXPECT_FALSE(DrvTextOut(job.so(), &s.s, nullptr, nullptr, nullptr, nullptr, &fore, &fore, &org, 0x0D0D));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(0xDEADBEEF);
  EXPECT_FALSE(text_out(job, &s.s, stray.get())) << "face 99 of 10";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SURFOBJ foreign{};
  SetLastError(0xDEADBEEF);
  EXPECT_FALSE(DrvTextOut(&foreign, &s.s, arial.get(), nullptr, nullptr, nullptr, &fore, &fore, &org, 0x0D0D));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  job.pdev()->jobFlags |= JOB_WRITE_ERROR;
  EXPECT_FALSE(text_out(job, &s.s, arial.get()));
  job.pdev()->jobFlags &= ~JOB_WRITE_ERROR;
}

class TrueTypeText : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!arial_.font() || kl_font_face_info(arial_.font()).family != u"Liberation Sans")
      GTEST_SKIP() << "Liberation Sans is not installed (scripts/install-deps.sh)";
  }
  TrueTypeFont arial_{u"Arial", 100};
};

std::string be16(unsigned v) { return {static_cast<char>(v >> 8 & 0xFF), static_cast<char>(v & 0xFF)}; }

std::size_t occurrences(const std::string& s, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

// The format 20 bitmap header of a font (printers without 0x2 in their
// capabilities). Fields are scaled by the length s of the font's transform
// of (4096, 0) in 28.4: ((v * s >> 12) + 8) >> 4; P is whole points.
std::string bitmap_header(const IFIMETRICS& ifi, long s, unsigned points, const std::string& face) {
  const auto scaled = [s](long v) { return static_cast<unsigned>(((v * s >> 12) + 8) >> 4); };
  std::string name = face.substr(0, 15);
  name.resize(16, '\0');
  return be16(68) + std::string("\x14\x02\0\0", 4) + be16(scaled(ifi.fwdWinAscender)) +
         be16(scaled(ifi.fwdMaxCharInc)) + be16(scaled(ifi.fwdXHeight) + 2) + std::string("\0\x01", 2) + be16(309) +
         be16(scaled(ifi.fwdAveCharWidth) * 4) + be16(points * 4) + be16(points * 3) + std::string(3, '\0') + "\xfe" +
         std::string(12, '\0') + be16(ifi.chLastChar) + std::string(8, '\0') + name + be16(600) + be16(600);
}

LONG bitmap_advance(FONTOBJ* font, HGLYPH hg) {
  PVOID data = nullptr;
  if (FONTOBJ_cGetGlyphs(font, FO_GLYPHBITS, 1, &hg, &data) != 1 || !data) return -1;
  return static_cast<const GLYPHDATA*>(data)->fxD >> 4;
}

// A TrueType "Arial" the model has as a resident font prints in it, its
// text turned into 1252 codes. A string with a character 1252 lacks is
// printed in a bitmap soft font (outlines are not asked for). In raster
// graphics mode its glyph handles, glyph indices with the first below 32,
// put the font in blocks of 224, each glyph under its handle modulo 224
// plus 32.
TEST_F(TrueTypeText, SubstitutionPrintsInTheResidentFont) {
  TextJob job([](DriverDevmode& s) { s.priv.gmode = 0; });
  ASSERT_NE(job.pdev(), nullptr);
  struct Call {
    const char* name;
    std::u16string text;
    LONG y;
    std::string want;
  } calls[] = {
      {"ascii", u"Hi", 200, kArialCommand + "\x1b*p100x200YHi"},
      {"upper half", u"caf\u00e9 \u2019\u2122", 300, "\x1b*p100x300Ycaf\xe9 \x92\x99"},
      {"control", u"A\u001b", 400, "\x1b*p100x400Y\x1b&p2XA\x1b"},
      {"euro", u"5 \u20ac", 500, ""},
  };
  EngineString euro(arial_, calls[3].text, POINTL{100, 500});
  ASSERT_NE(euro.get(), nullptr);
  for (Call& c : calls) {
    EngineString s(arial_, c.text, POINTL{100, c.y});
    ASSERT_NE(s.get(), nullptr);
    STROBJ* str = c.y == 500 ? euro.get() : s.get();
    EXPECT_TRUE(job.sent(c.name, [&] { return text_out(job, str, arial_.get()); })) << c.name;
  }
  // Nothing was drawn into the band.
  SURFOBJ* so = job.so();
  bool ink = false;
  for (LONG y = 420; y < 520 && !ink; ++y) {
    const auto* row = static_cast<const BYTE*>(so->pvScan0) + y * so->lDelta;
    for (LONG x = 12; x < 40 && !ink; ++x) ink = row[x] != 0xFF;
  }
  EXPECT_FALSE(ink);
  job.finish();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(job.output(calls[i].name), calls[i].want) << calls[i].name;

  // The euro string: the parts of one block each; the parts after the
  // first are made ready first, then the first, so its font is left
  // selected. A font per block, IDs from 16385 in the order they are
  // made, each sent with its header before its glyphs.
  const GLYPHPOS* g = euro.get()->pgp;
  ASSERT_NE(g, nullptr);
  ASSERT_LT(g[0].hg, 32u) << "glyph indices: block mode";
  const std::string got = job.output("euro");

  // The font is 100 pixels to an em of 2048 units: s = 4096 * 16 * 100 / 2048.
  const std::string header = bitmap_header(*FONTOBJ_pifi(arial_.get()), 3200, 12, "Arial");
  std::vector<std::pair<int, int>> parts;
  for (int i = 0; i < 3;) {
    int j = i + 1;
    while (j < 3 && g[j].hg / 224 == g[i].hg / 224) ++j;
    parts.emplace_back(i, j);
    i = j;
  }
  std::vector<HGLYPH> made;
  for (std::size_t p = 1; p <= parts.size(); ++p) {
    const HGLYPH block = g[parts[p % parts.size()].first].hg / 224;
    if (std::find(made.begin(), made.end(), block) == made.end()) made.push_back(block);
  }
  EXPECT_EQ(occurrences(got, "\x1b)s68W"), made.size());
  for (std::size_t b = 0; b < made.size(); ++b) {
    const std::string id = std::to_string(16385 + b);
    EXPECT_NE(got.find("\x1b*c" + id + "D\x1b)s68W" + header), std::string::npos) << id;
  }
  // Then the codes part by part, a part's font selected where it is not
  // the selected one; one move for the string, and a move for a later
  // part only where the printer's advances (the glyphs' own) did not
  // bring it.
  std::string text = "\x1b*p100x500Y";
  HGLYPH selected = g[0].hg / 224;
  LONG x = 100;
  for (const auto& [i, j] : parts) {
    const HGLYPH block = g[i].hg / 224;
    if (block != selected) {
      const std::string id = std::to_string(16385 + (std::find(made.begin(), made.end(), block) - made.begin()));
      text += "\x1b(0" + id + "X\x1b*c" + id + "D";
      selected = block;
    }
    if (x != g[i].ptl.x) text += "\x1b*p" + std::to_string(g[i].ptl.x) + "X";
    x = g[i].ptl.x;
    for (int k = i; k < j; ++k) {
      text += static_cast<char>(g[k].hg % 224 + 32);
      x += bitmap_advance(arial_.get(), g[k].hg);
    }
  }
  ASSERT_GE(got.size(), text.size());
  EXPECT_EQ(got.substr(got.size() - text.size()), text);
}

// Outline soft fonts (0x8000) for a glyph-index string across two blocks:
// the downloads of the whole string first, then each part's font selected
// before its codes. The printer advances by the font's hmtx widths over
// its em at the selected height: 'A' and 'B' are 1366 of 2048 units, at
// 12 points (an em of 100 pixels) 1366 * 100 / 2048 = 66.7, so 67; the
// glyphs placed 67 apart need no move.
TEST_F(TrueTypeText, OutlineSoftFontGoesOutPartByPart) {
  TextJob job([](DriverDevmode& s) { s.priv.privFlags |= PRIV_TT_OUTLINE; });
  ASSERT_NE(job.pdev(), nullptr);
  EngineString ab(arial_, u"AB", POINTL{0, 0});
  ASSERT_NE(ab.get(), nullptr);
  const HGLYPH a = ab.get()->pgp[0].hg, b = ab.get()->pgp[1].hg;
  ASSERT_LT(b, 224u - 32u);
  HandString s({a, b, 300}, {{100, 500}, {167, 500}, {234, 500}}, SO_GLYPHINDEX_TEXTOUT);
  EXPECT_TRUE(job.sent("parts", [&] { return text_out(job, &s.s, arial_.get()); }));
  // Printed again: everything is in the printer, only selections and text.
  EXPECT_TRUE(job.sent("again", [&] { return text_out(job, &s.s, arial_.get()); }));
  job.finish();
  // The second part (glyph 300, block 224) is made first: 16385; then
  // the first (block 0): 16386, left selected for the first codes.
  const std::string got = job.output("parts");
  EXPECT_EQ(occurrences(got, "\x1b)s"), 2u);
  EXPECT_EQ(got.find("\x1b*c16385D\x1b)s"), 0u);
  EXPECT_LT(got.find("\x1b*c108E"), got.find("\x1b*c16386D\x1b)s"));
  EXPECT_EQ(occurrences(got, "\x1b(s12.00V"), 1u);
  const std::string codes = std::string(1, static_cast<char>(a + 32)) + static_cast<char>(b + 32);
  const std::string tail = "\x1b(016386X\x1b*c16386D\x1b*p100x500Y" + codes + "\x1b(016385X\x1b*c16385D" +
                           static_cast<char>(300 - 224 + 32);
  ASSERT_GE(got.size(), tail.size());
  EXPECT_EQ(got.substr(got.size() - tail.size()), tail);
  // The row is known after a call, the column not.
  EXPECT_EQ(job.output("again"), "\x1b(016386X\x1b*c16386D\x1b*p100X" + codes + "\x1b(016385X\x1b*c16385D" +
                                     static_cast<char>(300 - 224 + 32));
}

TEST_F(TrueTypeText, RoutesByFontSettingsAndString) {
  TextJob job;
  DriverPdev* pdev = job.pdev();
  ASSERT_NE(pdev, nullptr);
  TrueTypeFont turned(u"Arial", 100, 900), other(u"DejaVu Sans", 100);
  ASSERT_NE(turned.get(), nullptr);
  ASSERT_NE(other.get(), nullptr);
  EngineString ascii(arial_, u"Hello", POINTL{100, 200}), euro(arial_, u"\u20ac", POINTL{100, 200});
  EngineString indices(arial_, u"\u0024\u0025", POINTL{100, 200}, true);
  EngineString turnedText(turned, u"Hello", POINTL{100, 200}), otherText(other, u"Hello", POINTL{100, 200});
  DeviceFont brougham(kBroughamFace, 0.01f, 3);
  HandString deviceText(codes("A"), {{100, 200}}, SO_FLAG_DEFAULT_PLACEMENT);
  constexpr DWORD kFonts = PRIV_USE_DEVICE_FONTS, kOutline = PRIV_TT_OUTLINE, kBitmap = PRIV_TT_BITMAP;
  const DWORD base = pdev->settings.priv.privFlags & ~(kFonts | kOutline | kBitmap);
  struct Case {
    const char* name;
    FONTOBJ* font;
    STROBJ* text;
    DWORD flags;
    short dpi;
    TextWay way;
    ULONG face;
    BOOL outline;
  } cases[] = {
      {"substituted", arial_.get(), ascii.get(), kFonts, 600, TextWay::Substitution, kArialFace, FALSE},
      {"euro: bitmaps", arial_.get(), euro.get(), kFonts, 600, TextWay::SoftFont, 0, FALSE},
      {"euro: bitmaps at any resolution", arial_.get(), euro.get(), kFonts, 150, TextWay::SoftFont, 0, FALSE},
      {"euro: outlines", arial_.get(), euro.get(), kFonts | kOutline, 600, TextWay::SoftFont, 0, TRUE},
      {"turned, outlines", turned.get(), turnedText.get(), kFonts | kOutline, 600, TextWay::Graphics, 0, TRUE},
      {"turned, bitmaps", turned.get(), turnedText.get(), kFonts | kBitmap, 600, TextWay::SoftFont, 0, FALSE},
      {"not in the table", other.get(), otherText.get(), kFonts, 600, TextWay::Graphics, 0, FALSE},
      {"glyph indices", arial_.get(), indices.get(), kFonts, 600, TextWay::Graphics, 0, FALSE},
      {"no device fonts", arial_.get(), ascii.get(), kOutline, 600, TextWay::SoftFont, 0, TRUE},
      {"bitmaps at 300", arial_.get(), ascii.get(), kBitmap, 300, TextWay::SoftFont, 0, FALSE},
      {"bitmaps at 150", arial_.get(), ascii.get(), kBitmap, 150, TextWay::Graphics, 0, FALSE},
      {"nothing asked", arial_.get(), ascii.get(), 0, 600, TextWay::Graphics, 0, FALSE},
      {"device face", brougham.get(), &deviceText.s, 0, 600, TextWay::DeviceFace, kBroughamFace, FALSE},
  };
  for (const Case& c : cases) {
    pdev->settings.priv.privFlags = base | c.flags;
    pdev->settings.dm.dmPrintQuality = c.dpi;
    TextRoute route{};
    ASSERT_TRUE(route_text(pdev, c.font, c.text, &route)) << c.name;
    EXPECT_EQ(route.way, c.way) << c.name;
    if (c.way == TextWay::Substitution || c.way == TextWay::DeviceFace) {
      EXPECT_EQ(route.face, c.face) << c.name;
    }
    if (c.way == TextWay::SoftFont) {
      EXPECT_EQ(route.outline, c.outline) << c.name;
    }
  }
  // The landscape swap moves the band off the printer's coordinates.
  pdev->settings.priv.privFlags = base | kFonts;
  pdev->settings.dm.dmPrintQuality = 600;
  pdev->landscapeSwap = 1;
  TextRoute route{};
  ASSERT_TRUE(route_text(pdev, arial_.get(), ascii.get(), &route));
  EXPECT_EQ(route.way, TextWay::Graphics);
  pdev->landscapeSwap = 0;
}

}  // namespace
