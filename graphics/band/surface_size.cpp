// Page size in pixels and band surface creation with retries.
#include "band/surface_size.h"

#include "pdev/driver_pdev.h"
#include "pdev/units.h"

namespace {

HSURF engine_create(void*, SIZEL size, ULONG format, FLONG flags) {
  return reinterpret_cast<HSURF>(EngCreateBitmap(size, 0, format, flags, nullptr));
}

// It accepts null, so a failed attempt can release a grey surface that was never made.
void delete_surface(HSURF s) {
  if (s) EngDeleteSurface(s);
}

}  // namespace

SurfaceAllocator engine_allocator() { return {engine_create, nullptr}; }

// Only square tile counts map to a side length, and 0 marks any other count as not a poster grid.
LONG poster_tiles_per_side(LONG tiles) {
  switch (tiles) {
    case 4: return 2;
    case 9: return 3;
    case 16: return 4;
    case 25: return 5;
    default: return 0;
  }
}

// When r is 0 or less the N-up scaling is skipped. The clamp at the end keeps each side at least
// 1.
PagePixels page_pixels(const DriverPdev* pdev) {
  LONG r = pdev->settings.dm.dmPrintQuality;
  const LONG* area = pdev->page.imageable;
  PagePixels p{model_to_pixels(area[2] - area[0], r), model_to_pixels(area[3] - area[1], r)};
  if (pdev->pagesPerSheet && r > 0) {
    // The page GDI draws: the logical page, turned for landscape pages
    // while the sheet under them stays upright, as reported to GDI.
    LONG logical = static_cast<LONG>(pdev->logicalResolution);
    if (pdev->reported.horzRes && pdev->reported.vertRes) {
      p.width = static_cast<LONG>(pdev->reported.horzRes);
      p.height = static_cast<LONG>(pdev->reported.vertRes);
    } else {
      // The 64-bit product keeps the scaling from overflowing: 4800 pixels at r = 600 with a
      // logical resolution of 300 becomes 2400.
      p.width = static_cast<LONG>(static_cast<LONGLONG>(p.width) * logical / r);
      p.height = static_cast<LONG>(static_cast<LONGLONG>(p.height) * logical / r);
    }
    p.width = round_up(p.width, 8);
    p.height = round_up(p.height, 8);
  }
  if (p.width < 1) p.width = 1;
  if (p.height < 1) p.height = 1;
  return p;
}

// Attempts run from max(bands, 1) up to kMaxBands, or try only the first count when it is already
// above kMaxBands. A failed grey surface skips the mono allocation, and a failed mono releases the
// grey one, so only a complete pair is written to *out.
bool create_band_surfaces(const BandGeometry& g, LONG bands, bool grey, FLONG flags,
                          const SurfaceAllocator& alloc, BandSurfaces* out) {
  *out = BandSurfaces{};
  LONG first = bands < 1 ? 1 : bands;
  LONG last = first > kMaxBands ? first : kMaxBands;
  for (LONG k = first; k <= last; ++k) {
    BandLayout layout = band_layout(g, k);
    SIZEL size{layout.surfaceWidth, layout.surfaceHeight};
    HSURF greySurface = nullptr;
    if (grey) {
      greySurface = alloc.create(alloc.context, size, BMF_8BPP, flags);
      if (!greySurface) continue;
    }
    HSURF mono = alloc.create(alloc.context, size, BMF_1BPP, flags);
    if (!mono) {
      delete_surface(greySurface);
      continue;
    }
    *out = {mono, greySurface, layout};
    return true;
  }
  return false;
}
