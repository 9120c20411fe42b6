// PCL text drawn by the reader, from hand-written streams: bitmap soft
// fonts (patterns placed by their offsets, the cursor moved by delta X),
// transparent print data, scalable TrueType soft fonts rebuilt and drawn
// exactly as FreeType draws the original font, resident fonts through
// their substitutes, and fonts deleted or damaged.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "reader/job_reader.h"
#include "reader/truetype_rebuild.h"
#include "stream_checks.h"
#include "tiny_font.h"

namespace kl::reader::test {
namespace {

// PJL sets 300 dpi and enters PCL. Then &u300D makes the PCL unit one dot, so the *p cursor
// positions below are counted in dots at 300 dpi.
Bytes pcl_job(const std::string& body_start = "") {
  Bytes b;
  add(b, kUel + "@PJL \n@PJL SET RESOLUTION=300\n@PJL ENTER LANGUAGE=PCL\n");
  add(b, esc("&u300D") + esc("*t300R") + body_start);
  return b;
}

// Returns true at the first listing line that contains text anywhere in it; an empty listing gives
// false.
bool has_line(const DecodeResult& r, const std::string& text) {
  for (const ListingLine& l : r.listing.lines())
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

// Writes big-endian and keeps only the low 16 bits of v; at + 1 must already lie inside b.
void put16(Bytes& b, std::size_t at, unsigned v) {
  b[at] = static_cast<std::uint8_t>(v >> 8);
  b[at + 1] = static_cast<std::uint8_t>(v);
}

// A format 0 bitmap font header: proportional, symbol set 9U.
Bytes bitmap_header() {
  Bytes h(64, 0);
  put16(h, 0, 64);
  h[3] = 2;
  h[13] = 1;
  put16(h, 14, 309);
  return h;
}

// A format 4 character: 16-byte descriptor, then the pattern.
Bytes bitmap_char(int left, int top, int width, int height, int delta, const Bytes& pattern) {
  // Offsets are masked to 16 bits, so a negative left or top is sent as two's complement, for
  // example -2 as 0xFFFE. The delta is in quarter dots, so 40 advances the cursor 10 dots.
  Bytes d(16, 0);
  d[0] = 4;
  d[2] = 14;
  d[3] = 1;
  put16(d, 6, static_cast<unsigned>(left) & 0xFFFF);
  put16(d, 8, static_cast<unsigned>(top) & 0xFFFF);
  put16(d, 10, static_cast<unsigned>(width));
  put16(d, 12, static_cast<unsigned>(height));
  put16(d, 14, static_cast<unsigned>(delta));
  d.insert(d.end(), pattern.begin(), pattern.end());
  return d;
}

// A hollow 8 x 4 box, 10 dots wide with its spacing.
const Bytes kBox = bitmap_char(1, 3, 8, 4, 40, {0xFF, 0x81, 0x81, 0xFF});

// Left offset 1 and top offset 3 put the box's first row 3 dots above the baseline y, running from
// x + 1 to x + 8. The 0x81 rows mark only those two ends, so x + 2 stays white.
void expect_box(const PageBitmap& p, int x, int y) {
  for (int c = 0; c < 8; ++c) {
    EXPECT_TRUE(p.black(x + 1 + c, y - 3)) << x;
    EXPECT_TRUE(p.black(x + 1 + c, y)) << x;
  }
  EXPECT_TRUE(p.black(x + 1, y - 2)) << x;
  EXPECT_TRUE(p.black(x + 8, y - 1)) << x;
  EXPECT_FALSE(p.black(x + 2, y - 2)) << x;
}

TEST(ReaderText, BitmapSoftFontAndTransparentData) {
  Bytes b = pcl_job(esc("*c5D"));
  add_data(b, ")s", 'W', bitmap_header());
  add(b, esc("*c65E"));
  add_data(b, "(s", 'W', kBox);
  add(b, esc("*c27E"));  // the escape byte's code, printed only as data
  add_data(b, "(s", 'W', kBox);
  add(b, esc("(5X") + esc("*p100x200Y") + "AA");
  // The escape byte is sent as &p transparent data, so it prints as character 27 at x 120 instead
  // of starting a command.
  add_data(b, "&p", 'X', {0x1B});
  add(b, esc("*p+5X") + "\f");
  const DecodeResult r = read_job(b);
  ASSERT_TRUE(r.ok()) << errors_of(r);
  ASSERT_EQ(r.pages.size(), 1u);
  const PageBitmap& p = r.pages[0];
  // Each box is 20 dots: two full rows of 8, plus two side dots on each of the two middle rows.
  EXPECT_EQ(p.black_count(), 3u * 20);
  expect_box(p, 100, 200);
  expect_box(p, 110, 200);
  expect_box(p, 120, 200);
  // Three advances of 10 dots, then 5 more.
  EXPECT_TRUE(has_line(r, "cursor x by 5 to 135"));
}

// A character larger than one block, sent with continuation blocks.
TEST(ReaderText, BitmapCharacterInContinuationBlocks) {
  Bytes b = pcl_job(esc("*c5D"));
  add_data(b, ")s", 'W', bitmap_header());
  add(b, esc("*c66E"));
  add_data(b, "(s", 'W', bitmap_char(0, 2, 8, 3, 36, {0x80}));
  // A second byte of 1, where bitmap_char writes 0, marks a continuation block; each of these
  // blocks adds one row after the format byte.
  add_data(b, "(s", 'W', {4, 1, 0x40});
  add_data(b, "(s", 'W', {4, 1, 0x20});
  add(b, esc("(5X") + esc("*p50x50Y") + "B\f");
  const DecodeResult r = read_job(b);
  ASSERT_TRUE(r.ok()) << errors_of(r);
  const PageBitmap& p = r.pages.at(0);
  EXPECT_EQ(p.black_count(), 3u);
  // Top offset 2 at baseline 50 puts rows 0 to 2 at y 48 to 50. The row bits 0x80, 0x40 and 0x20
  // step one column right per row, starting from x 50.
  EXPECT_TRUE(p.black(50, 48));
  EXPECT_TRUE(p.black(51, 49));
  EXPECT_TRUE(p.black(52, 50));
}

// The "GT" segment of a scalable font made from the tiny font's tables,
// with its "gdir" entry first, written from the public format.
Bytes gt_segment() {
  // The directory has six entries: a zero gdir entry first, then the five tables in tag order.
  // Glyph outlines come separately, through tiny_glyphs.
  const FontTables t = tiny_font_tables();
  const char* sent[] = {"cvt ", "head", "hhea", "hmtx", "maxp"};
  Bytes gt(12 + 16 * 6, 0);
  put16(gt, 0, 1);
  put16(gt, 4, 6);
  std::copy_n("gdir", 4, gt.begin() + 12);
  for (int i = 0; i < 5; ++i) {
    const FontBytes& table = t.at(sent[i]);
    const std::size_t e = 12 + 16 * static_cast<std::size_t>(i + 1);
    std::copy_n(sent[i], 4, gt.begin() + static_cast<long>(e));
    // Only the low halves of the 32-bit offset and length fields are written, so the directory is
    // right only while the segment stays under 65536 bytes. Checksums stay zero.
    put16(gt, e + 10, static_cast<unsigned>(gt.size()));
    put16(gt, e + 14, static_cast<unsigned>(table.size()));
    gt.insert(gt.end(), table.begin(), table.end());
    // Zero padding to a multiple of 4 keeps the next table's offset aligned; for example, a size
    // of 162 becomes 164.
    gt.resize((gt.size() + 3) / 4 * 4, 0);
  }
  return gt;
}

std::map<unsigned, std::vector<std::uint8_t>> tiny_glyphs() {
  const FontTables t = tiny_font_tables();
  const FontBytes& loca = t.at("loca");
  const FontBytes& glyf = t.at("glyf");
  std::map<unsigned, std::vector<std::uint8_t>> out;
  for (unsigned g = 0; g < 5; ++g) {
    // loca is read in its short form: big-endian words that hold half the byte offset. Glyph g
    // therefore spans 2 * loca[g] to 2 * loca[g + 1] in glyf, so words 0 and 10 give bytes 0 to
    // 20.
    const std::size_t start = (loca[g * 2] << 8 | loca[g * 2 + 1]) * 2u, end = (loca[g * 2 + 2] << 8 | loca[g * 2 + 3]) * 2u;
    out[g].assign(glyf.begin() + static_cast<long>(start), glyf.begin() + static_cast<long>(end));
  }
  return out;
}

struct Rendered {
  int left = 0, top = 0;
  unsigned width = 0, rows = 0;
  long advance = 0;  // unhinted, 16.16 pixels
  std::vector<bool> dots;
};

// file must stay alive until FT_Done_Face. If no face can be made, an empty Rendered with no dots
// comes back.
Rendered render(FT_Library lib, const std::vector<std::uint8_t>& file, unsigned glyph, unsigned pixels) {
  FT_Face face = nullptr;
  Rendered out;
  EXPECT_EQ(FT_New_Memory_Face(lib, file.data(), static_cast<FT_Long>(file.size()), 0, &face), 0);
  if (!face) return out;
  FT_Set_Pixel_Sizes(face, 0, pixels);
  EXPECT_EQ(FT_Load_Glyph(face, glyph, FT_LOAD_TARGET_MONO), 0);
  EXPECT_EQ(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO), 0);
  const FT_Bitmap& b = face->glyph->bitmap;
  out = {face->glyph->bitmap_left, face->glyph->bitmap_top, b.width, b.rows, face->glyph->linearHoriAdvance, {}};
  // Row r starts r * pitch bytes into the buffer, and 0x80 is a byte's leftmost dot, so column c
  // is bit 7 - c % 8 of byte c / 8.
  for (unsigned r = 0; r < b.rows; ++r)
    for (unsigned c = 0; c < b.width; ++c)
      out.dots.push_back(b.buffer[static_cast<long>(r) * b.pitch + c / 8] & (0x80 >> (c % 8)));
  FT_Done_Face(face);
  return out;
}

TEST(ReaderText, RebuiltFontRastersAsTheOriginal) {
  FT_Library lib = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  const FontBytes original = tiny_font();
  const std::vector<std::uint8_t> rebuilt = rebuild_truetype(gt_segment(), tiny_glyphs());
  ASSERT_FALSE(rebuilt.empty());
  for (unsigned pixels : {13u, 50u, 97u}) {
    for (unsigned glyph : {2u, 3u, 4u}) {
      const Rendered a = render(lib, original, glyph, pixels), b = render(lib, rebuilt, glyph, pixels);
      EXPECT_EQ(a.left, b.left) << glyph << " at " << pixels;
      EXPECT_EQ(a.top, b.top) << glyph << " at " << pixels;
      EXPECT_EQ(a.advance, b.advance) << glyph << " at " << pixels;
      EXPECT_GT(a.dots.size(), 0u);
      EXPECT_TRUE(a.width == b.width && a.rows == b.rows && a.dots == b.dots) << glyph << " at " << pixels;
    }
  }
  // A damaged directory gives no font rather than a read outside it.
  Bytes bad = gt_segment();
  // The cvt entry sits at 12 + 16. Writing 0x7FFF into the high half of its offset points the
  // table about 2 GB past the start of the segment.
  put16(bad, 12 + 16 + 8, 0x7FFF);
  EXPECT_TRUE(rebuild_truetype(bad, tiny_glyphs()).empty());
  EXPECT_TRUE(rebuild_truetype(Bytes(11, 0), tiny_glyphs()).empty());
  FT_Done_FreeType(lib);
}

// The format 15 header, its segments and checksum.
Bytes scalable_header(const Bytes& gt) {
  Bytes h(72, 0);
  put16(h, 0, 72);
  h[2] = 15;
  h[3] = 2;
  h[13] = 1;
  put16(h, 38, 255);
  put16(h, 64, 1000);
  h[70] = 1;
  // Each segment is a two-letter tag followed by a 16-bit big-endian size. The list ends with tag
  // 0xFFFF of size 0 and one more zero byte.
  add(h, {'G', 'T', static_cast<int>(gt.size() >> 8), static_cast<int>(gt.size() & 0xFF)});
  add(h, gt);
  add(h, {0xFF, 0xFF, 0, 0, 0});
  unsigned sum = 0;
  // The checksum byte makes the bytes from 64 to the end sum to a multiple of 256. For example, a
  // sum of 300 leaves 44, so 212 is appended; a sum that is already divisible gives 0, not 256.
  for (std::size_t i = 64; i < h.size(); ++i) sum += h[i];
  h.push_back(static_cast<std::uint8_t>((256 - sum % 256) % 256));
  return h;
}

Bytes glyph_data(unsigned index, const std::vector<std::uint8_t>& data) {
  Bytes d = {15, 0, 2, 15, 0, 0, 0, 0};
  // The length counts the 2-byte glyph index, the glyph data, the zero byte and the checksum,
  // hence data.size() + 4.
  put16(d, 4, static_cast<unsigned>(data.size()) + 4);
  put16(d, 6, index);
  d.insert(d.end(), data.begin(), data.end());
  d.push_back(0);
  unsigned sum = 0;
  for (std::size_t i = 4; i < d.size(); ++i) sum += d[i];
  d.push_back(static_cast<std::uint8_t>((256 - sum % 256) % 256));
  return d;
}

// Twelve points at 300 dpi is an em of 50 dots: the page holds FreeType's
// rendering of the original glyph at that size, at the cursor.
TEST(ReaderText, ScalableSoftFontIsDrawnAsFreeTypeDrawsTheOriginal) {
  const auto glyphs = tiny_glyphs();
  Bytes b = pcl_job(esc("*c7D"));
  add_data(b, ")s", 'W', scalable_header(gt_segment()));
  // Code 256 receives glyphs 2 and 4 but is never printed; the black count below holds the page to
  // B's dots alone.
  add(b, esc("*c256E"));
  add_data(b, "(s", 'W', glyph_data(2, glyphs.at(2)));
  add(b, esc("*c256E"));
  add_data(b, "(s", 'W', glyph_data(4, glyphs.at(4)));
  add(b, esc("*c66E"));
  add_data(b, "(s", 'W', glyph_data(3, glyphs.at(3)));
  add(b, esc("(s12.00V") + esc("(07X") + esc("*p100x300Y") + "B" + esc("*p+0X") + "\f");
  const DecodeResult r = read_job(b);
  ASSERT_TRUE(r.ok()) << errors_of(r);
  const PageBitmap& p = r.pages.at(0);
  FT_Library lib = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  const Rendered g = render(lib, tiny_font(), 3, 50);
  FT_Done_FreeType(lib);
  std::size_t black = 0;
  for (unsigned row = 0; row < g.rows; ++row)
    for (unsigned col = 0; col < g.width; ++col) {
      const bool dot = g.dots[row * g.width + col];
      black += dot;
      // bitmap_top is measured up from the baseline at y 300, so bitmap row r lands at 300 - top +
      // r; a top of 36 puts row 0 at y 264.
      EXPECT_EQ(p.black(100 + g.left + static_cast<int>(col), 300 - g.top + static_cast<int>(row)), dot) << row << "," << col;
    }
  EXPECT_EQ(p.black_count(), black);
  EXPECT_TRUE(has_line(r, "cursor x by 0 to 160"));  // B's advance 1200 units of 1000 at 50 dots
}

TEST(ReaderText, ResidentFontsUseASubstituteAndSaySo) {
  // (8U sets the symbol set, and the (s command asks for pitch, height, style, weight and
  // typeface, so no font download is involved.
  Bytes b = pcl_job(esc("(8U") + esc("(s1p12v0s0b16602T") + esc("*p100x300Y") + "Hi" + esc("*p+0X") + "\f");
  const DecodeResult r = read_job(b);
  ASSERT_TRUE(r.ok()) << errors_of(r);
  EXPECT_GT(r.pages.at(0).black_count(), 0u);
  EXPECT_TRUE(has_line(r, "substitute Liberation Sans"));
  EXPECT_FALSE(has_line(r, "to ? (after text)"));
}

TEST(ReaderText, DeletedAndDamagedFontsAreReportedNotRead) {
  Bytes b = pcl_job(esc("*c5D"));
  add_data(b, ")s", 'W', bitmap_header());
  add(b, esc("*c65E"));
  add_data(b, "(s", 'W', kBox);
  // *c5D followed by *c2F deletes font 5, so selecting it with (5X and printing A can only be
  // reported.
  add(b, esc("*c5D") + esc("*c2F") + esc("(5X") + "A");
  Bytes gt = gt_segment();
  put16(gt, 12 + 16 + 8, 0x7FFF);  // the cvt table's offset far outside the segment
  add(b, esc("*c6D"));
  add_data(b, ")s", 'W', scalable_header(gt));
  // Font 6 carries the damaged cvt offset. ok() is not asserted here, but the page must still come
  // out.
  add(b, esc("(s12V") + esc("(6X") + "A\f");
  const DecodeResult r = read_job(b);
  EXPECT_TRUE(has_line(r, "font 5 is not downloaded"));
  EXPECT_EQ(r.pages.size(), 1u);
}

}  // namespace
}  // namespace kl::reader::test
