// The size of the page GDI draws, in pixels, and the creation of the band
// surfaces with their retries. Creation goes through an allocator so the
// retry rule can be checked against an allocator that fails on demand;
// DrvEnableSurface passes the engine's.
#pragma once

#include "band/band_layout.h"
#include "engine/winddi.h"

struct DriverPdev;

struct PagePixels {
  LONG width;
  LONG height;
};

// The imageable width and height at dmPrintQuality; with N-up scaled to
// the logical resolution and rounded up to multiples of 8.
PagePixels page_pixels(const DriverPdev* pdev);
// 2, 3, 4 or 5 for 4, 9, 16 or 25 tiles; 0 for anything else.
LONG poster_tiles_per_side(LONG tiles);

struct SurfaceAllocator {
  HSURF (*create)(void* context, SIZEL size, ULONG format, FLONG flags);
  void* context;
};
// EngCreateBitmap.
SurfaceAllocator engine_allocator();

struct BandSurfaces {
  HSURF mono;  // 1 bit per pixel: drawn on, or the grey band's conversion
  HSURF grey;  // 8 bits per pixel with grey rendering, else null
  BandLayout layout;
};

// Creates the band surfaces for `bands` bands, retrying with one band more
// each time a bitmap cannot be had, up to 8 bands; with grey rendering
// each attempt needs both surfaces. False (nothing kept) when even 8 bands
// fail.
bool create_band_surfaces(const BandGeometry& g, LONG bands, bool grey, FLONG flags,
                          const SurfaceAllocator& alloc, BandSurfaces* out);
