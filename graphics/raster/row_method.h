// The row method: PCL raster rows with compression methods 0, 2 and 9,
// safe to mix with text and macros. Used below 1200 dpi when the block
// methods may not be.
//
// Raster block state, per band:
//   closed --non-white row--> "\e*r1A" open (the next row is fresh)
//   open --white rows, then a non-white row--> "\e*rB", cursor move, open
//   open --end of band--> "\e*rB", cursor move over trailing white rows
// A fresh row goes out with PackBits when more than a third of its bytes
// equal their predecessor, else unencoded; a row after a row of the same
// block goes out with method 9 against it.
#pragma once

#include "raster/raster_state.h"
#include "raster/raster_writer.h"

// Codes the band (handed over white = set bits) and leaves it white.
// Nothing is sent when the work areas are missing or too small.
void row_method(RasterWriter* w, RasterState* s, const RasterParams& p, const RasterWork& work,
                RasterBand* band);

// The registration offsets re-sent before the data on paper code 61:
// "\e&l#U" and "\e&l#Z" in 720ths.
void paper61_registration(const RasterParams& p, LONG* u, LONG* z);
