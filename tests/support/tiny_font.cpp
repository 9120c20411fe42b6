/*
 * Builds a small TrueType font in memory for tests. Each table is a big-endian byte vector made by
 * its own function. tiny_font_tables gathers these tables into a map keyed by tag, and set_glyphs
 * fills glyf and loca from glyph records. build_sfnt lays the map out as an sfnt file with a table
 * directory, per-table checksums and 4-byte padding. install_tiny_font writes the plain font and a
 * variant whose composite glyphs form a cycle, then points fontconfig at the folder.
 */
#include "tiny_font.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Writes big-endian, as sfnt requires; only the low 16 bits of v are kept.
void add16(FontBytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v >> 8));
  b.push_back(static_cast<std::uint8_t>(v));
}
void add32(FontBytes& b, std::uint32_t v) {
  add16(b, v >> 16);
  add16(b, v & 0xFFFF);
}

// Sums the table as big-endian 32-bit words, zero-padding the last one and wrapping modulo 2^32:
// the 6-byte cvt table gives 0x000A0014 + 0x001E0000.
std::uint32_t checksum(const FontBytes& t) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < t.size(); i += 4) {
    std::uint32_t w = 0;
    for (std::size_t k = 0; k < 4; ++k) w = (w << 8) | (i + k < t.size() ? t[i + k] : 0);
    sum += w;
  }
  return sum;
}

FontBytes head() {
  FontBytes b(54, 0);
  put_u32(b, 0, 0x00010000);
  put_u32(b, 4, 0x00010000);
  put_u32(b, 12, 0x5F0F3CF5);
  put_u16(b, 16, 0x000B);
  // unitsPerEm is 1000, the scale of every coordinate and advance below.
  put_u16(b, 18, 1000);
  put_u16(b, 36, 0);                    // xMin
  put_u16(b, 38, 0);                    // yMin
  put_u16(b, 40, 1000);                 // xMax
  put_u16(b, 42, 700);                  // yMax
  put_u16(b, 46, 8);
  // indexToLocFormat at offset 50 stays 0, meaning short loca offsets, which is why set_glyphs
  // stores each offset halved.
  put_u16(b, 48, 2);
  return b;
}

FontBytes hhea(int metrics) {
  FontBytes b(36, 0);
  put_u32(b, 0, 0x00010000);
  put_u16(b, 4, 800);
  put_u16(b, 6, static_cast<std::uint16_t>(-200));
  put_u16(b, 10, 1200);
  put_u16(b, 16, 1000);
  put_u16(b, 18, 1);
  // numberOfHMetrics must match the 5 pairs hmtx writes.
  put_u16(b, 34, static_cast<std::uint32_t>(metrics));
  return b;
}

FontBytes maxp(int glyphs) {
  FontBytes b(32, 0);
  put_u32(b, 0, 0x00010000);
  // numGlyphs 5 matches the five records set_glyphs is given.
  put_u16(b, 4, static_cast<std::uint32_t>(glyphs));
  put_u16(b, 6, 8);
  put_u16(b, 8, 2);
  put_u16(b, 10, 8);
  put_u16(b, 12, 2);
  put_u16(b, 14, 2);
  put_u16(b, 28, 2);
  put_u16(b, 30, 1);
  return b;
}

FontBytes hmtx() {
  FontBytes b;
  // One advance and left side bearing per glyph, 4 bytes each, 20 bytes for the 5 glyphs.
  const int advances[] = {500, 250, 600, 1200, 500};
  const int lsb[] = {0, 0, 100, 100, 100};
  for (int i = 0; i < 5; ++i) {
    add16(b, static_cast<std::uint32_t>(advances[i]));
    add16(b, static_cast<std::uint32_t>(lsb[i]));
  }
  return b;
}

// Segments: U+0020 by delta, U+0041-0043 by glyphIdArray (entries 1, 2, 3,
// idDelta 1), U+2022 by delta, and the closing U+FFFF.
FontBytes cmap() {
  const std::uint32_t ends[] = {0x20, 0x43, 0x2022, 0xFFFF};
  const std::uint32_t starts[] = {0x20, 0x41, 0x2022, 0xFFFF};
  // Deltas are stored modulo 65536: U+0020 maps to 0x20 + (1 - 0x20) = glyph 1 and U+2022 to glyph
  // 4.
  const std::uint32_t deltas[] = {static_cast<std::uint16_t>(1 - 0x20), 1, static_cast<std::uint16_t>(4 - 0x2022), 1};
  FontBytes sub;
  add16(sub, 4);
  add16(sub, 0);  // length, filled below
  add16(sub, 0);
  // segCountX2 8 means 4 segments; searchRange 8, entrySelector 2 and rangeShift 0 follow from
  // that count.
  add16(sub, 8);  // segCountX2
  add16(sub, 8);
  add16(sub, 2);
  add16(sub, 0);
  for (std::uint32_t e : ends) add16(sub, e);
  // Reserved padding word between the endCode and startCode arrays.
  add16(sub, 0);
  for (std::uint32_t s : starts) add16(sub, s);
  for (std::uint32_t d : deltas) add16(sub, d);
  // idRangeOffset: only segment 1, pointing 3 words on to glyphIdArray[0].
  add16(sub, 0);
  // Tracing 'B' (0x42): the offset leads to glyphIdArray[0x42 - 0x41] = 2, plus idDelta 1 gives
  // glyph 3, so A, B and C map to glyphs 2, 3 and 4.
  add16(sub, 6);
  add16(sub, 0);
  add16(sub, 0);
  for (std::uint32_t g : {1u, 2u, 3u}) add16(sub, g);
  // The subtable length is patched in once all of its words are written.
  put_u16(sub, 2, static_cast<std::uint32_t>(sub.size()));
  FontBytes b;
  add16(b, 0);
  add16(b, 1);
  add16(b, 3);
  add16(b, 1);
  // One encoding record, platform 3, encoding 1, whose subtable starts at byte 12, after the
  // 4-byte header and the 8-byte record.
  add32(b, 12);
  b.insert(b.end(), sub.begin(), sub.end());
  return b;
}

