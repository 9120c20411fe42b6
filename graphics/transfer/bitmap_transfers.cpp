// DrvBitBlt, DrvCopyBits and DrvStretchBlt: the engine draws on the band,
// and the driver adds halftoning of pictures with the document's colour
// adjustment, and enlarged pattern brushes (enlarge_pattern.h).
//
// A ROP4 holds the ROP3 used where the mask is 1 in its low byte and the
// one used where it is 0 in its high byte, so 0xCCAA copies the source
// where the mask is 0. EngStretchBlt with a mask copies where the mask is
// 1, so such a copy is stretched through the inverted mask.
#include "engine/eng_blt.h"
#include "engine/eng_surface.h"
#include "entry/ddi.h"
#include "pdev/halftone_record.h"
#include "pdev/pdev_check.h"
#include "transfer/enlarge_pattern.h"

namespace {

constexpr ROP4 kMaskedCopy = 0xCCAA;

bool output_failed(const DriverPdev* pdev) { return (pdev->jobFlags & JOB_WRITE_ERROR) != 0; }

COLORADJUSTMENT* colour_adjustment(DriverPdev* pdev) { return &pdev->settings.priv.colorAdjustment; }

RECTL source_rect(const RECTL* target, const POINTL* origin) {
  const POINTL o = origin ? *origin : POINTL{0, 0};
  return RECTL{o.x, o.y, o.x + (target->right - target->left), o.y + (target->bottom - target->top)};
}

// The part of `mask` a masked copy reads, inverted, as a new one-bit
// bitmap at (0, 0); null when it cannot be made.
HSURF inverted_mask(SURFOBJ* mask, const RECTL& area, POINTL origin) {
  const SIZEL size{area.right - area.left, area.bottom - area.top};
  if (!mask || size.cx <= 0 || size.cy <= 0) return nullptr;
  HSURF h = reinterpret_cast<HSURF>(EngCreateBitmap(size, 0, BMF_1BPP, BMF_TOPDOWN, nullptr));
  if (!h) return nullptr;
  SURFOBJ* so = EngLockSurface(h);
  RECTL all{0, 0, size.cx, size.cy};
  const bool ok = so && EngBitBlt(so, mask, nullptr, nullptr, nullptr, &all, &origin, nullptr, nullptr,
                                  nullptr, ROP4_NOTSRCCOPY);
  if (so) EngUnlockSurface(so);
  if (!ok) {
    EngDeleteSurface(h);
    return nullptr;
  }
  return h;
}

BOOL halftone_copy(DriverPdev* pdev, SURFOBJ* trg, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco,
                   XLATEOBJ* pxlo, RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask,
                   POINTL* pptlBrush, ROP4 rop4) {
  if (!prclTrg || (rop4 == kMaskedCopy && !mask))
    return EngBitBlt(trg, src, mask, pco, pxlo, prclTrg, pptlSrc, pptlMask, nullptr, pptlBrush, rop4);
  POINTL origin = pptlBrush ? *pptlBrush : POINTL{0, 0};
  RECTL srcRect = source_rect(prclTrg, pptlSrc);
  if (rop4 != kMaskedCopy)
    return EngStretchBlt(trg, src, nullptr, pco, pxlo, colour_adjustment(pdev), &origin,
                         prclTrg, &srcRect, pptlMask, HALFTONE);
  HSURF inverted = inverted_mask(mask, *prclTrg, pptlMask ? *pptlMask : POINTL{0, 0});
  if (!inverted) return FALSE;
  SURFOBJ* invertedSo = EngLockSurface(inverted);
  POINTL zero{0, 0};
  BOOL ok = invertedSo && EngStretchBlt(trg, src, invertedSo, pco, pxlo, colour_adjustment(pdev), &origin,
                                        prclTrg, &srcRect, &zero, HALFTONE);
  if (invertedSo) EngUnlockSurface(invertedSo);
  EngDeleteSurface(inverted);
  return ok;
}

}  // namespace

KL_EXPORT BOOL DrvBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                         XLATEOBJ* pxlo, RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask,
                         BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4) {
  DriverPdev* pdev = checked_pdev(psoTrg);
  if (!pdev || output_failed(pdev) || !pdev->halftone) return FALSE;
  if (rop4 == ROP4_SRCCOPY || rop4 == kMaskedCopy)
    return halftone_copy(pdev, psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pptlBrush,
                         rop4);
  if ((pdev->settings.priv.privFlags & PRIV_BRUSH_PATTERN) &&
      enlarge_pattern_blt(pdev, psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo,
                          pptlBrush, rop4))
    return TRUE;
  return EngBitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4);
}

KL_EXPORT BOOL DrvCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo,
                           RECTL* prclDest, POINTL* pptlSrc) {
  DriverPdev* pdev = checked_pdev(psoDest);
  if (!pdev || output_failed(pdev) || !pdev->halftone) return FALSE;
  if (psoDest->iBitmapFormat != BMF_1BPP || (pdev->settings.priv.privFlags & PRIV_BANDS_BOTTOM_UP) ||
      !prclDest)
    return EngCopyBits(psoDest, psoSrc, pco, pxlo, prclDest, pptlSrc);
  POINTL origin{0, 0};
  RECTL srcRect = source_rect(prclDest, pptlSrc);
  return EngStretchBlt(psoDest, psoSrc, nullptr, pco, pxlo, colour_adjustment(pdev), &origin, prclDest,
                       &srcRect, nullptr, HALFTONE);
}

KL_EXPORT BOOL DrvStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                             XLATEOBJ* pxlo, COLORADJUSTMENT*, POINTL* pptlHTOrg, RECTL* prclDest,
                             RECTL* prclSrc, POINTL* pptlMask, ULONG) {
  DriverPdev* pdev = checked_pdev(psoDest);
  if (!pdev || output_failed(pdev)) return FALSE;
  return EngStretchBlt(psoDest, psoSrc, psoMask, pco, pxlo, colour_adjustment(pdev), pptlHTOrg, prclDest,
                       prclSrc, pptlMask, HALFTONE);
}
