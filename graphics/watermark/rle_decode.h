// BI_RLE8 and BI_RLE4 pixel data decoded into bottom-up rows of a packed
// DIB, as the BMP format defines the runs: encoded runs, end of line, end
// of bitmap, delta moves and absolute runs padded to 16 bits.
#pragma once

#include <cstddef>

#include "kernel/windef.h"

struct RleTarget {
  BYTE* rows;      // height rows of `stride` bytes, zero-filled
  DWORD stride;
  LONG width;
  LONG height;
  int bitsPerPixel;  // 8 (RLE8) or 4 (RLE4)
};

// False when a run passes the end of its row, a move or a row goes beyond
// the picture, or the data end before the end-of-bitmap code.
[[nodiscard]] bool rle_decode(const BYTE* data, size_t size, const RleTarget& target);
