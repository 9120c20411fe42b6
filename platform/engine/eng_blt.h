// Engine drawing on bitmap surfaces: bit-block transfers and erasing.
//
// Transfers copy between bitmaps of the same format (source copy, ROP4
// 0xCCCC), clipped to the target, to the source and to a trivial or
// rectangular clip object; the source and target may be the same bitmap,
// overlapping. What is not yet drawn here (other raster operations, format
// conversion through an XLATEOBJ, complex clip regions) fails with
// ERROR_NOT_SUPPORTED and leaves the target untouched.
#pragma once

#include "engine/clipobj.h"
#include "engine/ddi_types.h"
#include "kernel/windef.h"

// ROP4 codes: the foreground raster operation in the low byte, the
// background one (where a mask is 0) in the next.
constexpr ROP4 ROP4_SRCCOPY = 0xCCCC;

extern "C" {
// Copies the pixels of psoSrc from *pptlSrc to the rectangle *prclDest of
// psoDest (right and bottom exclusive). pxlo must be null: both surfaces
// then have the same format. FALSE with ERROR_INVALID_PARAMETER for a
// missing argument or a surface without bits.
BOOL EngCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo,
                 RECTL* prclDest, POINTL* pptlSrc);
// EngCopyBits for rop4 ROP4_SRCCOPY (mask, brush and their origins unused).
BOOL EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
               RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo,
               POINTL* pptlBrush, ROP4 rop4);
// Sets every pixel of *prcl (clipped to the surface) to colour index iColor.
BOOL EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor);
}
