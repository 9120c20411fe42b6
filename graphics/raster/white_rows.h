// White rows of the 1028 and HBP methods, written before the next data:
// as one-byte row transfers ("\e*b1W", or a "\e*b1w ... 1w ... 1W" chain)
// on printers that take them, else as HBP "@G" blocks of 0xFF bytes, one
// per row, at most 50995 to a block (counted in the HBP page bytes).
#pragma once

#include "raster/raster_state.h"
#include "raster/raster_writer.h"

constexpr LONG kWhiteBlockLimit = 50995;

void write_white_rows(RasterWriter* w, RasterState* s, DWORD printerCaps, LONG rows);
// "@G" with a 24-bit big-endian length.
BOOL write_hbp_block_header(RasterWriter* w, LONG length);
