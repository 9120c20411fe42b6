// Where the block methods put the band in the printer's 8.5-inch frame:
// the horizontal start (bit and byte offset of every row) and the page row
// of the frame's first row. Method 1028 uses the 1030 rule with its own
// hardware margins. On paper code 61 (A5 fed long edge first) the start
// row comes from the page's edge that leads through the printer and the
// start dot from the edge that lies on the sheet's left.
#pragma once

#include "raster/raster_state.h"

struct BlockPlacement {
  LONG startX;    // pixels from the frame's left edge
  LONG startRow;  // counted rows of white before the page's first row
  BYTE bitOffset;
  LONG byteOffset;
};

enum class BlockKind { Advanced, Method1028 };

// MulDiv with rounding half away from zero, as the platform's does.
LONG mul_div_round(LONG number, LONG numerator, LONG denominator);

// `bandWidthPixels` is the width of the rows sent (for turned pages).
BlockPlacement block_placement(const RasterParams& p, BlockKind kind, LONG bandWidthPixels);
