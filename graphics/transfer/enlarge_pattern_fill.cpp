// Enlarged pattern brushes for path fills. The destination area is saved,
// the path painted black on white there as a mask (the engine's
// EngFillPath with a solid black brush of our own), and the area rebuilt
// from the saved copy outside the mask and the patterned copy inside it.
// Any failure puts the saved area back and leaves the fill to the engine.
#include <algorithm>

#include "brush/realized_brush.h"
#include "engine/clipobj.h"
#include "engine/eng_blt.h"
#include "engine/eng_path.h"
#include "engine/pathobj.h"
#include "pdev/driver_pdev.h"
#include "transfer/enlarge_pattern.h"
#include "transfer/scratch_bitmap.h"

namespace {

constexpr ULONGLONG kStripPixels = 0x1000000;
constexpr ROP4 kOutsideMaskCleared = 0x2222;  // D and not S
constexpr ROP4 kKeepOutsideMask = 0x8888;     // D and S
constexpr ROP4 kAddInsideMask = 0xEEEE;       // D or S

// The ROP3 of each binary mix (R2_BLACK 1 .. R2_WHITE 16), pattern as P.
constexpr BYTE kMixRop3[16] = {0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A, 0x5F,
                               0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA, 0xFF};

BYTE mix_rop3(MIX mix) {
  const ULONG m = mix & 0xFF;
  return m >= 1 && m <= 16 ? kMixRop3[m - 1] : 0xF0;
}

ROP4 tile_rop4(MIX mix) {
  const BYTE r = swap_pattern_source(mix_rop3(mix));
  return static_cast<ROP4>(r | r << 8);
}

// The pixels a fill of the path can reach: its bounds in 28.4 widened to
// whole pixels (a pixel is in when its centre is), within the clip.
RECTL path_bounds(PATHOBJ* ppo) {
  RECTFX fx{};
  PATHOBJ_vGetBounds(ppo, &fx);
  return RECTL{fx.xLeft >> 4, fx.yTop >> 4, (fx.xRight >> 4) + 1, (fx.yBottom >> 4) + 1};
}

RECTL fill_bounds(const SURFOBJ* pso, PATHOBJ* ppo, const CLIPOBJ* pco) {
  RECTL b = path_bounds(ppo);
  if (pco && pco->iDComplexity != DC_TRIVIAL) {
    b.left = std::max(b.left, pco->rclBounds.left);
    b.top = std::max(b.top, pco->rclBounds.top);
    b.right = std::min(b.right, pco->rclBounds.right);
    b.bottom = std::min(b.bottom, pco->rclBounds.bottom);
  }
  b.left = std::max<LONG>(b.left, 0);
  b.top = std::max<LONG>(b.top, 0);
  b.right = std::min<LONG>(b.right, pso->sizlBitmap.cx);
  b.bottom = std::min<LONG>(b.bottom, pso->sizlBitmap.cy);
  return b;
}

bool copy_area(SURFOBJ* to, RECTL toRect, SURFOBJ* from, POINTL fromOrigin, ROP4 rop) {
  return EngBitBlt(to, from, nullptr, nullptr, nullptr, &toRect, &fromOrigin, nullptr, nullptr, nullptr, rop) !=
         FALSE;
}

// Lays the tile (its pixel (0, 0) at the bounds' top-left corner) over the
// strip bitmap, which holds the rows from `stripTop` of the bounds.
bool lay_tile(SURFOBJ* strip, SURFOBJ* tile, const RECTL& bounds, LONG stripTop, ROP4 rop) {
  const LONG w = tile->sizlBitmap.cx;
  const LONG h = tile->sizlBitmap.cy;
  const LONG stripBottom = stripTop + strip->sizlBitmap.cy;
  for (LONG ty = stripTop - (stripTop - bounds.top) % h; ty < stripBottom; ty += h) {
    for (LONG tx = bounds.left; tx < bounds.right; tx += w) {
      const LONG top = std::max(ty, stripTop);
      const LONG bottom = std::min(ty + h, stripBottom);
      const RECTL r{tx - bounds.left, top - stripTop, std::min(tx + w, bounds.right) - bounds.left,
                    bottom - stripTop};
      if (!copy_area(strip, r, tile, POINTL{0, top - ty}, rop)) return false;
    }
  }
  return true;
}

struct FillArea {
  SURFOBJ* pso;
  PATHOBJ* ppo;
  CLIPOBJ* pco;
  FLONG options;
  RECTL bounds;
  SURFOBJ* saved;  // the destination area as it was, at (0, 0)
  SURFOBJ* tile;
  ROP4 tileRop;
};

bool fill_strip(const FillArea& a, LONG top, LONG bottom) {
  const LONG width = a.bounds.right - a.bounds.left;
  ScratchBitmap strip(width, bottom - top, a.pso->iBitmapFormat);
  if (!strip.so()) return false;
  const RECTL local{0, 0, width, bottom - top};
  const RECTL onPage{a.bounds.left, top, a.bounds.right, bottom};
  const POINTL savedOrigin{0, top - a.bounds.top};
  const POINTL pageOrigin{a.bounds.left, top};
  return copy_area(strip.so(), local, a.saved, savedOrigin, ROP4_SRCCOPY) &&
         lay_tile(strip.so(), a.tile, a.bounds, top, a.tileRop) &&
         copy_area(strip.so(), local, a.pso, pageOrigin, kOutsideMaskCleared) &&
         copy_area(a.pso, onPage, a.saved, savedOrigin, kKeepOutsideMask) &&
         copy_area(a.pso, onPage, strip.so(), POINTL{0, 0}, kAddInsideMask);
}

LONG strip_height(const SURFOBJ* pso, LONG width, LONG height) {
  const ULONGLONG pixels = static_cast<ULONGLONG>(width) * static_cast<ULONGLONG>(height);
  if (pso->iBitmapFormat != BMF_8BPP || pixels <= kStripPixels) return height;
  return static_cast<LONG>(std::max<ULONGLONG>(1, kStripPixels / static_cast<ULONGLONG>(width)));
}

// Black is index 0 of the one-bit and the grey band alike.
bool paint_mask(const FillArea& a) {
  BRUSHOBJ black{0, nullptr, 0};
  return EngFillPath(a.pso, a.ppo, a.pco, &black, nullptr, 0x0D0D, a.options) != FALSE;
}

bool paint_pattern(const FillArea& a) {
  RECTL area = a.bounds;
  const ULONG white = a.pso->iBitmapFormat == BMF_1BPP ? 1 : 255;
  if (!EngEraseSurface(a.pso, &area, white) || !paint_mask(a)) return false;
  const LONG height = a.bounds.bottom - a.bounds.top;
  const LONG step = strip_height(a.pso, a.bounds.right - a.bounds.left, height);
  for (LONG top = a.bounds.top; top < a.bounds.bottom; top += step)
    if (!fill_strip(a, top, std::min(top + step, a.bounds.bottom))) return false;
  return true;
}

}  // namespace

