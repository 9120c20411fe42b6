// White-row transfers and white "@G" blocks.
#include "raster/white_rows.h"

#include <cstring>

// Writes "@G" and the length's low 24 bits, high byte first: a length of 300 gives the bytes 0x00,
// 0x01, 0x2C.
BOOL write_hbp_block_header(RasterWriter* w, LONG length) {
  BYTE head[5] = {'@', 'G', static_cast<BYTE>(length >> 16), static_cast<BYTE>(length >> 8),
                  static_cast<BYTE>(length)};
  return raster_write(w, head, sizeof head);
}

void write_white_rows(RasterWriter* w, RasterState* s, DWORD printerCaps, LONG rows) {
  if (rows <= 0) return;
  if (printerCaps & PCAPS_SHORT_FRAME) {
    static const BYTE kWhiteRow = 0xFF;
    // A single row needs no chain: one upper-case "W" transfer carries the row and ends it.
    if (rows == 1) {
      raster_write_string(w, "\x1b*b1W");
      raster_write(w, &kWhiteRow, 1);
      return;
    }
    raster_write_string(w, "\x1b*b1w");
    raster_write(w, &kWhiteRow, 1);
    // The first and last rows are written outside this loop, so it runs rows - 2 times. For 3
    // rows, it writes "\e*b1w", one "1w" and then "1W".
    for (LONG i = 1; i + 1 < rows; ++i) {
      raster_write_string(w, "1w");
      raster_write(w, &kWhiteRow, 1);
    }
    raster_write_string(w, "1W");
    raster_write(w, &kWhiteRow, 1);
    return;
  }
  BYTE white[1024];
  std::memset(white, 0xFF, sizeof white);
  while (rows > 0) {
    LONG n = rows > kWhiteBlockLimit ? kWhiteBlockLimit : rows;
    write_hbp_block_header(w, n);
    for (LONG left = n; left > 0;) {
      LONG m = left > 1024 ? 1024 : left;
      raster_write(w, white, static_cast<std::size_t>(m));
      left -= m;
    }
    // Each block adds its n row bytes plus the 5 header bytes.
    s->hbpPageBytes += static_cast<DWORD>(n + 5);
    rows -= n;
  }
}
