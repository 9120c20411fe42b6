// Poster composition from a poster surface (job/nup_steps.h): the whole
// enlarged page was drawn on one surface; it is cut into tiles of the
// page's size, each printed as a page of its own. A tile goes out as one
// band when its bitmap can be had, else in up to 8 bands as the band
// surface would be cut. Every tile but the last is ended here (end-of-page
// macro, macro end, eject); the last is ended by the band routine's end of
// page, which also writes the page's spool record.
#include <cstring>

#include "band/band_flow.h"
#include "band/band_layout.h"
#include "band/raster_dispatch.h"
#include "band/raster_targets.h"
#include "band/surface_size.h"
#include "job/macro_steps.h"
#include "job/nup_steps.h"
#include "nup/sheet_layout.h"
#include "nup/sheet_output.h"
#include "output/output_stream.h"
#include "pdev/driver_pdev.h"
#include "pdev/settings_derivation.h"

namespace {

void fill_white(SURFOBJ* so) {
  if (so && so->pvBits) std::memset(so->pvBits, 0xFF, so->cjBits);
}

struct TileBitmap {
  HSURF surface = nullptr;
  SURFOBJ* so = nullptr;
  BandLayout layout{};
};

// The tile's bitmap: one band, else more, up to 8.
bool create_tile_bitmap(const DriverPdev* pdev, PagePixels page, TileBitmap* out) {
  const BandGeometry g{page.width, page.height, pdev->landscapeSwap != 0, false,
                       pdev->halfResolution == 600};
  const FLONG flags = pdev->band.bottomUp ? 0 : BMF_TOPDOWN;
  for (LONG k = 1; k <= kMaxBands; ++k) {
    const BandLayout layout = band_layout(g, k);
    HBITMAP bm = EngCreateBitmap(SIZEL{layout.surfaceWidth, layout.surfaceHeight}, 0, BMF_1BPP, flags, nullptr);
    if (!bm) continue;
    out->surface = reinterpret_cast<HSURF>(bm);
    out->so = EngLockSurface(out->surface);
    out->layout = layout;
    if (out->so) return true;
    EngDeleteSurface(out->surface);
    out->surface = nullptr;
  }
  return false;
}

// The band routine's state for band `index` of a tile cut as `layout`.
void point_band_state(DriverPdev* pdev, const BandLayout& layout, LONG index) {
  BandState& b = pdev->band;
  b.count = layout.count;
  b.index = index;
  b.size = layout.size;
  b.lastSize = layout.lastSize;
  b.pageExtent = layout.pageExtent;
  OriginInput in{};
  in.index = index;
  in.count = layout.count;
  in.size = layout.size;
  in.pageWidth = layout.pageExtent;
  in.landscape = pdev->landscapeSwap != 0;
  in.bottomUp = b.bottomUp != 0;
  in.mirrored = b.mirroredRows != 0;
  in.leftToRight = false;
  band_origin(in, &b.origin);
}

// Copies the part of the enlarged page under the band into the band's
// bitmap; nothing outside the tile.
void copy_tile_part(SURFOBJ* poster, SURFOBJ* slice, POINTL tileCorner, PagePixels page, POINTL origin) {
  fill_white(slice);
  RECTL dst{0, 0, slice->sizlBitmap.cx, slice->sizlBitmap.cy};
  POINTL src{tileCorner.x + origin.x, tileCorner.y + origin.y};
  const RECTL tile{tileCorner.x, tileCorner.y, tileCorner.x + page.width, tileCorner.y + page.height};
  const RECTL whole{0, 0, poster->sizlBitmap.cx, poster->sizlBitmap.cy};
  // Clip in the poster's coordinates, then move the target with it.
  RECTL s{src.x, src.y, src.x + dst.right, src.y + dst.bottom};
  POINTL at{0, 0};
  if (!nup_clip(&s, &at, tile) || !nup_clip(&s, &at, whole)) return;
  RECTL target{at.x, at.y, at.x + (s.right - s.left), at.y + (s.bottom - s.top)};
  POINTL from{s.left, s.top};
  EngBitBlt(slice, poster, nullptr, nullptr, nullptr, &target, &from, nullptr, nullptr, nullptr, ROP4_SRCCOPY);
}

void start_tile(DriverPdev* pdev) {
  if ((pdev->settings.priv.macroMode & 0x24) == 0x24) {
    output_flush(pdev);
    macro_call(pdev, pdev->pageNumber);
  }
  if (pdev_is_pcl(pdev)) {
    band_raster_start(pdev);
    output_write_string(pdev, "\x1b*p0x0Y");
    pdev->raster.cursorX = 0;
    pdev->raster.cursorY = 0;
  }
}

void end_tile(DriverPdev* pdev) {
  if ((pdev->settings.priv.macroMode & 0x24) == 0x20) macro_call(pdev, pdev->pageNumber);
  macro_end(pdev);
  eject_page(pdev);
  output_flush(pdev);
}

}  // namespace

void poster_compose(DriverPdev* pdev, SURFOBJ* band) {
  const LONG g = poster_tiles_per_side(pdev->posterTiles);
  if (g <= 0 || !band) return;
  const PagePixels page = page_pixels(pdev);
  TileBitmap tile;
  if (!create_tile_bitmap(pdev, page, &tile)) {
    fill_white(band);
    return;
  }
  const BandState saved = pdev->band;
  const LONG tiles = g * g;
  for (LONG t = 0; t < tiles; ++t) {
    pdev->band.tileIndex = t;
    start_tile(pdev);
    const POINTL corner{(t % g) * page.width, (t / g) * page.height};
    for (LONG i = 0; i < tile.layout.count; ++i) {
      point_band_state(pdev, tile.layout, i);
      copy_tile_part(band, tile.so, corner, page, pdev->band.origin);
      send_composed(pdev, tile.so, band_placement(pdev));
      output_flush(pdev);
      fill_white(tile.so);
    }
    if (t + 1 < tiles) end_tile(pdev);
  }
  pdev->band = saved;
  EngUnlockSurface(tile.so);
  EngDeleteSurface(tile.surface);
  fill_white(band);
}
