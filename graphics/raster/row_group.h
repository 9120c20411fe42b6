// Row-group coding, the row coding of the block raster methods (1028, 1030
// and the HBP "@G" blocks). Each row is either the byte 0xFF (a white row:
// the seed is cleared over its previous length) or a command-count byte of
// 1 to 254 followed by that many method-9 commands (delta_row.h) against
// the seed. Rows are shifted right by the bit offset and placed at the byte
// offset first, so the leading unchanged bytes carry the placement.
//
// A row identical to its seed still needs a count of 1 to 254: it carries
// one unencoded replacement of the seed's first byte with its own value
// (count 1, command 0x00, the byte), three bytes that change nothing.
#pragma once

#include "raster/delta_row.h"
#include "raster/raster_state.h"

constexpr BYTE kWhiteGroupRow = 0xFF;

struct RowGroupCoder {
  BYTE* seed;
  DWORD seedSize;
  DWORD* seedExtent;
  BYTE* scratch;  // at least seedSize bytes
  BYTE bitOffset;
  LONG byteOffset;
  LONG growthLimit;  // a row grows by the shift's byte only below this; at
                     // or past it the shifted-out bits are dropped
};

// The growth limit at a resolution: 312 bytes per 300 dpi.
LONG row_group_growth_limit(LONG resolution);

// Clears the seed (a page start, a key group).
void row_group_clear_seed(RowGroupCoder* c);

// Codes one band row of `widthBytes` bytes; `key` sends every byte of it.
// Returns the bytes written to `out`, or -1 when `out` is too small.
LONG row_group_encode(RowGroupCoder* c, const BYTE* row, LONG widthBytes, BOOL key, BYTE* out,
                      LONG outSize);

// Worst case for a row coded against a seed of `seedSize` bytes.
inline LONG row_group_bound(LONG seedSize) { return delta_row_bound(seedSize) + 3; }
