// Bitmaps for the transfer tests: an engine bitmap locked for the test's
// length, filled and read through the SURFOBJ layout.
#pragma once

#include "engine/eng_surface.h"
#include "engine_test_util.h"

using Bitmap = engine_test::Bitmap;

// White pixels (value 1) of a one-bit surface in a rectangle.
inline int white_in(const SURFOBJ* so, LONG x0, LONG y0, LONG x1, LONG y1) {
  int n = 0;
  for (LONG y = y0; y < y1; ++y)
    for (LONG x = x0; x < x1; ++x) n += static_cast<int>(engine_test::pixel(so, x, y));
  return n;
}

// Fills a whole surface's rows with one byte.
inline void fill_bytes(SURFOBJ* so, BYTE value) {
  for (LONG y = 0; y < so->sizlBitmap.cy; ++y) {
    BYTE* row = engine_test::row_of(so, y);
    const LONG n = so->lDelta < 0 ? -so->lDelta : so->lDelta;
    for (LONG i = 0; i < n; ++i) row[i] = value;
  }
}
