// Soft-font headers, glyph records and selection, byte for byte, for the
// tiny test font: expected bytes are written out from the download format
// (big-endian fields, checksums that make their ranges sum to 0 modulo
// 256), not taken from the driver.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "engine/ifimetrics.h"
#include "output/white_text_overlay.h"
#include "soft_font_fixture.h"
#include "softfont/soft_font.h"
#include "softfont/soft_font_table.h"
#include "tiny_font.h"

namespace {

std::string zeros(std::size_t n) { return std::string(n, '\0'); }
std::string bytes(const FontBytes& b) { return std::string(b.begin(), b.end()); }
std::string be32(std::uint32_t v) { return be16(v >> 16) + be16(v & 0xFFFF); }

unsigned sum(const std::string& s) {
  unsigned total = 0;
  for (char c : s) total += static_cast<unsigned char>(c);
  return total;
}

std::uint32_t table_checksum(const FontBytes& t) {
  std::uint32_t total = 0;
  for (std::size_t i = 0; i < t.size(); i += 4) {
    std::uint32_t w = 0;
    for (std::size_t k = 0; k < 4; ++k) w = w << 8 | (i + k < t.size() ? t[i + k] : 0);
    total += w;
  }
  return total;
}

// The outline glyph record: command, size, descriptor, data, reserved byte
// and the checksum over everything from the size on.
std::string glyph_record(unsigned code, unsigned index, const FontBytes& data) {
  std::string body = be16(static_cast<unsigned>(data.size()) + 4) + be16(index) + bytes(data) + '\0';
  body += static_cast<char>((256 - sum(body) % 256) % 256);
  return "\x1b*c" + std::to_string(code) + "E\x1b(s" + std::to_string(data.size() + 10) + "W" + std::string("\x0f\x00\x02\x0f", 4) + body;
}

std::string glyph_record(unsigned code, unsigned index) {
  const FontTables t = tiny_font_tables();
  const FontBytes& loca = t.at("loca");
  const FontBytes& glyf = t.at("glyf");
  const std::size_t start = (loca[index * 2] << 8 | loca[index * 2 + 1]) * 2u;
  const std::size_t end = (loca[index * 2 + 2] << 8 | loca[index * 2 + 3]) * 2u;
  return glyph_record(code, index, FontBytes(glyf.begin() + static_cast<long>(start), glyf.begin() + static_cast<long>(end)));
}

// The 72-byte format 15 header of the tiny font at 12 points: no PCLT,
// so symbol set 9U (309), typeface 255, x-height 3 x 12; pitch the space's
// advance 250; cell 1000 x 700; em 1000, underline -200 and 50.
std::string outline_header(unsigned capHeight) {
  return be16(72) + "\x0f\x02" + zeros(4) + be16(1000) + be16(700) + std::string("\0\x01", 2) + be16(309) +
         be16(250) + be16(0) + be16(36) + be16(0) + std::string("\0\xff\0\0", 4) + zeros(8) + be16(0) + be16(255) +
         be16(0) + be16(capHeight) + zeros(4) + zeros(16) + be16(1000) + be16(0xFF38) + be16(50) +
         std::string("\x01\x00", 2);
}

// PA with the PANOSE bytes, GT with cvt, head, hhea, hmtx and maxp (the
// font has no fpgm or prep), the null segment and the checksum.
std::string outline_segments(const std::string& header) {
  const FontTables t = tiny_font_tables();
  const FontBytes file = tiny_font();
  std::string pa = std::string("PA") + be16(10) + std::string("\x02\x0b\x06\x04\x02\x02\x02\x02\x02\x04", 10);
  const char* sent[] = {"cvt ", "head", "hhea", "hmtx", "maxp"};
  std::string gt = std::string(file.begin(), file.begin() + 4) + be16(6) + std::string(file.begin() + 6, file.begin() + 10) +
                   be16(0) + "gdir" + zeros(12);
  std::uint32_t at = 12 + 16 * 6;
  std::string data;
  for (const char* tag : sent) {
    const FontBytes& table = t.at(tag);
    gt += std::string(tag, 4) + be32(table_checksum(table)) + be32(at) + be32(static_cast<std::uint32_t>(table.size()));
    std::string padded = bytes(table);
    padded.resize((padded.size() + 3) / 4 * 4, '\0');
    data += padded;
    at += static_cast<std::uint32_t>(padded.size());
  }
  gt += data;
  std::string segs = pa + "GT" + be16(static_cast<unsigned>(gt.size())) + gt + std::string("\xff\xff\0\0\0", 5);
  segs += static_cast<char>((256 - (sum(header.substr(64)) + sum(segs)) % 256) % 256);
  return segs;
}

TEST(SoftFontDownload, OutlineHeaderGlyphAndSelectionByteForByte) {
  SoftFontDc dc;
  FONTOBJ* font = dc.font(100);  // 12 points at 600 dpi
  ASSERT_NE(font, nullptr);
  dc.pdev()->text.blockMode = TRUE;
  ASSERT_TRUE(dc.ensure(font, TRUE, {2}));  // A: glyph 2, code 2 + 32
  EXPECT_EQ(lookup_code(dc.pdev(), font, TRUE, 0, 2), 34);
  EXPECT_EQ(lookup_code(dc.pdev(), font, TRUE, 0, 4), kSoftFontCodeNotFound);  // not yet sent
  const std::string header = outline_header(static_cast<unsigned>(FONTOBJ_pifi(font)->fwdCapHeight));
  const std::string segs = outline_segments(header);
  const std::string expected = "\x1b*c16385D\x1b)s" + std::to_string(72 + segs.size()) + "W" + header + segs +
                               glyph_record(34, 2) + "\x1b(s12.00V\x1b(016385X\x1b*c16385D";
  const std::string got = dc.finish();
  EXPECT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected);
  // Header bytes 64 on and every segment byte sum to 0 modulo 256.
  EXPECT_EQ((sum(header.substr(64)) + sum(segs)) % 256, 0u);
}

