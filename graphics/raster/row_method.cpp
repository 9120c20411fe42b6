// The row method (PCL compression methods 0, 2 and 9).
#include "raster/row_method.h"

#include <cstring>

#include "raster/band_prep.h"
#include "raster/cursor.h"
#include "raster/delta_row.h"
#include "raster/packbits.h"
#include "raster/row_source.h"

namespace {

constexpr SHORT kModeRaw = 0;
constexpr SHORT kModePackBits = 2;
constexpr SHORT kModeDelta = 9;

LONG at600(LONG pixels, LONG resolution) {
  return resolution > 0 ? pixels * 600 / resolution : pixels;
}

struct RowCoder {
  RasterWriter* w;
  RasterState* s;
  const RasterParams& p;
  const RasterWork& work;
  BOOL strip;
  LONG white = 0;
  LONG previous = 0;       // length of the last row sent in this block
  BOOL inBlock = FALSE;    // a row was sent since the block opened

  void close_block() {
    if (!s->rasterStarted) return;
    raster_write_string(w, "\x1b*rB");
    s->rasterStarted = 0;
    inBlock = FALSE;
  }

  void flush_white() {
    if (white == 0) return;
    close_block();
    if (strip) {
      cursor_move_left(w, s, p, white);
    } else {
      cursor_move_down(w, s, p, white);
    }
    white = 0;
  }

  void send(const BYTE* row, LONG length) {
    flush_white();
    if (!s->rasterStarted) {
      raster_write_string(w, "\x1b*r1A");
      s->rasterStarted = 1;
      inBlock = FALSE;
    }
    SHORT mode;
    LONG n;
    if (!inBlock) {
      LONG same = 0;
      for (LONG i = 1; i < length; ++i) same += row[i] == row[i - 1];
      if (same * 3 > length) {
        mode = kModePackBits;
        n = packbits_encode(row, length, work.out, static_cast<LONG>(work.outSize));
      } else {
        mode = kModeRaw;
        std::memcpy(work.out, row, static_cast<std::size_t>(length));
        n = length;
      }
    } else {
      mode = kModeDelta;
      LONG span = length > previous ? length : previous;
      // Band rows are zero beyond their length, so the longer span reads
      // the new row zero-extended.
      n = delta_row_encode(row, work.seed, span, -1, work.out, static_cast<LONG>(work.outSize))
              .length;
    }
    if (n < 0) return;
    raster_transfer_command(w, &s->lastMode, mode, n);
    raster_write(w, work.out, static_cast<std::size_t>(n));
    std::memcpy(work.seed, row, static_cast<std::size_t>(length));
    if (previous > length) {
      std::memset(work.seed + length, 0, static_cast<std::size_t>(previous - length));
    }
    previous = length;
    inBlock = TRUE;
  }

};

}  // namespace

void paper61_registration(const RasterParams& p, LONG* u, LONG* z) {
  const BOOL flip = p.turnBit2 && !p.bottomUp;
  if (!p.landscape) {
    *u = (at600(p.imageableBottomMargin, p.resolution) - 30) * 720 / 600;
    *z = (at600(p.imageableLeft, p.resolution) - 100) * 720 / 600;
    if (flip) {
      *u = -*u;
      *z = -*z - 7324;
    }
    return;
  }
  *u = (at600(p.imageableLeft, p.resolution) - 30) * 720 / 600;
  *z = -7324;
  if (flip) {
    *u = -*u;
    *z = 0;
  }
}

void row_method(RasterWriter* w, RasterState* s, const RasterParams& p, const RasterWork& work,
                RasterBand* band) {
  s->lastMode = -1;
  const LONG width = p.landscape || p.paperCode == kPaperA5LongEdge ? (band->rows + 7) / 8
                                                                    : band->widthBytes;
  if (!work.out || !work.seed || static_cast<LONG>(work.seedSize) < width ||
      static_cast<LONG>(work.outSize) < delta_row_bound(width)) {
    band_fill_white(band);
    return;
  }
  // No mirroring here: the page's orientation command (reverse portrait or
  // landscape) already turns these rows in the printer, as it turns the
  // text they are mixed with.
  band_invert(band);
  RasterParams q = p;
  q.turned = 0;  // the rows stay as drawn
  if (p.paperCode == kPaperA5LongEdge) {
    LONG u, z;
    paper61_registration(p, &u, &z);
    raster_escape(w, "&l", u, 'U');
    raster_escape(w, "&l", z, 'Z');
    q.landscape = 1;
  }
  RowSource src;
  if (!row_source_init(&src, band, q, work.rows, work.rowsSize)) {
    band_fill_white(band);
    return;
  }
  if (p.paperCode == kPaperA5LongEdge && !p.landscape) {
    // A portrait band's strip: the surface's columns past the page's right
    // edge (its rounding to whole bytes) come first from the right and are
    // no rows of the page.
    const LONG beyond = band->widthBytes * 8 - p.imageableWidth;
    if (beyond > 0) src.trailRows = beyond;
  }
  RowCoder coder{w, s, p, work, q.landscape};
  if (coder.strip) {
    cursor_set_y(w, s, p, 0);
  } else {
    cursor_set_x(w, s, p, 0);
  }
  std::memset(work.seed, 0, static_cast<std::size_t>(width));
  const LONG count = row_source_count(src);
  for (LONG k = 0; k < count; ++k) {
    const BYTE* row = row_source_row(&src, k);
    LONG length = row_length(row, width);
    if (length == 0) {
      ++coder.white;
      continue;
    }
    coder.send(row, length);
  }
  coder.close_block();
  coder.flush_white();
  band_fill_white(band);
}
