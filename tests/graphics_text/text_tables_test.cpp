// The text path's tables and small rules, against values worked by hand:
// the Windows-1252 test, the substitution table (each resident name a
// font the driver has metrics for), the selection command's placeholders
// and escapes, the quarter-point rounding, resident advances and the ROP
// of a text mix.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/model/resident_fonts.h"
#include "text/code_page.h"
#include "text/font_selection.h"
#include "text/substitution_table.h"
#include "text/text_advance.h"
#include "text/text_rectangles.h"

namespace {

TEST(CodePage, UnicodeCharactersHaveTheir1252Codes) {
  struct Case {
    WCHAR c;
    bool has;
    BYTE code;
  } cases[] = {
      {u'A', true, 'A'},     {0x00E9, true, 0xE9},  {0x00A0, true, 0xA0},  {0x0080, true, 128},
      {0x0081, true, 129},   {0x009D, true, 157},   {0x0085, false, 0},    {0x009F, false, 0},
      {0x2019, true, 146},   {0x2122, true, 153},   {0x0152, true, 140},   {0x0178, true, 159},
      {0x20AC, false, 0},    {0x0100, false, 0},    {0x2026, true, 133},   {0xFFFF, false, 0},
  };
  for (const Case& c : cases) {
    BYTE code = 0;
    EXPECT_EQ(cp1252_code(c.c, &code), c.has) << std::hex << int(c.c);
    if (c.has) {
      EXPECT_EQ(code, c.code) << std::hex << int(c.c);
    }
  }
}

TEST(CodePage, AStringPassesWhenEveryCharacterHasACode) {
  struct Case {
    std::u16string text;
    FLONG accel;
    bool passes;
  } cases[] = {
      {u"Hello, world", 0, true},
      {u"caf\u00e9 \u201cquoted\u201d \u2013 \u2122", 0, true},
      {u"price \u20ac5", 0, false},          // the euro sign is not in the table
      {u"A\u0085", 0, false},                // a C1 control without a 1252 code
      {u"Hello", SO_GLYPHINDEX_TEXTOUT, false},
  };
  for (const Case& c : cases) {
    std::u16string text = c.text;
    STROBJ s{};
    s.cGlyphs = static_cast<ULONG>(text.size());
    s.flAccel = c.accel;
    s.pwszOrg = reinterpret_cast<LPWSTR>(text.data());
    EXPECT_EQ(passes_code_page(&s), c.passes) << std::string(c.text.begin(), c.text.end());
  }
  STROBJ none{};
  none.cGlyphs = 1;
  EXPECT_FALSE(passes_code_page(&none)) << "no text: not substituted";
}

TEST(SubstitutionTable, NamesResidentFontsTheDriverHasMetricsFor) {
  for (const FaceSubstitution& s : kFaceSubstitutions)
    EXPECT_NE(resident_font_number(s.residentFont), 0) << s.trueTypeFace << " -> " << s.residentFont;
  struct Case {
    const char* face;
    const char* resident;
  } cases[] = {
      {"Arial", "Arial"},
      {"ARIAL BOLD", "Arial-Bold"},
      {"courier new", "Brougham"},
      {"Courier New Bold Italic", "Brougham-BoldItalic"},
      {"Helsinki BoldOblique", "Arial-BoldItalic"},
      {"Antique Olive Italic", "Antique-Oakland-italic"},
      {"MS Sans Serif", "Utah"},
      {"Times New Roman", "Times-New-Roman"},
      {"Arial Black", nullptr},
      {"Arial ", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    const char* got = substitute_for(c.face);
    if (!c.resident) {
      EXPECT_EQ(got, nullptr) << c.face;
    } else {
      ASSERT_NE(got, nullptr) << c.face;
      EXPECT_STREQ(got, c.resident) << c.face;
    }
  }
}

TEST(FontSelection, PointSizesRoundToTheNearestQuarterPoint) {
  struct Case {
    ULONG size248;
    LONG hundredths;
  } cases[] = {
      {12 * 256, 1200},
      {12 * 256 + 128, 1250},   // 12.5
      {10 * 256 + 31, 1000},    // 10.12: 12 over a quarter rounds down
      {10 * 256 + 33, 1025},    // 10.13: 13 over rounds up
      {10 * 256 + 62, 1025},    // 10.24
      {10 * 256 + 255, 1100},   // 10.99
      {0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(point_size_hundredths(c.size248), c.hundredths) << c.size248;
}

TEST(FontSelection, PlaceholdersAreFilledAndEscapesPutInFront) {
  struct Case {
    const char* text;
    LONG height, pitch;
    std::string want;
  } cases[] = {
      {"(8U(s1p#Heightv0s0b16602T", 1200, 0, "\x1b(8U\x1b(s1p12.00v0s0b16602T"},
      {"(8U(s1p#Heightv0s0b16602T", 1250, 0, "\x1b(8U\x1b(s1p12.50v0s0b16602T"},
      {"(8U(s0p#Pitchh#Heightv0s0b4099T", 1000, 1200, "\x1b(8U\x1b(s0p12.00h10.00v0s0b4099T"},
      {"(s0p#Pitchh0s", 0, 1667, "\x1b(s0p16.67h0s"},
      // Without a placeholder the command goes as it is.
      {"(8U(s0p12h10v0s0b3T", 1000, 1000, "\x1b(8U\x1b(s0p12h10v0s0b3T"},
      // A command that carries its own escapes keeps them and gets none.
      {"\x1b(8U\x1b(s1p#Heightv", 900, 0, "\x1b(8U\x1b(s1p9.00v"},
      // '#' at the end: the number, nothing after it.
      {"(s#", 0, 1000, "\x1b(s10.00"},
      {"&k2S", 0, 0, "\x1b&k2S"},
  };
  for (const Case& c : cases) {
    char out[128];
    const int n = selection_command(c.text, c.height, c.pitch, out, sizeof out);
    ASSERT_GE(n, 0) << c.text;
    EXPECT_EQ(std::string(out, static_cast<std::size_t>(n)), c.want) << c.text;
  }
  char small[8];
  EXPECT_EQ(selection_command("(8U(s1p#Heightv0s0b16602T", 1200, 0, small, sizeof small), -1);
}

// A face record of the fields the advances read.
struct Face {
  explicit Face(BYTE pitch, LONG em = 2048, BYTE charset = 0) {
    ifi.fwdUnitsPerEm = static_cast<FWORD>(em);
    ifi.jWinPitchAndFamily = pitch;
    ifi.jWinCharSet = charset;
    ifi.chFirstChar = 32;
    ifi.chLastChar = 200;
    ifi.chDefaultChar = 'x';
  }
  IFIMETRICS ifi{};
  WORD widths[256]{};
};

TEST(ResidentAdvance, WidthsScaleToThePrintersEmAndRoundHalfUp) {
  EXPECT_EQ(em_pixels(1200, 600), 100);
  EXPECT_EQ(em_pixels(1000, 300), 42);  // 41.67
  EXPECT_EQ(em_pixels(1025, 600), 85);  // 85.42

  Face variable(0x22);
  variable.widths['A'] = 1366;  // 66.70 pixels
  variable.widths['B'] = 1034;  // 50.49
  variable.widths['C'] = 1035;  // 50.54
  variable.widths[' '] = 569;
  variable.widths['x'] = 1024;
  variable.widths[150] = 1;  // in a charset-0 face, replaced by its fixed width
  Face fixed(0x31);
  fixed.widths[10] = 1229;  // fixed pitch: a code below chFirstChar keeps its own
  fixed.widths[151] = 1229;
  struct Case {
    const Face* face;
    BYTE code;
    LONG advance;
  } cases[] = {
      {&variable, 'A', 67},
      {&variable, 'B', 50},
      {&variable, 'C', 51},
      {&variable, 10, 50},    // below chFirstChar: the default character's 1024
      {&variable, 220, 50},   // above chLastChar
      {&variable, 160, 28},   // no width: the space's 569 (27.78)
      {&variable, 130, 28},
      {&variable, 147, 52},   // 4554 over 8782: 51.86
      {&variable, 149, 50},   // 4391 over 8782: 50.00
      {&variable, 150, 50},
      {&variable, 151, 89},   // 7806 over 8782: 88.89
      {&fixed, 10, 60},
      {&fixed, 151, 60},      // fixed pitch: no exceptions
  };
  for (const Case& c : cases) {
    const ResidentWidths w{c.face->widths, &c.face->ifi, 100};
    EXPECT_EQ(resident_advance(w, c.code), c.advance) << int(c.code);
  }
  Face symbol(0x22, 2048, 2);
  symbol.widths[147] = 2048;
  EXPECT_EQ(resident_advance(ResidentWidths{symbol.widths, &symbol.ifi, 100}, 147), 100)
      << "a symbol face keeps its own width for 147";
}

TEST(TextRectangles, MixesMapToRop3sForegroundLow) {
  struct Case {
    MIX mix;
    ROP4 rop;
  } cases[] = {
      {0x0D0D, 0xF0F0},  // R2_COPYPEN both
      {0x0D01, 0xF000},  // black foreground
      {0x1010, 0xFFFF},  // R2_WHITE is 16, taken modulo 16
      {0x0B06, 0xAA55},  // R2_NOP background, R2_NOT foreground
      {0x0807, 0x5F5A},
  };
  for (const Case& c : cases) EXPECT_EQ(text_rop4(c.mix), c.rop) << std::hex << c.mix;
}

}  // namespace
