// Block mode decided from a string's first run, in raster and in HP-GL/2
// graphics mode, and which fonts become outline soft fonts.
#include <gtest/gtest.h>

#include <vector>

#include "pdev/driver_pdev.h"
#include "soft_font_fixture.h"
#include "softfont/soft_font.h"

namespace {

struct Case {
  const char* what;
  WORD gmode;
  FLONG accel;
  std::vector<HGLYPH> handles;
  std::u16string text;
  bool on;
};

TEST(BlockMode, DecidedFromTheFirstRun) {
  const Case cases[] = {
      {"glyph indices", 0, SO_GLYPHINDEX_TEXTOUT, {65, 66}, u"AB", true},
      {"handles are the characters", 0, 0, {65, 66}, u"AB", false},
      {"first handle below 32", 0, 0, {20, 66}, u"AB", true},
      {"first handle beyond a byte", 0, 0, {300, 66}, u"AB", true},
      {"first matches, later beyond a byte", 0, 0, {65, 300}, u"AB", false},
      {"a character beyond a byte", 0, 0, {40, 66}, u"A\u20ac", true},
      {"handle differs from an ASCII character", 0, 0, {66, 67}, u"AB", true},
      {"1252 code under its own value", 0, 0, {149, 65}, u"\u0095A", false},
      {"C1 character under another handle", 0, 0, {134, 65}, u"\u0085A", true},
      {"HP-GL/2: handles are the characters", 1, 0, {65, 66}, u"AB", false},
      {"HP-GL/2: first handle differs", 1, 0, {36, 37}, u"AB", true},
      {"HP-GL/2: first handle a 1252 Unicode value", 1, 0, {8226, 65}, u"\u2022A", false},
      {"HP-GL/2: first handle beyond a byte", 1, 0, {300, 65}, u"xA", true},
      {"HP-GL/2: later handle beyond, first small", 1, 0, {65, 300}, u"AB", false},
      {"HP-GL/2: a character beyond a byte first", 1, 0, {65, 66}, u"A\u20ac", true},
  };
  for (const Case& c : cases) {
    DriverPdev pdev{};
    pdev.settings.priv.gmode = c.gmode;
    pdev.text.blockMode = !c.on;
    std::u16string text = c.text;
    STROBJ str{};
    str.flAccel = c.accel;
    str.pwszOrg = text.data();
    std::vector<GLYPHPOS> run;
    for (HGLYPH h : c.handles) run.push_back({h, nullptr, {0, 0}});
    soft_font_decide_block_mode(&pdev, &str, run.data(), static_cast<ULONG>(run.size()));
    EXPECT_EQ(pdev.text.blockMode != FALSE, c.on) << c.what;
    EXPECT_EQ(soft_font_block_base(&pdev, 500), c.on ? 448 : 0xFFFF) << c.what;
  }
}

TEST(BlockMode, OutlinesOnlyWhenAskedForTrueType) {
  SoftFontDc dc;
  FONTOBJ* font = dc.font(100);
  ASSERT_NE(font, nullptr);
  EXPECT_TRUE(soft_font_outline_wanted(dc.pdev(), font));
  dc.pdev()->settings.priv.privFlags = PRIV_TT_BITMAP;
  EXPECT_FALSE(soft_font_outline_wanted(dc.pdev(), font));
  dc.pdev()->settings.priv.privFlags = PRIV_TT_OUTLINE;
  const FLONG type = font->flFontType;
  font->flFontType &= ~FO_TYPE_TRUETYPE;
  EXPECT_FALSE(soft_font_outline_wanted(dc.pdev(), font));
  font->flFontType = type;
  dc.finish();
}

// The width the text path advances by: in block mode the handle is the
// glyph; in direct mode the code goes through the cmap (A is code 65,
// glyph 2, 600 wide; B glyph 3, 1200; U+2022 is code 149, C, 500), as the
// glyph was downloaded. A code the cmap lacks has none.
TEST(BlockMode, OutlineWidthsOfTheDownloadedGlyph) {
  SoftFontDc dc;
  FONTOBJ* font = dc.font(100);
  ASSERT_NE(font, nullptr);
  const struct {
    BOOL block;
    HGLYPH handle;
    int code;
    BOOL found;
    WORD width;
  } cases[] = {
      {TRUE, 2, 34, TRUE, 600},   {TRUE, 3, 35, TRUE, 1200},  {TRUE, 1, 33, TRUE, 250},
      {FALSE, 65, 65, TRUE, 600}, {FALSE, 66, 66, TRUE, 1200}, {FALSE, 149, 149, TRUE, 500},
      {FALSE, 90, 90, FALSE, 0},
  };
  for (const auto& c : cases) {
    dc.pdev()->text.blockMode = c.block;
    WORD width = 0, em = 0;
    EXPECT_EQ(soft_font_outline_width(dc.pdev(), font, c.handle, c.code, &width, &em), c.found) << c.code;
    if (c.found) {
      EXPECT_EQ(width, c.width) << c.code;
      EXPECT_EQ(em, 1000) << c.code;
    }
  }
  dc.finish();
}

}  // namespace