bool enlarge_pattern_fill(DriverPdev* pdev, SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, MIX mix,
                          FLONG options) {
  if (!pdev || !pso || !ppo) return false;
  const RealizedBrush* rb = enlargeable_brush(pdev, pso, pbo);
  if (!rb) return false;
  const RECTL bounds = fill_bounds(pso, ppo, pco);
  if (bounds.right <= bounds.left || bounds.bottom <= bounds.top) return false;
  const ULONG format = pso->iBitmapFormat;
  const LONG k = static_cast<LONG>(enlargement_factor(pdev));
  ScratchBitmap tile(rb->width * k, rb->height * k, format);
  if (!make_tile(pdev, rb, format, POINTL{bounds.left, bounds.top}, &tile)) return false;
  const LONG width = bounds.right - bounds.left;
  const LONG height = bounds.bottom - bounds.top;
  ScratchBitmap saved(width, height, format);
  const RECTL savedRect{0, 0, width, height};
  if (!saved.so() || !copy_area(saved.so(), savedRect, pso, POINTL{bounds.left, bounds.top}, ROP4_SRCCOPY))
    return false;
  const FillArea area{pso, ppo, pco, options, bounds, saved.so(), tile.so(), tile_rop4(mix)};
  if (paint_pattern(area)) return true;
  RECTL onPage = bounds;
  copy_area(pso, onPage, saved.so(), POINTL{0, 0}, ROP4_SRCCOPY);
  return false;
}