TEST(SoftFontDownload, CompositeGlyphSendsItsComponentsFirst) {
  SoftFontDc dc;
  FONTOBJ* font = dc.font(100);
  ASSERT_NE(font, nullptr);
  dc.pdev()->text.blockMode = TRUE;
  ASSERT_TRUE(dc.ensure(font, TRUE, {3}));
  EXPECT_EQ(lookup_code(dc.pdev(), font, TRUE, 0, 3), 35);
  const std::string got = dc.finish();
  const std::string expected = glyph_record(256, 2) + glyph_record(256, 4) + glyph_record(35, 3);
  const std::size_t at = got.find("\x1b*c256E");
  ASSERT_NE(at, std::string::npos);
  EXPECT_TRUE(got.compare(at, expected.size(), expected) == 0);
}

// B and C of this font hold each other: the glyphs are refused, the rest
// of the font works, and nothing loops.
TEST(SoftFontDownload, CompositeCycleIsRefused) {
  SoftFontDc dc;
  FONTOBJ* font = dc.font(100, u"Kltinyloop");
  ASSERT_NE(font, nullptr);
  dc.pdev()->text.blockMode = TRUE;
  ASSERT_TRUE(dc.ensure(font, TRUE, {3, 4, 2}));
  EXPECT_EQ(lookup_code(dc.pdev(), font, TRUE, 0, 3), kSoftFontCodeNotFound);
  EXPECT_EQ(lookup_code(dc.pdev(), font, TRUE, 0, 4), kSoftFontCodeNotFound);
  EXPECT_EQ(lookup_code(dc.pdev(), font, TRUE, 0, 2), 34);
  const std::string got = dc.finish();
  EXPECT_EQ(got.find("\x1b*c35E"), std::string::npos);
  EXPECT_EQ(got.find("\x1b*c36E"), std::string::npos);
}

