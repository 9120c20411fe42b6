// The soft-font TrueType reader on the tiny font and on damaged copies of
// it: every table, glyph and loca entry is checked against the file.
#include <gtest/gtest.h>

#include "softfont/truetype_file.h"
#include "tiny_font.h"

namespace {

bool open(const FontBytes& b, TrueTypeFile* f) { return tt_open(b.data(), static_cast<ULONG>(b.size()), f); }

// Where a table's directory entry is, for damaging it.
std::size_t entry_of(const FontBytes& b, const char* tag) {
  const std::size_t n = static_cast<std::size_t>(b[4] << 8 | b[5]);
  for (std::size_t i = 0; i < n; ++i)
    if (std::equal(tag, tag + 4, b.begin() + static_cast<long>(12 + 16 * i))) return 12 + 16 * i;
  return 0;
}

TEST(TrueTypeReader, ReadsTheTinyFont) {
  const FontBytes b = tiny_font();
  TrueTypeFile f{};
  ASSERT_TRUE(open(b, &f));
  EXPECT_TRUE(f.haveHead);
  EXPECT_EQ(f.unitsPerEm, 1000);
  EXPECT_EQ(f.xMax - f.xMin, 1000);
  EXPECT_EQ(f.yMax - f.yMin, 700);
  EXPECT_EQ(f.numGlyphs, 5);
  EXPECT_EQ(f.numberOfHMetrics, 5);
  EXPECT_EQ(tt_advance_width(f, 2), 600);
  EXPECT_EQ(tt_advance_width(f, 7), 1200);  // beyond the metrics: advanceWidthMax

  // Glyph lengths from loca: two empty, the rectangles 34 bytes and the
  // composite 26, each padded to 4.
  const DWORD lengths[] = {0, 0, 36, 28, 36};
  for (DWORD g = 0; g < 5; ++g) {
    DWORD offset = 0, length = 99;
    ASSERT_TRUE(tt_glyph_location(f, g, &offset, &length)) << g;
    EXPECT_EQ(length, lengths[g]) << g;
  }
  DWORD offset = 0, length = 0;
  EXPECT_FALSE(tt_glyph_location(f, 5, &offset, &length));
  EXPECT_FALSE(tt_glyph_location(f, 0xFFFFFFFF, &offset, &length));

  ASSERT_TRUE(tt_glyph_location(f, 3, &offset, &length));
  WORD parts[4];
  ASSERT_EQ(tt_components(b.data() + offset, length, parts, 4), 2);
  EXPECT_EQ(parts[0], 2);
  EXPECT_EQ(parts[1], 4);
  EXPECT_EQ(tt_components(b.data() + offset, 25, parts, 4), -1);  // cut short of its 26 bytes
  EXPECT_EQ(tt_components(b.data() + offset, length, parts, 1), -1);      // more than room
}

// Codes as a downloaded text font uses them: the glyphIdArray entries of
// A-C take idDelta too (1 + 1 = glyph 2 for A), code 149 is U+2022, code
// 127 has no glyph, unmapped codes none.
TEST(TrueTypeReader, MapsCodesThroughFormat4WithDelta) {
  const FontBytes b = tiny_font();
  TrueTypeFile f{};
  ASSERT_TRUE(open(b, &f));
  const struct {
    DWORD code;
    bool found;
    DWORD glyph;
  } cases[] = {{' ', true, 1}, {'A', true, 2}, {'B', true, 3}, {'C', true, 4}, {149, true, 4},
               {'D', false, 0}, {127, false, 0}, {0, false, 0}, {256, false, 0}};
  for (const auto& c : cases) {
    DWORD g = 0;
    EXPECT_EQ(tt_glyph_for_code(f, c.code, &g), c.found) << c.code;
    if (c.found) {
      EXPECT_EQ(g, c.glyph) << c.code;
    }
  }
}

// A symbol font (its first segment starts at U+F020) is addressed by code
// plus its high byte.
TEST(TrueTypeReader, SymbolFontCodesMoveToItsRange) {
  FontTables t = tiny_font_tables();
  FontBytes& cmap = t["cmap"];
  // First segment 0x20..0x20 becomes 0xF020..0xF020 with the same glyph.
  const std::size_t sub = 12, ends = sub + 14, starts = ends + 4 * 2 + 2, deltas = starts + 4 * 2;
  put_u16(cmap, ends, 0xF020);
  put_u16(cmap, starts, 0xF020);
  put_u16(cmap, deltas, static_cast<std::uint16_t>(1 - 0xF020));
  // The other segments must stay above it in order: move them past.
  put_u16(cmap, ends + 2, 0xF043);
  put_u16(cmap, starts + 2, 0xF041);
  put_u16(cmap, ends + 4, 0xF0FF);
  put_u16(cmap, starts + 4, 0xF0FF);
  const FontBytes b = build_sfnt(t);
  TrueTypeFile f{};
  ASSERT_TRUE(open(b, &f));
  DWORD g = 0;
  EXPECT_TRUE(tt_glyph_for_code(f, ' ', &g));
  EXPECT_EQ(g, 1u);
  EXPECT_TRUE(tt_glyph_for_code(f, 'B', &g));
  EXPECT_EQ(g, 3u);
  EXPECT_FALSE(tt_glyph_for_code(f, 149, &g));  // no 1252 mapping for symbol fonts
}

TEST(TrueTypeReader, RefusesFilesThatAreNotTrueTypeOrDoNotHoldTogether) {
  const FontBytes good = tiny_font();
  TrueTypeFile f{};
  struct Case {
    const char* what;
    FontBytes bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"CFF outlines", build_sfnt(tiny_font_tables(), 0x4F54544F)});
  FontBytes ttc = good;
  ttc[0] = 't', ttc[1] = 't', ttc[2] = 'c', ttc[3] = 'f';
  cases.push_back({"collection", ttc});
  cases.push_back({"short", FontBytes(good.begin(), good.begin() + 11)});
  cases.push_back({"directory past the end", FontBytes(good.begin(), good.begin() + 40)});
  FontBytes junk = good;
  junk[0] = 0x12;
  cases.push_back({"unknown version", junk});
  for (const Case& c : cases) EXPECT_FALSE(open(c.bytes, &f)) << c.what;
  EXPECT_FALSE(tt_open(nullptr, 100, &f));
}

