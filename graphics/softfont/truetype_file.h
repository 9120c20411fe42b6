// Reading a TrueType font file the way soft-font download needs it: the
// table directory, the tables the outline header copies, glyph locations
// and the character map. Every offset, length, index and loca entry is
// checked against the file before a byte is read, since the file is the
// application's and may be damaged. Files with CFF outlines ('OTTO') and
// collections ('ttcf') are not taken: their glyphs cannot be sent as
// TrueType glyph data.
#pragma once

#include "kernel/windef.h"

struct TrueTypeTable {
  const BYTE* data;  // null when the table is absent or lies outside the file
  DWORD offset;      // from the start of the file
  DWORD length;
};

struct TrueTypeFile {
  const BYTE* bytes;
  DWORD size;
  WORD tableCount;
  // The values soft fonts use, read once; zero when their table is absent
  // or too short.
  bool haveHead;
  WORD unitsPerEm;
  SHORT xMin, yMin, xMax, yMax;
  SHORT indexToLocFormat;  // non-zero: 32-bit loca entries
  bool haveHhea;
  WORD advanceWidthMax;
  WORD numberOfHMetrics;
  WORD numGlyphs;  // maxp
};

inline WORD tt_u16(const BYTE* p) { return static_cast<WORD>((p[0] << 8) | p[1]); }
inline DWORD tt_u32(const BYTE* p) {
  return (DWORD{p[0]} << 24) | (DWORD{p[1]} << 16) | (DWORD{p[2]} << 8) | p[3];
}

// False for a file too short for its directory, a collection or a CFF
// font.
bool tt_open(const void* bytes, ULONG size, TrueTypeFile* file);

// The table with this 4-byte tag; false when absent or when its offset
// and length do not lie inside the file.
bool tt_table(const TrueTypeFile& file, const char* tag, TrueTypeTable* table);

// Where glyph `glyph`'s data lies inside the file; false for an index
// beyond numGlyphs, a loca entry outside its table, entries out of order
// or data outside the glyf table. A glyph without outline has length 0.
bool tt_glyph_location(const TrueTypeFile& file, DWORD glyph, DWORD* offset, DWORD* length);

// The hmtx advance of a glyph: advanceWidthMax at or beyond
// numberOfHMetrics, 0 when hhea or hmtx is missing or short.
WORD tt_advance_width(const TrueTypeFile& file, DWORD glyph);

// The glyph index a character code (0-255) of a downloaded font maps to,
// through the first platform-3 subtable of cmap (else the last subtable):
// a symbol font's codes move to its own range, codes 128-191 of a text
// font are taken as their Windows-1252 Unicode values, code 127 has no
// glyph. False when no glyph is mapped.
bool tt_glyph_for_code(const TrueTypeFile& file, DWORD code, DWORD* glyph);

// A composite glyph's component glyph indices, read from its data
// (`length` bytes at `glyph`), at most `max` of them into `out`. Returns
// how many, or -1 when a record runs past the data or there are more
// than `max`.
int tt_components(const BYTE* glyph, DWORD length, WORD* out, int max);

// The 4-byte big-endian word sum of `length` bytes, the last word padded
// with zeros (the table checksum of the directory).
DWORD tt_checksum(const BYTE* data, DWORD length);
