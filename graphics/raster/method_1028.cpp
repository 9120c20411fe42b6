// Method 1028: single rows in row-group coding, chained.
#include "raster/method_1028.h"

#include <cstring>

#include "raster/band_prep.h"
#include "raster/block_placement.h"
#include "raster/row_group.h"
#include "raster/row_source.h"
#include "raster/white_rows.h"

namespace {

void write_link(RasterWriter* w, LONG index, LONG chain, LONG length) {
  const char end = index + 1 == chain ? 'W' : 'w';
  if (index == 0) {
    raster_escape(w, "*b", length, end);
  } else {
    raster_number(w, length, end);
  }
}

// The last band of the first page of a 2-up sheet ends with a marker row:
// white rows to half the bottom margin below the page, one full-width row
// (black, or white on printers that want it clear), and on printers with
// the short frame a few blank rows after it. The sheet's eject waits for
// its second page.
void write_two_up_marker(RasterWriter* w, RasterState* s, const RasterParams& p, const RasterWork& work,
                         RowGroupCoder* coder, LONG width) {
  write_white_rows(w, s, p.printerCaps, s->pendingWhite + p.imageableBottomMargin / 2);
  s->pendingWhite = 0;
  row_group_clear_seed(coder);
  // The strip rows are all sent by now: their area holds the marker row.
  BYTE* row = work.rows;
  std::memset(row, (p.printerCaps & PCAPS_MARK_ROW_CLEAR) ? 0x00 : 0xFF, static_cast<std::size_t>(width));
  LONG n = row_group_encode(coder, row, width, FALSE, work.out, static_cast<LONG>(work.outSize));
  if (n < 0) n = 0;
  write_link(w, 0, 1, n);
  raster_write(w, work.out, static_cast<std::size_t>(n));
  if (p.printerCaps & PCAPS_SHORT_FRAME) write_white_rows(w, s, p.printerCaps, p.resolution == 600 ? 3 : 1);
  row_group_clear_seed(coder);
}

}  // namespace

void method_1028(RasterWriter* w, RasterState* s, const RasterParams& p, const RasterWork& work,
                 RasterBand* band) {
  s->lastMode = -1;
  RasterBand view;
  RowSource src;
  if (!open_group_rows(band, p, work, 1, &view, &src)) return;
  const LONG width = row_source_width(src);
  const BlockPlacement place = block_placement(p, BlockKind::Method1028, width * 8);
  RowGroupCoder coder{work.seed, work.seedSize, &s->seedExtent, work.rows + 8 * width,
                      place.bitOffset, place.byteOffset, row_group_growth_limit(p.resolution)};
  if (p.firstBand) {
    row_group_clear_seed(&coder);
    raster_write_string(w, "\x1b*b1028M");
    s->pendingWhite = place.startRow;
  }
  const LONG count = row_source_count(src);
  for (LONG k = 0; k < count;) {
    LONG chain = p.landscape ? row_source_column_rest(src, k) : kChainRows;
    if (chain > count - k) chain = count - k;
    BOOL white = TRUE;
    if (p.landscape) {
      for (LONG i = 0; i < chain && white; ++i) {
        white = row_length(row_source_row(&src, k + i), width) == 0;
      }
    } else {
      white = row_length(row_source_row(&src, k), width) == 0;
      if (white) chain = 1;
    }
    if (white) {
      s->pendingWhite += chain;
      k += chain;
      continue;
    }
    if (s->pendingWhite > 0) {
      write_white_rows(w, s, p.printerCaps, s->pendingWhite);
      s->pendingWhite = 0;
      row_group_clear_seed(&coder);
    }
    for (LONG i = 0; i < chain; ++i) {
      LONG n = row_group_encode(&coder, row_source_row(&src, k + i), width, FALSE, work.out,
                                static_cast<LONG>(work.outSize));
      if (n < 0) n = 0;
      write_link(w, i, chain, n);
      raster_write(w, work.out, static_cast<std::size_t>(n));
    }
    k += chain;
  }
  if (p.lastBand && p.twoUpFirstPage) {
    write_two_up_marker(w, s, p, work, &coder, width);
  } else if ((!p.lastBand || p.ejectDeferred) && s->pendingWhite > 0) {
    write_white_rows(w, s, p.printerCaps, s->pendingWhite);
    s->pendingWhite = 0;
    row_group_clear_seed(&coder);
  }
  band_fill_white(band);
}
