// Enlarged pattern brushes for DrvBitBlt: the conditions, the tile laid
// over the target rectangle, and the two passes of the split ROP4.
#include "band/raster_dispatch.h"
#include "brush/realized_brush.h"
#include "engine/eng_blt.h"
#include "pdev/driver_pdev.h"
#include "transfer/enlarge_pattern.h"
#include "transfer/scratch_bitmap.h"

namespace {

constexpr ULONG kPatternStyle = 13;  // the only realised style enlarged
constexpr ULONG kBaseResolution = 150;
constexpr ROP4 kNopPass = 0xAAAA;

LONG positive_mod(LONG a, LONG m) { return (a % m + m) % m; }

ROP4 swap_pattern_source4(ROP4 rop4) {
  return static_cast<ROP4>(swap_pattern_source(static_cast<BYTE>(rop4 & 0xFF)) |
                           swap_pattern_source(static_cast<BYTE>((rop4 >> 8) & 0xFF)) << 8);
}

// Repeats `tile` over all of `tiled` from its top-left corner.
bool fill_with_tile(SURFOBJ* tiled, SURFOBJ* tile) {
  const LONG w = tile->sizlBitmap.cx;
  const LONG h = tile->sizlBitmap.cy;
  POINTL zero{0, 0};
  for (LONG y = 0; y < tiled->sizlBitmap.cy; y += h) {
    for (LONG x = 0; x < tiled->sizlBitmap.cx; x += w) {
      RECTL r{x, y, x + w, y + h};
      if (!EngBitBlt(tiled, tile, nullptr, nullptr, nullptr, &r, &zero, nullptr, nullptr, nullptr, ROP4_SRCCOPY))
        return false;
    }
  }
  return true;
}

}  // namespace

ULONG enlargement_factor(const DriverPdev* pdev) { return pdev->reported.logPixelsX / kBaseResolution; }

const RealizedBrush* enlargeable_brush(const DriverPdev* pdev, const SURFOBJ* target, BRUSHOBJ* pbo) {
  if (!pbo || pbo->iSolidColor != 0xFFFFFFFF || enlargement_factor(pdev) < 2 || !target) return nullptr;
  if (target->iBitmapFormat != BMF_1BPP && target->iBitmapFormat != BMF_8BPP) return nullptr;
  const auto* rb = static_cast<const RealizedBrush*>(BRUSHOBJ_pvGetRbrush(pbo));
  if (!rb || rb->style != kPatternStyle) return nullptr;
  const ULONG f = rb->format;
  if (f != BMF_1BPP && f != BMF_4BPP && f != BMF_8BPP && f != BMF_24BPP) return nullptr;
  return rb;
}

// Where the band lies on the page of an N-up sheet: its strip's offset
// across a landscape page, else its first row; none with one page a
// sheet, whose bands keep their own coordinates.
namespace {

POINTL sheet_offset(const DriverPdev* pdev) {
  if (!pdev->pagesPerSheet) return POINTL{0, 0};
  const BandPlacement place = band_placement(pdev);
  return place.landscape ? POINTL{place.pageOffset, 0} : POINTL{0, place.pageOffset};
}

}  // namespace

// The tile of `rb` for a drawing whose top-left corner is `corner`, its
// phase taken from the page.
bool make_tile(const DriverPdev* pdev, const RealizedBrush* rb, ULONG format, POINTL corner,
               ScratchBitmap* tile) {
  const ULONG k = enlargement_factor(pdev);
  const LONG w = rb->width * static_cast<LONG>(k);
  const LONG h = rb->height * static_cast<LONG>(k);
  const POINTL offset = sheet_offset(pdev);
  const POINTL phase{positive_mod(corner.x + offset.x, w), positive_mod(corner.y + offset.y, h)};
  return tile->so() && build_tile(rb, tile->so(), k, format, phase, pdev);
}

bool enlarge_pattern_blt(DriverPdev* pdev, SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask,
                         CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg, POINTL* pptlSrc,
                         POINTL* pptlMask, BRUSHOBJ* pbo, POINTL*, ROP4 rop4) {
  if (!prclTrg || prclTrg->right <= prclTrg->left || prclTrg->bottom <= prclTrg->top) return false;
  const RealizedBrush* rb = enlargeable_brush(pdev, psoTrg, pbo);
  ROP4 sourcePass = 0;
  ROP4 patternPass = 0;
  if (!rb || !split_rop4(rop4, &sourcePass, &patternPass)) return false;
  const ULONG format = psoTrg->iBitmapFormat;
  const LONG k = static_cast<LONG>(enlargement_factor(pdev));
  const LONG w = rb->width * k;
  const LONG h = rb->height * k;
  ScratchBitmap tile(w, h, format);
  if (!make_tile(pdev, rb, format, POINTL{prclTrg->left, prclTrg->top}, &tile)) return false;
  const LONG width = prclTrg->right - prclTrg->left;
  const LONG height = prclTrg->bottom - prclTrg->top;
  ScratchBitmap tiled((width + w - 1) / w * w, (height + h - 1) / h * h, format);
  if (!tiled.so() || !fill_with_tile(tiled.so(), tile.so())) return false;
  if (sourcePass != kNopPass &&
      !EngBitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, nullptr, nullptr, sourcePass))
    return false;
  POINTL zero{0, 0};
  return EngBitBlt(psoTrg, tiled.so(), psoMask, pco, nullptr, prclTrg, &zero, pptlMask, nullptr, nullptr,
                   swap_pattern_source4(patternPass)) != FALSE;
}
