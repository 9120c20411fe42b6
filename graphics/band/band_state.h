// The band state of a device context: how the page is cut into bands, the
// band being produced and where it lies, the poster tile, and the raster
// work buffer. The surfaces themselves are the device context's band
// surfaces (1 bit per pixel; with grey rendering GDI draws on the 8-bit
// grey surface and the band is converted into the 1-bit one).
#pragma once

#include "kernel/windef.h"

// Raster work buffer sizes: plain, with the landscape swap, and with the
// landscape swap at 1200 dpi.
inline constexpr DWORD kWorkBufferPlain = 52300;
inline constexpr DWORD kWorkBufferLandscape = 57420;
inline constexpr DWORD kWorkBufferLandscape1200 = 62540;

struct BandState {
  LONG count;        // bands per page
  LONG index;        // band being produced, 0-based
  LONG size;         // band height (strip width in landscape)
  LONG lastSize;     // the final, shorter band
  LONG pageExtent;   // the page's size across the bands
  POINTL origin;     // the current band's position on the page in pixels
  DWORD posterSurface;  // 1 while a whole poster page is one enlarged surface
  LONG tileIndex;    // poster tile being produced
  BYTE* workBuffer;  // GlobalAlloc
  DWORD workBufferSize;
  BYTE newerSystem;  // the system is NT above 5.1
  BYTE bottomUp;     // the drawing surface is bottom-up
  BYTE mirroredRows;  // one image-turning bit alone: the raster methods
                      // mirror rows, so landscape strips run from the left
};
