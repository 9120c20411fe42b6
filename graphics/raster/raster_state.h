// The records every raster method works on: the band as rows in memory,
// the parameters of the page and printer that steer the methods, the work
// areas, and the state kept from band to band of a page.
//
// A band holds 1 bit per pixel, most significant bit leftmost. The methods
// are handed it with set bits white (as drawn), prepare it (band_prep.h) so
// that set bits are black, and leave it white (all 0xFF) when they return.
// Rows are walked in memory order: a bottom-up surface is handed over from
// its lowest address, which together with mirroring turns the page by 180
// degrees.
#pragma once

#include "kernel/windef.h"

struct RasterBand {
  BYTE* bits;       // first row in memory
  LONG stride;      // bytes from one row to the next (> 0)
  LONG widthBytes;  // bytes of each row that hold pixels
  LONG widthPixels;
  LONG rows;
};

// Printer capability bits the methods test.
constexpr DWORD PCAPS_NO_END_PADDING = 0x1;
// The frame starts at the imageable area (no row margin) and the printer
// takes white rows as one-byte row transfers.
constexpr DWORD PCAPS_SHORT_FRAME = 0x4;
constexpr DWORD PCAPS_MARK_ROW_CLEAR = 0x10;
constexpr DWORD PCAPS_FIRST_PAGE_PADDING = 0x100;
constexpr DWORD PCAPS_MIXES_TEXT_AND_BLOCKS = 0x40000;
constexpr DWORD PCAPS_MACRO_RASTER_LIMIT = 0x80000;
constexpr DWORD DCAPS_HALF_RESOLUTION = 0x20000;
constexpr DWORD DCAPS_PAIRED_ROWS = 0x8000000;
constexpr DWORD DCAPS_TRUE_1200 = 0x40000;

// Paper codes with their own rules.
constexpr SHORT kPaperA5LongEdge = 61;
constexpr SHORT kPaperFullFrame = 263;

struct RasterParams {
  LONG resolution;       // dots per inch of the sheet
  LONG printQuality;     // dmPrintQuality (600 on an N-up sheet of a 1200-dpi job)
  SHORT halfResolution;  // 600 while a 1200-dpi job renders 1200 x 600
  BYTE rasterShift;      // 1 at 150 dpi, 2 at 75 dpi (PCL units are 300ths)
  BYTE landscape;        // the landscape swap: bands are vertical strips
  BYTE turned;           // exactly one of the two image-turning bits is set
  BYTE turnBit2;         // the rotate bit (0x2) of the image bits is set
  BYTE bottomUp;         // the surface is bottom-up
  BYTE firstBand;        // first band of the page (or N-up sheet, poster tile)
  BYTE lastBand;
  BYTE ejectDeferred;
  BYTE readReverse;      // landscape strip read left to right (2-up N-up)
  BYTE twoUpFirstPage;   // 2-up N-up, the first (odd) page of a sheet
  DWORD printerCaps;
  DWORD deviceCaps;
  SHORT paperCode;
  // Placement inputs, in pixels at `resolution` unless said otherwise.
  LONG imageableLeft;    // left edge of the imageable area
  LONG imageableTop;     // first imageable row (landscape: the left edge)
  LONG imageableWidth;   // imageable width of the page as drawn
  LONG imageableHeight;  // imageable rows of the page as drawn
  LONG imageableRightMargin;  // landscape 1200-dpi row method: its row offset
  LONG imageableBottomMargin;  // paper code 61: registration and block placement
  LONG printerOffset;    // the page geometry's printer offset
  LONG paperWidthMicrons;  // paper width across (landscape: height)
  // Landscape: pixels of the first strip that lie before the page's edge
  // (the band origin is negative by this much).
  LONG leadingPixels;
  // Landscape 1200-dpi row method: the page extent and the strip's column.
  LONG pageExtent;
  LONG columnPosition;
  LONG rowPosition;      // page row of the band's first row
  LONG pageRowsLeft;     // rows of the page from this band on (last band)
  // Landscape: pixels at the strip's right end that lie past the page's
  // right edge (a whole-page surface is wider than the page).
  LONG trailingPixels;
};

// Work areas; the glue carves them out of the raster work buffer.
struct RasterWork {
  BYTE* out;       // compressed output
  DWORD outSize;
  BYTE* seed;      // the seed row
  DWORD seedSize;
  BYTE* rows;      // rows made by transposition and shifting
  DWORD rowsSize;
};

constexpr DWORD kRasterOutArea = 51000;
constexpr DWORD kRasterSeedOffset = 51000;
constexpr DWORD kRasterRowsOffset = 52300;

// Band-to-band state of one page.
struct RasterState {
  LONG cursorX;         // last PCL positions written; -1 when unknown
  LONG cursorY;
  SHORT rasterStarted;  // a "\e*r1A" block is open
  SHORT lastMode;       // last compression mode announced; -1 at band start
  LONG frameRow;        // block methods: next counted row of the page
  LONG pendingWhite;    // block methods: white rows not yet written
  DWORD seedExtent;     // bytes of the seed that may be non-zero
  DWORD hbpPageBytes;   // HBP page data sent on this page
  BYTE hbpPadded;       // the first page's padding block went out
  // Work areas of the device context when its raster work buffer is too
  // small for the band's rows (pool memory, kept so the seed lasts from
  // band to band).
  BYTE* areas;
  DWORD areasSize;
  DWORD areasSeed;
};

void raster_state_reset_page(RasterState* s);
void raster_state_start_band(RasterState* s);