std::size_t count(const std::string& s, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

// One outline font serves every size: one header, a height command per
// size (with the font selected again after it), each glyph sent once.
TEST(SoftFontDownload, OneOutlineFontServesTwoSizes) {
  SoftFontDc dc;
  FONTOBJ* ten = dc.font(83);
  FONTOBJ* twelve = dc.font(100);
  ASSERT_TRUE(ten && twelve);
  ASSERT_NE(ten->iUniq, twelve->iUniq);
  ASSERT_EQ(ten->iTTUniq, twelve->iTTUniq);
  dc.pdev()->text.blockMode = TRUE;
  dc.pdev()->text.pointSize = 10 << 8;
  ASSERT_TRUE(dc.ensure(ten, TRUE, {2}));
  dc.pdev()->text.pointSize = 12 << 8;
  ASSERT_TRUE(dc.ensure(twelve, TRUE, {2}));
  ASSERT_TRUE(dc.ensure(twelve, TRUE, {2}));  // nothing changes: nothing sent
  EXPECT_EQ(lookup_code(dc.pdev(), ten, TRUE, 0, 2), 34);
  const std::string got = dc.finish();
  EXPECT_EQ(count(got, "\x1b)s"), 1u);
  EXPECT_EQ(count(got, "\x1b*c34E"), 1u);
  const std::string tail = "\x1b(s10.00V\x1b(016385X\x1b*c16385D\x1b(s12.00V\x1b(016385X";
  EXPECT_EQ(got.substr(got.size() - tail.size()), tail);
}

// Bitmap fonts are per size; font IDs count up from 16385.
TEST(SoftFontDownload, BitmapFontPerSizeWithTheNextId) {
  SoftFontDc dc;
  FONTOBJ* ten = dc.font(83);
  FONTOBJ* twelve = dc.font(100);
  ASSERT_TRUE(ten && twelve);
  dc.pdev()->text.blockMode = TRUE;
  ASSERT_TRUE(dc.ensure(ten, FALSE, {2}));
  ASSERT_TRUE(dc.ensure(twelve, FALSE, {2}));
  EXPECT_EQ(lookup_code(dc.pdev(), ten, FALSE, 0, 2), 34);
  EXPECT_EQ(lookup_code(dc.pdev(), twelve, FALSE, 0, 2), 34);
  EXPECT_EQ(lookup_code(dc.pdev(), twelve, TRUE, 0, 2), kSoftFontCodeNotFound);  // no outline font
  const std::string got = dc.finish();
  EXPECT_EQ(count(got, "\x1b)s68W"), 2u);
  EXPECT_NE(got.find("\x1b*c16385D\x1b)s68W"), std::string::npos);
  EXPECT_NE(got.find("\x1b*c16386D\x1b)s68W"), std::string::npos);
  EXPECT_EQ(got.find("V"), std::string::npos);  // bitmap fonts have no height command
}

// The glyph's bitmap as the engine gives it.
const GLYPHDATA* glyph_data(FONTOBJ* font, HGLYPH hg) {
  PVOID data = nullptr;
  if (FONTOBJ_cGetGlyphs(font, FO_GLYPHBITS, 1, &hg, &data) != 1) return nullptr;
  return static_cast<const GLYPHDATA*>(data);
}

std::string descriptor(bool landscape, LONG left, LONG top, LONG width, LONG height, LONG delta) {
  return std::string("\x04\x00\x0e\x01", 4) + static_cast<char>(landscape ? 1 : 0) + '\0' +
         be16(static_cast<unsigned>(left) & 0xFFFF) + be16(static_cast<unsigned>(top) & 0xFFFF) +
         be16(static_cast<unsigned>(width)) + be16(static_cast<unsigned>(height)) + be16(static_cast<unsigned>(delta) & 0xFFFF);
}

// The format 20 header at 120 points (em 1000 pixels: one pixel a design
// unit) and a glyph of 35,000 bytes sent in chunks of 16384, 16384 and
// 2232, only the first with the descriptor.
TEST(SoftFontDownload, BitmapHeaderAndChunkedGlyph) {
  SoftFontDc dc;
  FONTOBJ* big = dc.font(1000);
  ASSERT_TRUE(big);
  dc.pdev()->text.blockMode = TRUE;
  const IFIMETRICS* ifi = FONTOBJ_pifi(big);
  ASSERT_NE(ifi, nullptr);
  ASSERT_EQ(ifi->fwdWinAscender, 800);
  ASSERT_EQ(ifi->fwdMaxCharInc, 1200);
  ASSERT_EQ(ifi->fwdAveCharWidth, 560);
  ASSERT_EQ(ifi->chLastChar, 0xFF);
  const auto xHeight = static_cast<unsigned>(ifi->fwdXHeight);
  std::string name = "Kltiny";
  name.resize(16, '\0');
  const std::string header = be16(68) + std::string("\x14\x02\0\0", 4) + be16(800) + be16(1200) + be16(xHeight + 2) +
                             std::string("\0\x01", 2) + be16(309) + be16(560 * 4) + be16(480) + be16(360) + zeros(3) +
                             "\xfe" + zeros(12) + be16(255) + zeros(8) + name + be16(600) + be16(600);
  dc.pdev()->text.pointSize = 120 << 8;
  ASSERT_TRUE(dc.ensure(big, FALSE, {2}));
  const GLYPHDATA* gd = glyph_data(big, 2);
  ASSERT_NE(gd, nullptr);
  const GLYPHBITS* gb = gd->gdf.pgb;
  const LONG cx = gb->sizlBitmap.cx, cy = gb->sizlBitmap.cy;
  ASSERT_EQ(cx, 400);
  ASSERT_EQ(cy, 700);
  const std::string bits(reinterpret_cast<const char*>(gb->aj), 50 * 700);
  const std::string expectedGlyph =
      "\x1b*c34E\x1b(s16400W" + descriptor(false, gb->ptlOrigin.x, -gb->ptlOrigin.y, cx, cy, (gd->fxD >> 4) * 4) +
      bits.substr(0, 16384) + "\x1b(s16386W\x04\x01" + bits.substr(16384, 16384) + "\x1b(s2234W\x04\x01" +
      bits.substr(32768);
  const std::string got = dc.finish();
  const std::string start = "\x1b*c16385D\x1b)s68W" + header;
  EXPECT_EQ(got.substr(0, start.size()), start);
  const std::size_t at = got.find("\x1b*c34E");
  ASSERT_NE(at, std::string::npos);
  EXPECT_TRUE(got.compare(at, expectedGlyph.size(), expectedGlyph) == 0);
}

// In landscape the bitmap is turned a quarter counter-clockwise: the
// glyph's rightmost column becomes the top row. B is A with C to its right
// at the foot, so the turn's direction shows.
TEST(SoftFontDownload, LandscapeGlyphsAreTurned) {
  SoftFontDc dc;
  dc.pdev()->settings.dm.dmOrientation = DMORIENT_LANDSCAPE;
  dc.pdev()->settings.priv.printerCaps = 0x2;  // format 0 header
  FONTOBJ* font = dc.font(50);
  ASSERT_NE(font, nullptr);
  dc.pdev()->text.blockMode = TRUE;
  ASSERT_TRUE(dc.ensure(font, FALSE, {3}));
  const GLYPHDATA* gd = glyph_data(font, 3);
  ASSERT_NE(gd, nullptr);
  const GLYPHBITS* gb = gd->gdf.pgb;
  const LONG cx = gb->sizlBitmap.cx, cy = gb->sizlBitmap.cy;
  const LONG inRow = (cx + 7) / 8, outRow = (cy + 7) / 8;
  std::string turned(static_cast<std::size_t>(outRow * cx), '\0');
  for (LONG r = 0; r < cx; ++r)
    for (LONG c = 0; c < cy; ++c)
      if (gb->aj[c * inRow + (cx - 1 - r) / 8] & (0x80 >> ((cx - 1 - r) % 8)))
        turned[static_cast<std::size_t>(r * outRow + c / 8)] |= static_cast<char>(0x80 >> (c % 8));
  // The top row (the rightmost column, C's right edge) is set only at
  // the foot, which is the right end after the turn.
  EXPECT_EQ(turned[0], '\0');
  const std::string expected = "\x1b*c35E\x1b(s" + std::to_string(16 + turned.size()) + "W" +
                               descriptor(true, gb->ptlOrigin.y, cx + gb->ptlOrigin.x - 1, cy, cx, (gd->fxD >> 4) * 4) +
                               turned;
  const std::string got = dc.finish();
  EXPECT_EQ(got.substr(9, 6), "\x1b)s64W");
  EXPECT_EQ(got[9 + 6 + 12], '\x01');  // orientation
  const std::size_t at = got.find("\x1b*c35E");
  ASSERT_NE(at, std::string::npos);
  EXPECT_TRUE(got.compare(at, expected.size(), expected) == 0);
}

// Direct mode: the font covers the font's first 256 handles and prints
// each under its handle; a handle above 255 is not in it.
TEST(SoftFontDownload, DirectModeCodesAreHandles) {
  SoftFontDc dc;
  FONTOBJ* font = dc.font(100);
  ASSERT_NE(font, nullptr);
  dc.pdev()->text.blockMode = FALSE;
  ASSERT_TRUE(dc.ensure(font, FALSE, {2, 300}));
  EXPECT_EQ(lookup_code(dc.pdev(), font, FALSE, 0xFFFF, 2), 2);
  EXPECT_EQ(lookup_code(dc.pdev(), font, FALSE, 0xFFFF, 300), kSoftFontCodeNotFound);
  EXPECT_EQ(lookup_code(dc.pdev(), font, FALSE, 0, 2), kSoftFontCodeNotFound);  // no block font
  dc.finish();
}

// Glyph indices 0..500 of a full-size font: three blocks, three fonts,
// codes from 32 in each.
TEST(SoftFontDownload, GlyphIndexStringFallsIntoThreeBlocks) {
  SoftFontDc dc;
  FONTOBJ* font = dc.font(40, u"Liberation Sans");
  ASSERT_NE(font, nullptr);
  dc.pdev()->text.blockMode = TRUE;
  std::vector<HGLYPH> handles;
  for (HGLYPH h = 0; h <= 500; ++h) handles.push_back(h);
  ASSERT_TRUE(dc.ensure(font, TRUE, handles));
  const struct {
    LONG base;
    HGLYPH glyph;
    int code;
  } cases[] = {{0, 0, 32}, {0, 223, 255}, {224, 224, 32}, {224, 447, 255}, {448, 448, 32}, {448, 500, 84}};
  for (const auto& c : cases) {
    // Glyphs without an outline are sent too; every one of them is found.
    EXPECT_EQ(lookup_code(dc.pdev(), font, TRUE, c.base, c.glyph), c.code) << c.glyph;
  }
  EXPECT_EQ(lookup_code(dc.pdev(), font, TRUE, 0, 224), kSoftFontCodeNotFound);
  const std::string got = dc.finish();
  EXPECT_EQ(count(got, "\x1b)s"), 3u);
  for (const char* id : {"\x1b*c16385D\x1b)s", "\x1b*c16386D\x1b)s", "\x1b*c16387D\x1b)s"})
    EXPECT_NE(got.find(id), std::string::npos) << id + 1;
  // The last part's font is left selected.
  const std::string tail = "\x1b(016387X\x1b*c16387D";
  EXPECT_EQ(got.substr(got.size() - tail.size()), tail);
}

// Downloads go to the main stream while the text goes to the white-text
// overlay; the overlay gets its own height and selection.
TEST(SoftFontDownload, OverlayTextSelectsInTheOverlay) {
  SoftFontDc dc;
  DriverPdev* pdev = dc.pdev();
  FONTOBJ* font = dc.font(100);
  ASSERT_NE(font, nullptr);
  pdev->text.blockMode = TRUE;
  pdev->out.overlay = overlay_create();
  ASSERT_NE(pdev->out.overlay, nullptr);
  pdev->out.divert = 1;
  const BOOL ok = dc.ensure(font, TRUE, {2});
  const std::string overlay(reinterpret_cast<const char*>(pdev->out.overlay->data), pdev->out.overlay->used);
  pdev->out.divert = 0;
  overlay_free(pdev->out.overlay);
  pdev->out.overlay = nullptr;
  ASSERT_TRUE(ok);
  EXPECT_EQ(overlay, "\x1b(s12.00V\x1b(016385X");
  const std::string got = dc.finish();
  const std::string tail = glyph_record(34, 2) + "\x1b(016385X\x1b*c16385D";
  EXPECT_EQ(got.substr(got.size() - tail.size()), tail);
  EXPECT_EQ(got.find("V"), std::string::npos);
}

TEST(SoftFontDownload, FailedWriteFailsTheCall) {
  SoftFontDc dc;
  FONTOBJ* font = dc.font(100);
  ASSERT_NE(font, nullptr);
  dc.pdev()->text.blockMode = TRUE;
  dc.pdev()->jobFlags |= JOB_WRITE_ERROR;
  EXPECT_FALSE(dc.ensure(font, TRUE, {2}));
  EXPECT_EQ(lookup_code(dc.pdev(), font, TRUE, 0, 2), kSoftFontCodeNotFound);
  dc.pdev()->jobFlags &= ~JOB_WRITE_ERROR;
  dc.finish();
}

}  // namespace
