// The rows a method codes, in order: the band's rows in memory order
// (every `step` rows, 2 after 1200 x 600 merging), or for strips the rows
// made by transposing its byte columns, one column (or column pair) at a
// time into the work area. A strip read right to left (a landscape page)
// gives each column's rows from its rightmost pixel, one read left to
// right (paper code 61, 2-up) from its leftmost, so that the rows follow
// the strip turned a quarter as a whole.
#pragma once

#include "raster/raster_state.h"

struct RowSource {
  const RasterBand* band;
  BYTE strip;       // rows come from byte columns
  BYTE leftToRight; // strips: columns from the left
  BYTE bottomUp;    // strips: each column read from its last row upwards
  BYTE paired;      // strips: two columns reduced per 8 rows (1200 x 600)
  LONG step;        // rows: band rows per row (1 or 2)
  LONG firstRow;    // rows: band rows skipped at the start
  LONG dropRows;    // strips: rows of the leftmost column before the page
  LONG trailRows;   // strips: rows of the rightmost column past the page
  BYTE mirrored;    // strips: the band's rows were mirrored (turned page)
  BYTE* area;       // strips: room for 8 rows
  DWORD areaSize;
  LONG loadedColumn;
};

// Sets up `src`; FALSE when the strip rows do not fit `area`.
// The pixels of a strip that lie off the page (before its left edge, or
// past its right edge where the strip is rounded up to whole words) are
// not rows of the page and are left out at whichever end of the reading
// order they come: a strip read right to left gives the pixels past the
// right edge first, and once its rows are mirrored (a turned page) those
// before the left edge; a strip read left to right the other way round.
BOOL row_source_init(RowSource* src, const RasterBand* band, const RasterParams& p, BYTE* area,
                     DWORD areaSize);
LONG row_source_count(const RowSource& src);
// Bytes in every row.
LONG row_source_width(const RowSource& src);
// Row k (0-based).
const BYTE* row_source_row(RowSource* src, LONG k);

// Inverts the band (merging row pairs at 1200 x 600 in portrait, in the
// same pass) and mirrors it for turned pages; `view` receives the rows to
// code (after merging: every second row of the band).
void prepare_band_rows(RasterBand* band, const RasterParams& p, RasterBand* view);
// Rows from k to the end of k's byte column (strips), or 1 (rows).
LONG row_source_column_rest(const RowSource& src, LONG k);

// Opens a band for the row-group coders: prepares its rows into `view`, sets
// up `src`, and checks that the work areas hold eight rows plus the seed and
// `groups` groups of output. FALSE when they do not (the band is then
// left white and nothing is to be sent).
BOOL open_group_rows(RasterBand* band, const RasterParams& p, const RasterWork& work, LONG groups,
                     RasterBand* view, RowSource* src);