TEST(TrueTypeReader, TablesOutsideTheFileAreNotRead) {
  const FontBytes good = tiny_font();
  auto glyph_found = [](const TrueTypeFile& f) {
    DWORD offset = 0, length = 0;
    return tt_glyph_location(f, 2, &offset, &length);
  };
  auto code_found = [](const TrueTypeFile& f) {
    DWORD g = 0;
    return tt_glyph_for_code(f, 'A', &g);
  };
  auto advance_known = [](const TrueTypeFile& f) { return tt_advance_width(f, 2) != 0; };
  struct Case {
    const char* what;
    const char* tag;
    std::size_t field;  // 8: offset, 12: length
    std::uint32_t value;
    bool (*still_works)(const TrueTypeFile&);
  } cases[] = {
      {"glyf past the end", "glyf", 12, 0x7FFFFFF0, glyph_found},
      {"glyf offset wraps", "glyf", 8, 0xFFFFFFF0, glyph_found},
      {"loca too short", "loca", 12, 4, glyph_found},
      {"head too short", "head", 12, 20, glyph_found},
      {"cmap past the end", "cmap", 8, 0x00FFFFFF, code_found},
      {"hmtx past the end", "hmtx", 12, 0xFFFFFFFF, advance_known},
  };
  for (const Case& c : cases) {
    TrueTypeFile f{};
    ASSERT_TRUE(open(good, &f));
    EXPECT_TRUE(c.still_works(f)) << c.what << " (intact)";
    FontBytes b = good;
    put_u32(b, entry_of(b, c.tag) + c.field, c.value);
    ASSERT_TRUE(open(b, &f)) << c.what;
    EXPECT_FALSE(c.still_works(f)) << c.what;
  }
}

TEST(TrueTypeReader, LocaEntriesOutOfOrderOrBeyondGlyfAreRefused) {
  struct Case {
    const char* what;
    std::size_t entry;
    std::uint32_t value;  // in words (short loca)
    DWORD glyph;
  } cases[] = {
      {"end before start", 4, 0, 3},
      {"beyond glyf", 5, 0x7FFF, 4},
  };
  for (const Case& c : cases) {
    FontTables t = tiny_font_tables();
    put_u16(t["loca"], c.entry * 2, c.value);
    const FontBytes b = build_sfnt(t);
    TrueTypeFile f{};
    ASSERT_TRUE(open(b, &f)) << c.what;
    DWORD offset = 0, length = 0;
    EXPECT_FALSE(tt_glyph_location(f, c.glyph, &offset, &length)) << c.what;
  }
  // numGlyphs larger than loca holds: the last glyphs are refused, not read.
  FontTables t = tiny_font_tables();
  put_u16(t["maxp"], 4, 400);
  const FontBytes b = build_sfnt(t);
  TrueTypeFile f{};
  ASSERT_TRUE(open(b, &f));
  DWORD offset = 0, length = 0;
  EXPECT_TRUE(tt_glyph_location(f, 4, &offset, &length));
  EXPECT_FALSE(tt_glyph_location(f, 5, &offset, &length));
  EXPECT_FALSE(tt_glyph_location(f, 399, &offset, &length));
}

TEST(TrueTypeReader, ChecksumPadsTheLastWord) {
  const BYTE data[] = {0, 0, 0, 1, 0, 0, 1, 0, 2};
  EXPECT_EQ(tt_checksum(data, 9), 0x00000101u + 0x02000000u);
  EXPECT_EQ(tt_checksum(data, 0), 0u);
}

}  // namespace
