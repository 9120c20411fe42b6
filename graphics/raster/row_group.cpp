// Row-group coding of one row against the seed.
#include "raster/row_group.h"

#include <cstring>

#include "raster/band_prep.h"
#include "raster/byte_scan.h"
#include "raster/delta_row.h"

LONG row_group_growth_limit(LONG resolution) { return 312 * resolution / 300; }

void row_group_clear_seed(RowGroupCoder* c) {
  std::memset(c->seed, 0, *c->seedExtent);
  *c->seedExtent = 0;
}

namespace {

// Places the shifted row in scratch; returns its end in the seed.
LONG place_row(RowGroupCoder* c, const BYTE* row, LONG length, LONG clearTo) {
  BYTE* scratch = c->scratch;
  std::memset(scratch, 0, static_cast<std::size_t>(clearTo));
  const LONG limit = static_cast<LONG>(c->seedSize);
  const int s = c->bitOffset;
  const LONG b = c->byteOffset;
  LONG end = b + length;
  // A row grows by the shift's extra byte only below the growth limit (312
  // bytes per 300 dpi): at or past it the bits shifted out of the row's
  // last byte are dropped, black or not.
  if (s > 0 && b + length < c->growthLimit) ++end;
  if (end > limit) end = limit;
  // The row's bytes that land before the end; at least one, as the
  // offset lies inside the seed.
  const LONG n = length < end - b ? length : end - b;
  BYTE* to = scratch + b;
  if (s == 0) {
    std::memcpy(to, row, static_cast<std::size_t>(n));
    return end;
  }
  // The byte after the row's last takes only its low bits.
  byte_scan::shift_right(to, row, n, s, 0);
  if (end - b > n) to[n] = static_cast<BYTE>(row[n - 1] << (8 - s));
  return end;
}

}  // namespace

LONG row_group_encode(RowGroupCoder* c, const BYTE* row, LONG widthBytes, BOOL key, BYTE* out,
                      LONG outSize) {
  if (outSize < 1) return -1;
  const LONG length = row_length(row, widthBytes);
  const LONG old = static_cast<LONG>(*c->seedExtent);
  if (length == 0 || c->byteOffset >= static_cast<LONG>(c->seedSize)) {
    row_group_clear_seed(c);
    out[0] = kWhiteGroupRow;
    return 1;
  }
  LONG room = c->byteOffset + length + 1;
  if (room > static_cast<LONG>(c->seedSize)) room = static_cast<LONG>(c->seedSize);
  const LONG span0 = old > room ? old : room;
  const LONG end = place_row(c, row, length, span0);
  const LONG span = old > end ? old : end;
  DeltaResult d = delta_row_encode(c->scratch, c->seed, span, key ? c->byteOffset : -1,
                                   out + 1, outSize - 1);
  if (d.length < 0) return -1;
  LONG n = d.length + 1;
  if (d.commands == 0) {
    if (outSize < 3) return -1;
    out[1] = 0x00;
    out[2] = c->seed[0];
    d.commands = 1;
    n = 3;
  }
  out[0] = static_cast<BYTE>(d.commands);
  std::memcpy(c->seed, c->scratch, static_cast<std::size_t>(span));
  *c->seedExtent = static_cast<DWORD>(end);
  return n;
}
