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

#include <cstring>
#include <string>
#include <vector>

#include "engine/font_realize.h"
#include "entry/ddi.h"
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

// The opaque rectangle is drawn into the band before the glyphs; only the
// text goes to the stream.
TEST(TextOut, OpaqueRectangleIsDrawnIntoTheBand) {
  TextJob job;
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

// A TrueType "Arial" the model has as a resident font prints in it, its
// text turned into 1252 codes; a string with a character 1252 lacks goes
// the soft-font way, which draws it as graphics until fonts are downloaded.
TEST_F(TrueTypeText, SubstitutionPrintsInTheResidentFont) {
  TextJob job;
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
  for (Call& c : calls) {
    EngineString s(arial_, c.text, POINTL{100, c.y});
    ASSERT_NE(s.get(), nullptr);
    EXPECT_TRUE(job.sent(c.name, [&] { return text_out(job, s.get(), arial_.get()); })) << c.name;
  }
  // The euro string was drawn into the band.
  SURFOBJ* so = job.so();
  bool ink = false;
  for (LONG y = 420; y < 520 && !ink; ++y) {
    const auto* row = static_cast<const BYTE*>(so->pvScan0) + y * so->lDelta;
    for (LONG x = 12; x < 40 && !ink; ++x) ink = row[x] != 0xFF;
  }
  EXPECT_TRUE(ink);
  job.finish();
  for (const Call& c : calls) EXPECT_EQ(job.output(c.name), c.want) << c.name;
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
