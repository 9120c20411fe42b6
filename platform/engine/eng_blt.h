// Engine drawing on bitmap surfaces: bit-block transfers, stretching and
// erasing.
//
// A transfer combines, per target pixel, the brush's pattern P, the source
// S (translated through the XLATEOBJ) and the target D by a ROP3 code: bit
// (P << 2 | S << 1 | D) of the code is the result bit. A ROP4 holds the
// foreground ROP3 in its low byte, used where the mask is 1 (or
// everywhere without a mask), and the background ROP3 in the next byte,
// used where the mask is 0. Drawing is clipped to the target, the source,
// the mask and the clip object; a source on the target's own bitmap is read
// as it was before the call.
#pragma once

#include "engine/brushobj.h"
#include "engine/clipobj.h"
#include "engine/ddi_types.h"
#include "engine/wingdi.h"
#include "engine/xlateobj.h"
#include "kernel/windef.h"

// Common ROP4 codes (a ROP3 repeated in both bytes, or a masked pair).
constexpr ROP4 ROP4_BLACKNESS = 0x0000;
constexpr ROP4 ROP4_NOTSRCERASE = 0x1111;
constexpr ROP4 ROP4_NOTSRCCOPY = 0x3333;
constexpr ROP4 ROP4_SRCERASE = 0x4444;
constexpr ROP4 ROP4_DSTINVERT = 0x5555;
constexpr ROP4 ROP4_PATINVERT = 0x5A5A;
constexpr ROP4 ROP4_SRCINVERT = 0x6666;
constexpr ROP4 ROP4_SRCAND = 0x8888;
constexpr ROP4 ROP4_MERGEPAINT = 0xBBBB;
constexpr ROP4 ROP4_MERGECOPY = 0xC0C0;
constexpr ROP4 ROP4_SRCCOPY = 0xCCCC;
constexpr ROP4 ROP4_SRCPAINT = 0xEEEE;
constexpr ROP4 ROP4_PATCOPY = 0xF0F0;
constexpr ROP4 ROP4_PATPAINT = 0xFBFB;
constexpr ROP4 ROP4_WHITENESS = 0xFFFF;
constexpr ROP4 ROP4_MASKSRCCOPY = 0xAACC;  // source where the mask is 1, target where 0

// Stretch modes (EngStretchBlt iMode).
constexpr ULONG BLACKONWHITE = 1;  // shrinking ANDs the pixels dropped
constexpr ULONG WHITEONBLACK = 2;  // shrinking ORs them
constexpr ULONG COLORONCOLOR = 3;  // shrinking drops them
constexpr ULONG HALFTONE = 4;      // area average, dithered on a 1-bit target

extern "C" {
// Copies the pixels of psoSrc from *pptlSrc to the rectangle *prclDest of
// psoDest (right and bottom exclusive), translated by pxlo (null: values
// unchanged, cut to the target's depth): EngBitBlt with ROP4_SRCCOPY.
BOOL EngCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo,
                 RECTL* prclDest, POINTL* pptlSrc);
// Draws rop4 into *prclTrg. The source (psoSrc from *pptlSrc) is needed
// when a ROP3 uses S, the brush when one uses P (a solid iSolidColor or an
// engine brush's pattern, repeated from *pptlBrush, or (0, 0)), the one-bit
// mask (psoMask from *pptlMask, or (0, 0)) when the two ROP3s differ.
// FALSE with ERROR_INVALID_PARAMETER for a missing rectangle, a needed
// argument missing, a surface without bits, a mask that is not one bit
// deep, a pattern brush or complex clip object the engine did not make;
// ERROR_NOT_ENOUGH_MEMORY. The target is untouched on failure.
BOOL EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
               RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo,
               POINTL* pptlBrush, ROP4 rop4);
// Stretches *prclSrc of psoSrc onto *prclDest of psoDest by iMode; an
// inverted target rectangle (left > right or top > bottom) mirrors the
// image. With psoMask, the mask (from *pptlMask, the size of the source
// rectangle and stretched with it) keeps the target where it is 0. pca
// adjusts the colours of a HALFTONE stretch, whose dither is aligned on
// *pptlHTOrg. Errors as EngBitBlt, and ERROR_INVALID_PARAMETER for an
// unknown mode or an empty source rectangle.
BOOL EngStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                   XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                   RECTL* prclSrc, POINTL* pptlMask, ULONG iMode);
// EngStretchBlt, then the stretched source combined with the target and
// the brush (aligned on *pptlHTOrg) by rop4 as EngBitBlt does; a mask
// selects the foreground ROP3 where it is 1.
BOOL EngStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                      XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                      RECTL* prclSrc, POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, ROP4 rop4);
// Sets every pixel of *prcl (clipped to the surface) to colour index iColor.
BOOL EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor);
}
