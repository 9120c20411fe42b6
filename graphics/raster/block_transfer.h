// The advanced block transfer, PCL compression method 1030, for pages that
// are pure raster. Rows are counted from the frame's first row; they go out
// in groups of up to 8 rows that never cross a 128-row boundary (a group
// starting on a boundary is a key group, sent whole against a cleared
// seed), each as "\e*b#W" with a zero byte, the group's row count and the
// rows in row-group coding. All-white groups become blank blocks of 0xFF
// rows, written before the next data (or at the end of a band that is not
// the page's last).
//
// At 1200 x 600 row pairs are merged (strips: the paired transposition) and
// rows are counted at 600 per inch; in the paired variant (deviceCaps
// 0x8000000) rows are counted in 1200ths: every merged row counts twice.
// Paper code 61 sends portrait bands as strips (columns left to right, each
// read upwards) and landscape bands as rows.
#pragma once

#include "raster/raster_state.h"
#include "raster/raster_writer.h"

void block_transfer(RasterWriter* w, RasterState* s, const RasterParams& p,
                    const RasterWork& work, RasterBand* band);

// Writes the pending white rows as blank blocks, each ending at the next
// 128-row boundary.
void write_blank_blocks(RasterWriter* w, RasterState* s);
