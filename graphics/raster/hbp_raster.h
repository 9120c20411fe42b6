// The HBP raster method. Rows are centred on the printable line (8.5
// inches), coded in row-group coding and sent in "@G" blocks: in portrait a
// block starts at a non-white row and takes 40 rows; in landscape every
// five transposed byte columns (and the last) close a block. White rows are
// counted and written before the next data (white_rows.h); the first band
// of a page starts with the page's top white rows. Every byte of page data
// is counted in the HBP page bytes, which the end of page pads.
//
// Page bytes and the first-page padding (state in RasterState):
//   job header -> bytes 0 -> first data of page 1: padding block + "@R" 1
//   (printerCaps 0x100, fewer than 4096 white rows pending), once
//   -> "@G" blocks add length + 5 -> end of page pads the first pages.
#pragma once

#include "raster/raster_state.h"
#include "raster/raster_writer.h"

struct HbpPage {
  DWORD pageNumber;     // 1 for the first page of the job
  DWORD pagesPerSheet;  // 0 without N-up
  BYTE topWhiteRows;    // this band starts the page's rows (not N-up)
};

// The printable line in pixels at a resolution.
LONG hbp_line_pixels(LONG resolution);

void hbp_raster(RasterWriter* w, RasterState* s, const RasterParams& p, const HbpPage& page,
                const RasterWork& work, RasterBand* band);

// The end of page: padding of the first pages to 4096 bytes of page data
// (unless printerCaps has 0x1), then "@G" 00 00 01 FF "@F". The page bytes
// count from the job header on (the printer wants 4096 bytes before it
// starts), so only the job header resets them. The first pages are those
// numbered up to the pages per sheet: without N-up (0 pages per sheet) no
// page is padded, as the rule reads; printers that need the padding are
// driven with it under N-up.
void hbp_end_page(RasterWriter* w, RasterState* s, const HbpPage& page, DWORD printerCaps);
