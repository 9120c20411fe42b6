// The logical resolution GDI draws at under N-up and poster: a poster page
// is drawn enlarged by the tiles per side; an N-up page is drawn small
// enough that its imageable area fits its cell of the sheet.
#include <algorithm>
#include <cstdint>

#include "common/model/model_data.h"
#include "pdev/page_geometry.h"
#include "pdev/settings_derivation.h"
#include "pdev/units.h"

namespace {

using u64 = std::uint64_t;

// Pixel box of a model-unit rectangle: width and height plus the left and bottom offsets.
struct Rect {
  u64 width, height, left, bottom;
};

// Converts each corner to pixels first and then subtracts, so width is right minus left and height
// is top minus bottom. Any negative result is clamped to 0, so a box whose right edge lies left of
// its left edge gets width 0.
Rect pixels_of(LONG l, LONG b, LONG r, LONG t, LONG dpi) {
  LONG pl = model_to_pixels(l, dpi), pb = model_to_pixels(b, dpi);
  LONG pr = model_to_pixels(r, dpi), pt = model_to_pixels(t, dpi);
  auto nonneg = [](LONG v) { return static_cast<u64>(v < 0 ? 0 : v); };
  return {nonneg(pr - pl), nonneg(pt - pb), nonneg(pl), nonneg(pb)};
}

// Tiles per side of a square layout; any other count, including 2 and 0, counts as one per side.
int per_side(int n) {
  switch (n) {
    case 4: return 2;
    case 9: return 3;
    case 16: return 4;
    case 25: return 5;
    default: return 1;
  }
}

// A zero divisor returns the dividend unchanged, so an empty box never traps; quotient(600, 0) is
// 600.
u64 quotient(u64 a, u64 b) { return b ? a / b : a; }

}  // namespace

ULONG layout_logical_resolution(const DriverPdev* pdev) {
  const DEVMODEW& dm = pdev->settings.dm;
  // A negative print quality becomes 0, which makes every result below 0.
  const u64 r = static_cast<u64>(dm.dmPrintQuality > 0 ? dm.dmPrintQuality : 0);
  // A poster page is drawn enlarged: 9 tiles at 600 dpi gives 3 × 600 = 1800.
  if (pdev->posterTiles) return static_cast<ULONG>(r * per_side(pdev->posterTiles));

  bool user = dm.dmPaperSize == DMPAPER_USER &&
              (dm.dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH)) == (DM_PAPERLENGTH | DM_PAPERWIDTH);
  const PageGeometry& g = pdev->page;
  const PaperOption* paper = geometry_paper(pdev, g);
  Rect sheet, page;
  // Custom paper, or a paper the model does not list, uses the geometry's imageable area for both
  // the sheet and the page.
  if (user || !paper) {
    sheet = pixels_of(g.imageable[0], g.imageable[1], g.imageable[2], g.imageable[3],
                      dm.dmPrintQuality);
    page = sheet;
  } else {
    sheet = pixels_of(paper->area.llx, paper->area.lly, paper->area.urx, paper->area.ury,
                      dm.dmPrintQuality);
    const ImageableBox& a = has_landscape_area(paper) ? paper->areaL : paper->area;
    page = pixels_of(a.llx, a.lly, a.urx, a.ury, dm.dmPrintQuality);
  }
  u64 W = sheet.width, H = sheet.height, ex = sheet.left, ey = sheet.bottom;
  u64 l = page.width, m = page.height;
  if (pdev->pagesPerSheet == 2) {
    if (user && dm.dmOrientation == DMORIENT_LANDSCAPE) {
      std::swap(W, H);
      std::swap(ex, ey);
      std::swap(l, m);
    }
    // Two-up splits the height in half. V is r times the half less half the bottom offset, or the
    // whole half when that offset is too large. With W=4800, H=6600, ey=100 and r=600: V = 600 ×
    // 3250, V/W = 406 and r·W/H = 436, so 406 wins if l and m equal the sheet.
    u64 half = H / 2;
    u64 V = r * (ey / 2 >= half ? half : half - ey / 2);
    return static_cast<ULONG>(std::min({quotient(V, W), quotient(r * W, H), quotient(V, l),
                                        quotient(r * W, m)}));
  }
  u64 side = static_cast<u64>(per_side(pdev->pagesPerSheet));
  // Each cell is the sheet divided by the tiles per side. For 4-up with W=4800, H=6600, ex=ey=100
  // and r=600: U/W = 600 × 2350 / 4800 = 293, which is below V/H = 295.
  u64 cw = W / side, ch = H / side;
  u64 U = r * (ex / 2 >= cw ? cw : cw - ex / 2);
  u64 V = r * (ey / 2 >= ch ? ch : ch - ey / 2);
  return static_cast<ULONG>(
      std::min({quotient(U, W), quotient(V, H), quotient(U, l), quotient(V, m)}));
}
