// Rows of a band for the coders.
#include "raster/row_source.h"

#include "raster/band_prep.h"
#include "raster/row_group.h"

namespace {

LONG columns(const RowSource& s) {
  return s.paired ? (s.band->widthBytes + 1) / 2 : s.band->widthBytes;
}

// Strip rows skipped at the start: the off-page rows that come first in
// reading order (the others are cut off by the count).
LONG skipped_first(const RowSource& s) {
  return (s.leftToRight != 0) != (s.mirrored != 0) ? s.dropRows : s.trailRows;
}

}  // namespace

BOOL row_source_init(RowSource* src, const RasterBand* band, const RasterParams& p, BYTE* area,
                     DWORD areaSize) {
  *src = RowSource{};
  src->band = band;
  src->step = 1;
  src->area = area;
  src->areaSize = areaSize;
  src->loadedColumn = -1;
  src->strip = p.landscape;
  src->leftToRight = p.readReverse;
  src->paired = p.landscape && p.halfResolution == 600;
  src->dropRows = p.landscape ? (src->paired ? p.leadingPixels / 2 : p.leadingPixels) : 0;
  src->trailRows = p.landscape ? (src->paired ? p.trailingPixels / 2 : p.trailingPixels) : 0;
  src->mirrored = p.landscape && p.turned;
  if (!src->strip) return TRUE;
  return static_cast<DWORD>(8 * row_source_width(*src)) <= areaSize ? TRUE : FALSE;
}

LONG row_source_count(const RowSource& s) {
  if (!s.strip) {
    LONG n = s.band->rows - s.firstRow;
    return n <= 0 ? 0 : (n + s.step - 1) / s.step;
  }
  LONG n = columns(s) * 8 - s.dropRows - s.trailRows;
  return n < 0 ? 0 : n;
}

LONG row_source_width(const RowSource& s) {
  return s.strip ? (s.band->rows + 7) / 8 : s.band->widthBytes;
}

const BYTE* row_source_row(RowSource* s, LONG k) {
  if (!s->strip) {
    return s->band->bits + static_cast<std::ptrdiff_t>(s->firstRow + k * s->step) * s->band->stride;
  }
  // Read right to left, each column gives its rows from its rightmost
  // pixel, so the strip turns as a whole. Read left to right, from the
  // leftmost pixel. Off-page rows at the start are skipped, those at the
  // end cut off by the count.
  const LONG n = columns(*s);
  const LONG at = k + skipped_first(*s);
  LONG column;
  LONG row;
  if (s->leftToRight) {
    column = at / 8;
    row = at % 8;
  } else {
    column = n - 1 - at / 8;
    row = 7 - at % 8;
  }
  const LONG width = row_source_width(*s);
  if (column != s->loadedColumn) {
    if (s->paired) {
      transpose_column_pair(*s->band, column * 2, s->bottomUp, s->area, width);
    } else {
      transpose_column(*s->band, column, s->bottomUp, s->area, width);
    }
    s->loadedColumn = column;
  }
  return s->area + static_cast<std::ptrdiff_t>(row) * width;
}

void prepare_band_rows(RasterBand* band, const RasterParams& p, RasterBand* view) {
  *view = *band;
  if (p.halfResolution == 600 && !p.landscape) {
    view->rows = band_merge_pairs(band);
    view->stride = band->stride * 2;
  } else {
    band_invert(band);
  }
  if (p.turned) band_mirror(view);
}

LONG row_source_column_rest(const RowSource& s, LONG k) {
  const LONG count = row_source_count(s);
  if (!s.strip) return 1;
  const LONG rest = 8 - (k + skipped_first(s)) % 8;
  return rest < count - k ? rest : count - k;
}

BOOL open_group_rows(RasterBand* band, const RasterParams& p, const RasterWork& work, LONG groups,
                     RasterBand* view, RowSource* src) {
  if (!work.out || !work.seed || !work.rows) {
    band_fill_white(band);
    return FALSE;
  }
  prepare_band_rows(band, p, view);
  const BOOL ok = row_source_init(src, view, p, work.rows, work.rowsSize);
  const LONG width = row_source_width(*src);
  const LONG bound = row_group_bound(static_cast<LONG>(work.seedSize));
  if (!ok || work.rowsSize < static_cast<DWORD>(8 * width) + work.seedSize ||
      static_cast<LONG>(work.outSize) < groups * bound) {
    band_fill_white(band);
    return FALSE;
  }
  return TRUE;
}
