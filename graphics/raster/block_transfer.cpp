// Method 1030: groups of rows in row-group coding within 128-row stripes.
#include "raster/block_transfer.h"

#include <cstring>

#include "raster/band_prep.h"
#include "raster/block_placement.h"
#include "raster/row_group.h"
#include "raster/row_source.h"

namespace {

constexpr LONG kStripe = 128;
constexpr LONG kGroupRows = 8;

// The escape's count covers the two header bytes as well as the data; the row count is cast to a
// byte, and blank blocks pass counts of up to 128.
BOOL write_group_header(RasterWriter* w, LONG dataBytes, LONG countedRows) {
  BYTE head[2] = {0, static_cast<BYTE>(countedRows)};
  return raster_escape(w, "*b", dataBytes + 2, 'W') && raster_write(w, head, 2);
}

}  // namespace

void write_blank_blocks(RasterWriter* w, RasterState* s) {
  BYTE white[kStripe];
  std::memset(white, 0xFF, sizeof white);
  // Pending white ends at frameRow, so this is its first counted row; blocks stop at each 128-row
  // boundary, e.g. from row 120 with 200 pending the blocks are 8, 128 and 64 rows.
  LONG at = s->frameRow - s->pendingWhite;
  while (s->pendingWhite > 0) {
    LONG n = kStripe - at % kStripe;
    if (n > s->pendingWhite) n = s->pendingWhite;
    write_group_header(w, n, n);
    raster_write(w, white, static_cast<std::size_t>(n));
    at += n;
    s->pendingWhite -= n;
  }
}

void block_transfer(RasterWriter* w, RasterState* s, const RasterParams& p,
                    const RasterWork& work, RasterBand* band) {
  s->lastMode = -1;
  // Without the work buffers the band is only cleared.
  if (!work.out || !work.seed || !work.rows) {
    band_fill_white(band);
    return;
  }
  RasterParams q = p;
  const BOOL paper61 = p.paperCode == kPaperA5LongEdge;
  // Paper 61 reads a portrait band as strips and a landscape band as rows, so the row source gets
  // the other orientation.
  if (paper61) q.landscape = !p.landscape;
  RasterBand view;
  prepare_band_rows(band, q, &view);
  RowSource src;
  if (!row_source_init(&src, &view, q, work.rows, work.rowsSize)) {
    band_fill_white(band);
    return;
  }
  if (paper61 && !p.landscape) {
    src.leftToRight = 1;
    src.bottomUp = 1;
    // The surface's columns past the page's right edge (its rounding to
    // whole bytes) are no rows of the page. They are trailing columns as
    // drawn: the row source leaves them out where the reading order puts
    // them, last, or first once a turned page's rows are mirrored.
    const LONG beyond = view.widthBytes * 8 - p.imageableWidth;
    // Paired strips make one row from every two columns, hence the halving.
    if (beyond > 0) src.trailRows = src.paired ? beyond / 2 : beyond;
  } else if (paper61 && p.turned) {
    // Likewise the rows of a bottom-up surface below the page come first.
    const LONG beyond = band->rows - p.imageableHeight;
    if (beyond > 0) src.firstRow = p.halfResolution == 600 ? beyond / 2 : beyond;
  }
  const LONG width = row_source_width(src);
  const BlockPlacement place = block_placement(p, BlockKind::Advanced, width * 8);
  // In the paired 1200 x 600 mode each merged row counts as two frame rows.
  const LONG unit = p.resolution == 1200 && p.halfResolution == 600 &&
                            (p.deviceCaps & DCAPS_PAIRED_ROWS)
                        ? 2
                        : 1;
  const LONG bound = row_group_bound(static_cast<LONG>(work.seedSize));
  // The seed is kept after eight rows of width bytes in the rows buffer, and the output must hold
  // eight rows at the coder's bound; otherwise the band is dropped as white.
  if (work.rowsSize < static_cast<DWORD>(8 * width) + work.seedSize ||
      static_cast<LONG>(work.outSize) < kGroupRows * bound) {
    band_fill_white(band);
    return;
  }
  RowGroupCoder coder{work.seed, work.seedSize, &s->seedExtent, work.rows + 8 * width,
                      static_cast<BYTE>(place.bitOffset), place.byteOffset,
                      row_group_growth_limit(p.resolution)};
  if (p.firstBand) {
    row_group_clear_seed(&coder);
    raster_write_string(w, "\x1b*b1030M");
    s->frameRow = place.startRow;
    // The frame's rows above the page become pending white, written as blank blocks before the
    // first data.
    s->pendingWhite = place.startRow;
  }
  const LONG count = row_source_count(src);
  for (LONG k = 0; k < count;) {
    // A group fills at most the counted rows left to the next 128-row boundary: frameRow 124 with
    // unit 2 leaves room for 2 rows.
    LONG g = (kStripe - s->frameRow % kStripe) / unit;
    if (g < 1) g = 1;
    if (g > kGroupRows) g = kGroupRows;
    if (g > count - k) g = count - k;
    BOOL white = TRUE;
    for (LONG i = 0; i < g && white; ++i) {
      white = row_length(row_source_row(&src, k + i), width) == 0;
    }
    if (white) {
      s->pendingWhite += g * unit;
      s->frameRow += g * unit;
      k += g;
      continue;
    }
    if (s->pendingWhite > 0) {
      write_blank_blocks(w, s);
      // After blank blocks the coder's seed restarts cleared.
      row_group_clear_seed(&coder);
    }
    const BOOL key = s->frameRow % kStripe == 0;
    if (key) row_group_clear_seed(&coder);
    LONG n = 0;
    for (LONG i = 0; i < g; ++i) {
      const BYTE* row = row_source_row(&src, k + i);
      LONG m = row_group_encode(&coder, row, width, key && i == 0, work.out + n,
                                static_cast<LONG>(work.outSize) - n);
      if (m < 0) break;
      n += m;
    }
    write_group_header(w, n, g * unit);
    raster_write(w, work.out, static_cast<std::size_t>(n));
    s->frameRow += g * unit;
    k += g;
  }
  // On the page's last band trailing white stays pending and is not written.
  if (!p.lastBand) write_blank_blocks(w, s);
  band_fill_white(band);
}
