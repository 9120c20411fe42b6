// Whitening a poster band outside its tile.
#include "nup/poster_clip.h"

#include <algorithm>
#include <cstring>

#include "band/surface_size.h"
#include "pdev/driver_pdev.h"

namespace {

void whiten(BYTE* row, LONG x0, LONG x1) {
  for (LONG x = x0; x < x1; ++x) row[x / 8] = static_cast<BYTE>(row[x / 8] | (0x80 >> (x % 8)));
}

}  // namespace

// Tile t sits at column t % g and row t / g of page-sized tiles, less the band origin. With g = 2
// and t = 3 it starts one page width right and one page height down. Rows outside the tile are
// whitened whole; rows inside keep only the tile's columns.
void poster_clip_band(const DriverPdev* pdev, SURFOBJ* band) {
  const LONG g = poster_tiles_per_side(pdev->posterTiles);
  if (g <= 0 || !band || !band->pvScan0) return;
  const PagePixels page = page_pixels(pdev);
  const LONG t = pdev->band.tileIndex;
  const POINTL o = pdev->band.origin;
  const LONG left = (t % g) * page.width - o.x, top = (t / g) * page.height - o.y;
  const LONG right = left + page.width, bottom = top + page.height;
  const LONG cx = band->sizlBitmap.cx, rowBytes = (cx + 7) / 8;
  for (LONG y = 0; y < band->sizlBitmap.cy; ++y) {
    BYTE* row = static_cast<BYTE*>(band->pvScan0) + static_cast<LONGLONG>(y) * band->lDelta;
    if (y < top || y >= bottom) {
      std::memset(row, 0xFF, static_cast<std::size_t>(rowBytes));
      continue;
    }
    // The left edge is clamped to [0, cx]. An empty range, such as a tile starting at or left of
    // column 0, whitens nothing.
    whiten(row, 0, std::min(std::max<LONG>(left, 0), cx));
    whiten(row, std::max<LONG>(right, 0), cx);
  }
}