FontBytes name(const std::string& family) {
  const std::u16string f(family.begin(), family.end());
  const std::pair<int, std::u16string> names[] = {{1, f}, {2, u"Regular"}, {4, f}, {6, f}};
  FontBytes strings, b;
  add16(b, 0);
  add16(b, 4);
  // Strings start after the 6-byte header and 4 records of 12 bytes each, at 54.
  add16(b, 6 + 4 * 12);
  for (const auto& [id, text] : names) {
    add16(b, 3);
    add16(b, 1);
    add16(b, 0x409);
    add16(b, static_cast<std::uint32_t>(id));
    // Lengths are in bytes of UTF-16BE; the family is widened one char at a time.
    add16(b, static_cast<std::uint32_t>(text.size() * 2));
    add16(b, static_cast<std::uint32_t>(strings.size()));
    for (char16_t c : text) add16(strings, c);
  }
  b.insert(b.end(), strings.begin(), strings.end());
  return b;
}

FontBytes os2() {
  FontBytes b(86, 0);
  put_u16(b, 0, 1);
  put_u16(b, 2, 560);
  put_u16(b, 4, 400);
  put_u16(b, 6, 5);
  const std::uint8_t panose[10] = {2, 11, 6, 4, 2, 2, 2, 2, 2, 4};
  for (int i = 0; i < 10; ++i) b[32 + static_cast<std::size_t>(i)] = panose[i];
  put_u32(b, 42, 1);
  b[58] = 'K';
  b[59] = 'L';
  b[60] = 'T';
  b[61] = 'Y';
  put_u16(b, 62, 0x40);
  // The first and last character indexes span the cmap's lowest and highest mapped characters,
  // U+0020 and U+2022.
  put_u16(b, 64, 0x20);
  put_u16(b, 66, 0x2022);
  put_u16(b, 68, 800);
  put_u16(b, 70, static_cast<std::uint16_t>(-200));
  put_u16(b, 74, 800);
  put_u16(b, 76, 200);
  put_u32(b, 78, 1);
  return b;
}

FontBytes post() {
  FontBytes b(32, 0);
  // Version 3.0 stores no glyph names.
  put_u32(b, 0, 0x00030000);
  put_u16(b, 8, static_cast<std::uint16_t>(-100));
  put_u16(b, 10, 50);
  return b;
}

}  // namespace

// Overwrites bytes already present; b must hold at least at + 2 bytes.
void put_u16(FontBytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v >> 8);
  b[at + 1] = static_cast<std::uint8_t>(v);
}

void put_u32(FontBytes& b, std::size_t at, std::uint32_t v) {
  put_u16(b, at, v >> 16);
  put_u16(b, at + 2, v & 0xFFFF);
}

// One contour of 4 on-curve points, endPtsOfContours 3, with no instructions. (100, 0, 500, 700)
// gives x deltas 100, 0, 400, 0 and y deltas 0, 700, 0, -700.
FontBytes tiny_rectangle_glyph(int x0, int y0, int x1, int y1) {
  FontBytes b;
  add16(b, 1);
  for (int v : {x0, y0, x1, y1}) add16(b, static_cast<std::uint16_t>(v));
  add16(b, 3);  // end point of the contour
  add16(b, 0);  // no instructions
  for (int i = 0; i < 4; ++i) b.push_back(0x01);
  // Clockwise: (x0,y0) (x0,y1) (x1,y1) (x1,y0), as 16-bit deltas.
  for (int dx : {x0, 0, x1 - x0, 0}) add16(b, static_cast<std::uint16_t>(dx));
  for (int dy : {y0, y1 - y0, 0, y0 - y1}) add16(b, static_cast<std::uint16_t>(dy));
  return b;
}

