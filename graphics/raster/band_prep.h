// Band preparation shared by the raster methods: inversion, mirroring of
// turned pages, the byte-column transposition of landscape strips, the
// 1200 x 600 row merging and the paired transposition, the trimmed row
// length, and the true place of a band of a bottom-up page.
#pragma once

#include "raster/raster_state.h"

// Bitwise NOT of every pixel byte (set bit black afterwards).
void band_invert(RasterBand* band);
// Fills the band white again.
void band_fill_white(RasterBand* band);
// Reverses every row (byte order and bit order) and shifts it left so that
// it starts at bit 0 again: by 8 - width mod 8 bits, none when the width is
// a multiple of 8.
void band_mirror(RasterBand* band);
// Index of the last non-zero byte + 1; 0 for a white row.
LONG row_length(const BYTE* row, LONG widthBytes);

// Landscape strips: byte column `column` of the band transposed into 8 rows
// of `outStride` bytes each (the first row from the column's most
// significant bit; pixel y of a row is band row y). With `bottomUp` the
// column is read from its last row upwards (pixel y is band row
// rows - 1 - y). Returns the row length in bytes, (rows + 7) / 8. A strip
// that starts before the page's edge drops the first rows of its leftmost
// column: that is the caller's choice of rows.
LONG transpose_column(const RasterBand& band, LONG column, BOOL bottomUp, BYTE* out,
                      LONG outStride);
// 8 x 8 bit transposition: bit 7 - t of out[k] is bit 7 - k of in[t].
void transpose8(const BYTE in[8], BYTE out[8]);

// 1200 x 600 portrait: merges each row pair into its first row (bits 0xAA
// from the first, 0x55 from the second) and inverts in the same pass. An
// odd last row is dropped. Returns the number of merged rows; merged row k
// sits at row 2k of the band.
LONG band_merge_pairs(RasterBand* band);

// 1200 x 600 landscape: byte columns `column` and `column + 1` (16 pixels)
// reduced row by row to one byte (pair_reduce, band row parity choosing the
// selection) and transposed into 8 rows as transpose_column does. A
// missing second column reads as white. With `bottomUp` (a strip read
// from the left, A5 fed long edge first) each column is read from its last
// row upwards: pixel y of a row is band row rows - 1 - y, and since the
// left column of each pair then comes first down the sheet, the even
// pixels of a row take it (the second-row selection) and the odd ones the
// right column. Returns the row length.
LONG transpose_column_pair(const RasterBand& band, LONG column, BOOL bottomUp, BYTE* out, LONG outStride);

// The byte of a 16-pixel word that a paired row keeps: the first row of a
// pair takes bits 0x55 of each byte, the second bits 0xAA (bits 2 and 0
// replace 3 and 1 in a byte with bits 7 and 5 set). High nibble from the
// first byte, low nibble from the second.
BYTE pair_reduce(BYTE first, BYTE second, BOOL secondRowOfPair);

// Where a band of `bandRows` rows goes on a page of `pageRows` rows: its
// first page row, and how many rows of the surface (from its first row in
// memory) to skip. A bottom-up page prints turned, so band i lands at
// pageRows - y - its rows, and a short last band skips the unused rows at
// the start of its memory.
struct BandPlace {
  LONG firstRow;
  LONG skipRows;
  LONG rows;
};
BandPlace band_place(BOOL bottomUp, LONG pageRows, LONG bandIndex, LONG bandSize,
                     LONG bandRowsUsed);
