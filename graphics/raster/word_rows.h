// The 1200-dpi row method, PCL compression method 1027 (1026 when the
// print quality is not 1200): used at 1200 dpi when the block methods may
// not be. The band is cut into blocks of rows that never cross a 128-row
// boundary of the page (64 below 600 dpi); each block is trimmed to the
// columns that hold black, its rows shifted onto the frame's bit position,
// and every row coded as 16-bit word codes, later rows copying words of the
// row above. A block carries its own position, so white rows between
// blocks cost nothing.
//
// Block header (9 bytes): u16 BE code bytes + 7, u16 BE dot position of the
// rows' first bit (a multiple of 32), u16 BE first page row, u8 rows,
// u16 BE words per row. Codes (n words):
//   0x00-0x7F  u16 BE n*16, n words                literal, n 1..2047
//   0x80-0x9F  u16 BE 0x8000+n, one word           repeat
//   0xA0-0xBF  0xA0+nibble*2+n/256, n%256          nibble repeat, n < 512
//   0xC0-0xDF  0xC0+n, one byte                    byte repeat, n < 32
//   0xE0-0xFF  u16 BE 0xE000+n                     copy of the row above
#pragma once

#include "raster/raster_state.h"
#include "raster/raster_writer.h"

constexpr LONG kWordBlockLimit = 32000;
constexpr LONG kWordBlockHeader = 9;

// Codes `words` words of `row` (2 bytes each); `above` is the previous row
// of the block or null. Returns the bytes written, -1 when `out` is short.
LONG word_code_row(const BYTE* row, const BYTE* above, LONG words, BYTE* out, LONG outSize);

// The horizontal start H and the vertical offset V of the method.
struct WordPlacement {
  LONG h;
  LONG v;
};
WordPlacement word_placement(const RasterParams& p);

// The row layout of a block: first output byte A (a multiple of 4) and
// words per row W, from the block rows' extent [L, R) and the shift.
struct WordLayout {
  LONG left;   // L
  LONG right;  // R
  LONG a;
  LONG words;
};
// FALSE when every row is white.
BOOL word_layout(const BYTE* const* rows, LONG count, LONG widthBytes, int shift, LONG byteOffset,
                 WordLayout* out);

void word_row_method(RasterWriter* w, RasterState* s, const RasterParams& p,
                     const RasterWork& work, RasterBand* band);