FontBytes tiny_composite_glyph(const std::vector<std::pair<int, int>>& parts) {
  FontBytes b;
  // A contour count of 0xFFFF, that is -1, marks a composite; its bounding box is fixed at 0, 0,
  // 1000, 700.
  add16(b, 0xFFFF);
  for (int v : {0, 0, 1000, 700}) add16(b, static_cast<std::uint16_t>(v));
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // More components follow, flag 0x20, on every part except the last.
    const std::uint32_t more = i + 1 < parts.size() ? 0x20 : 0;
    add16(b, 0x0001 | 0x0002 | more);  // word arguments, as x and y offsets
    // Each part is a glyph index followed by an x offset; the y offset is always 0.
    add16(b, static_cast<std::uint32_t>(parts[i].first));
    add16(b, static_cast<std::uint16_t>(parts[i].second));
    add16(b, 0);
  }
  return b;
}

void set_glyphs(FontTables& tables, const std::vector<FontBytes>& glyphs) {
  FontBytes glyf, loca;
  for (const FontBytes& g : glyphs) {
    // Glyphs are padded to 4 bytes, so offsets stay even and halve exactly; an empty glyph repeats
    // the previous offset and so has zero length.
    add16(loca, static_cast<std::uint32_t>(glyf.size() / 2));
    glyf.insert(glyf.end(), g.begin(), g.end());
    while (glyf.size() % 4) glyf.push_back(0);
  }
  // n glyphs need n + 1 loca entries; this one closes the last glyph.
  add16(loca, static_cast<std::uint32_t>(glyf.size() / 2));
  tables["glyf"] = glyf;
  tables["loca"] = loca;
}

FontTables tiny_font_tables(const std::string& family) {
  FontTables t;
  t["head"] = head();
  t["hhea"] = hhea(5);
  t["maxp"] = maxp(5);
  t["hmtx"] = hmtx();
  t["cmap"] = cmap();
  t["name"] = name(family);
  t["OS/2"] = os2();
  t["post"] = post();
  t["cvt "] = FontBytes{0, 10, 0, 20, 0, 30};  // 6 bytes: padded in the file
  // Glyph 3, mapped from 'B', places glyph 2 at x 0 and glyph 4 at x 600.
  set_glyphs(t, {{}, {}, tiny_rectangle_glyph(100, 0, 500, 700), tiny_composite_glyph({{2, 0}, {4, 600}}),
                 tiny_rectangle_glyph(100, 0, 400, 300)});
  return t;
}

FontBytes build_sfnt(const FontTables& tables, std::uint32_t version) {
  const auto count = static_cast<std::uint32_t>(tables.size());
  FontBytes b;
  add32(b, version);
  add16(b, count);
  // Eleven tables give pow 8 and log 3, so searchRange is 128, entrySelector 3 and rangeShift 176
  // - 128 = 48.
  std::uint32_t pow = 1, log = 0;
  while (pow * 2 <= count) {
    pow *= 2;
    ++log;
  }
  add16(b, pow * 16);
  add16(b, log);
  add16(b, count * 16 - pow * 16);
  // Table data begins after the 12-byte header and 16 bytes of directory per table.
  std::uint32_t at = 12 + 16 * count;
  FontBytes data;
  for (const auto& [tag, t] : tables) {  // std::map keeps the tags in order
    // A tag shorter than 4 characters is padded with spaces.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(i < static_cast<int>(tag.size()) ? tag[static_cast<std::size_t>(i)] : ' '));
    add32(b, checksum(t));
    // Offsets count the padded data written so far, so each table starts 4-aligned; checksum and
    // length cover the unpadded table.
    add32(b, at + static_cast<std::uint32_t>(data.size()));
    add32(b, static_cast<std::uint32_t>(t.size()));
    data.insert(data.end(), t.begin(), t.end());
    while (data.size() % 4) data.push_back(0);
  }
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

void install_tiny_font(const std::string& dir) {
  std::filesystem::create_directories(dir);
  auto write = [&](const std::string& file, const FontBytes& font) {
    std::ofstream(dir + "/" + file, std::ios::binary)
        .write(reinterpret_cast<const char*>(font.data()), static_cast<std::streamsize>(font.size()));
  };
  write("kltiny.ttf", tiny_font());
  // B made of itself and C, and C made of B: a cycle.
  FontTables loop = tiny_font_tables("Kltinyloop");
  set_glyphs(loop, {{}, {}, tiny_rectangle_glyph(100, 0, 500, 700), tiny_composite_glyph({{3, 0}, {4, 600}}),
                    tiny_composite_glyph({{3, 0}})});
  write("kltinyloop.ttf", build_sfnt(loop));
  const std::string conf = dir + "/fonts.conf";
  // The config lists the folder as a font folder, gives it its own cache, and includes the system
  // config only if present.
  std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" << dir << "</dir>\n  <cachedir>" << dir
                      << "/cache</cachedir>\n  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
                      << "</fontconfig>\n";
  // Set only after all files exist, so fontconfig finds the fonts once it loads this
  // configuration.
  setenv("FONTCONFIG_FILE", conf.c_str(), 1);
}
