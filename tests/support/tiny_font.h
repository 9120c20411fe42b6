// A small TrueType font made in memory for the soft-font and reader tests:
// five glyphs whose every byte is known, so expected downloads can be
// worked out by hand.
//
//   glyph 0  .notdef  no outline            advance 500
//   glyph 1  space    no outline            advance 250   U+0020
//   glyph 2  A        rectangle 100..500 x 0..700   600   U+0041
//   glyph 3  B        composite: glyph 2, then glyph 4 moved 600 right  1200  U+0042
//   glyph 4  C        square 100..400 x 0..300      500   U+0043, U+2022
//
// The cmap (3, 1) format 4 maps A-C through glyphIdArray entries 1, 2, 3
// with idDelta 1, so a reader that leaves out idDelta finds the wrong
// glyphs. Units per em 1000, short loca, no PCLT; family "Kltiny".
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

using FontBytes = std::vector<std::uint8_t>;
using FontTables = std::map<std::string, FontBytes>;

FontTables tiny_font_tables(const std::string& family = "Kltiny");
// An sfnt file of the tables in tag order, each padded to 4 bytes, with
// correct checksums.
FontBytes build_sfnt(const FontTables& tables, std::uint32_t version = 0x00010000);
inline FontBytes tiny_font() { return build_sfnt(tiny_font_tables()); }

// The glyph data of the tiny font, as stored in glyf.
FontBytes tiny_rectangle_glyph(int x0, int y0, int x1, int y1);
FontBytes tiny_composite_glyph(const std::vector<std::pair<int, int>>& parts);  // (glyph, dx)

// Replaces glyf and loca with these glyphs (short offsets).
void set_glyphs(FontTables& tables, const std::vector<FontBytes>& glyphs);

void put_u16(FontBytes& b, std::size_t at, std::uint32_t v);
void put_u32(FontBytes& b, std::size_t at, std::uint32_t v);

// Writes the tiny font to `dir`, with "Kltinyloop", the same font whose
// B and C are composites that hold each other, and points fontconfig at a configuration
// holding that folder and the system's fonts; call before the engine
// first looks for a font.
void install_tiny_font(const std::string& dir);
