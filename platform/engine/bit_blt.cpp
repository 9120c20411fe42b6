// EngCopyBits and EngBitBlt: source copies between bitmaps of one format.
//
// The target rectangle is cut down to the target surface, the clip
// rectangle and the part the source surface can supply; then rows are
// copied in an order that never overwrites a source row before it is read
// (the two surfaces may be one), each row through a scratch row when the
// memory is shared.
#include <algorithm>
#include <new>
#include <vector>

#include "engine/bit_rows.h"
#include "engine/eng_blt.h"
#include "engine/surface_format.h"
#include "kernel/errors.h"

namespace {

struct Span {
  LONGLONG left, top, right, bottom;
  bool empty() const { return right <= left || bottom <= top; }
  void clip(LONGLONG l, LONGLONG t, LONGLONG r, LONGLONG b) {
    left = std::max(left, l);
    top = std::max(top, t);
    right = std::min(right, r);
    bottom = std::min(bottom, b);
  }
};

// The part of *target that the copy may write, in target coordinates.
Span visible_target(const KlPixelPlane& dst, const KlPixelPlane& src, const CLIPOBJ* clip,
                    const RECTL& target, const POINTL& origin) {
  Span s{target.left, target.top, target.right, target.bottom};
  s.clip(0, 0, dst.width, dst.height);
  if (clip && clip->iDComplexity == DC_RECT) {
    const RECTL& c = clip->rclBounds;
    s.clip(c.left, c.top, c.right, c.bottom);
  }
  LONGLONG dx = static_cast<LONGLONG>(target.left) - origin.x;
  LONGLONG dy = static_cast<LONGLONG>(target.top) - origin.y;
  s.clip(dx, dy, dx + src.width, dy + src.height);
  return s;
}

BOOL copy_rows(const KlPixelPlane& dst, const KlPixelPlane& src, const Span& s, LONGLONG dx,
               LONGLONG dy) {
  size_t bits = dst.bits;
  size_t count = static_cast<size_t>(s.right - s.left) * bits;
  size_t dst_bit = static_cast<size_t>(s.left) * bits;
  size_t src_bit = static_cast<size_t>(s.left - dx) * bits;
  bool shared = dst.scan0 == src.scan0;
  std::vector<BYTE> scratch;
  if (shared) {
    try {
      scratch.resize((count + 7) / 8 + 1);
    } catch (const std::bad_alloc&) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return FALSE;
    }
  }
  // Copying downwards reads rows below the ones written: go bottom-up.
  bool upward = shared && dy > 0;
  auto rows = static_cast<LONG>(s.bottom - s.top);
  for (LONG i = 0; i < rows; ++i) {
    LONG y = static_cast<LONG>(upward ? s.bottom - 1 - i : s.top + i);
    BYTE* to = dst.row(y);
    const BYTE* from = src.row(static_cast<LONG>(y - dy));
    if (shared) {
      kl_copy_bits(scratch.data(), 0, from, src_bit, count);
      kl_copy_bits(to, dst_bit, scratch.data(), 0, count);
    } else {
      kl_copy_bits(to, dst_bit, from, src_bit, count);
    }
  }
  return TRUE;
}

}  // namespace

extern "C" BOOL EngCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo,
                            RECTL* prclDest, POINTL* pptlSrc) {
  KlPixelPlane dst{}, src{};
  if (!prclDest || !pptlSrc || !kl_pixel_plane(psoDest, &dst) || !kl_pixel_plane(psoSrc, &src)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (pxlo || psoDest->iBitmapFormat != psoSrc->iBitmapFormat ||
      (pco && pco->iDComplexity != DC_TRIVIAL && pco->iDComplexity != DC_RECT)) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  Span s = visible_target(dst, src, pco, *prclDest, *pptlSrc);
  if (s.empty()) return TRUE;
  LONGLONG dx = static_cast<LONGLONG>(prclDest->left) - pptlSrc->x;
  LONGLONG dy = static_cast<LONGLONG>(prclDest->top) - pptlSrc->y;
  if (!copy_rows(dst, src, s, dx, dy)) return FALSE;
  ++psoDest->iUniq;
  return TRUE;
}

extern "C" BOOL EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ*, CLIPOBJ* pco,
                          XLATEOBJ* pxlo, RECTL* prclTrg, POINTL* pptlSrc, POINTL*, BRUSHOBJ*,
                          POINTL*, ROP4 rop4) {
  if (rop4 != ROP4_SRCCOPY) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  return EngCopyBits(psoTrg, psoSrc, pco, pxlo, prclTrg, pptlSrc);
}
