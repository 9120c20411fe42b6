// Engine drawing of paths on bitmap surfaces of 1, 4, 8, 16, 24 and 32
// bits: fills, cosmetic and geometric strokes, single lines and painting
// the clip region.
//
// A MIX holds the foreground ROP2 (R2_BLACK 1 .. R2_WHITE 16) in its low
// byte and the background ROP2 in the next (0: as the foreground). The
// foreground ROP2 combines the brush with the target; the background one
// applies where a one-bit pattern brush has its background (1) bits and,
// when it differs from the foreground one, in the gaps of styled cosmetic
// lines. A pattern brush repeats from *pptlBrushOrg, or (0, 0).
//
// Fills take the pixels whose centres lie inside the path (FP_ALTERNATEMODE
// even-odd, FP_WINDINGMODE non-zero); a centre on a left or top edge is in,
// on a right or bottom edge out. Cosmetic lines light the pixels the
// grid-intersection diamond rule gives, leaving out the last pixel of each
// line, so a closed figure draws each pixel once.
#pragma once

#include "engine/brushobj.h"
#include "engine/clipobj.h"
#include "engine/ddi_types.h"
#include "engine/lineattrs.h"
#include "engine/pathobj.h"
#include "engine/xformobj.h"
#include "kernel/windef.h"

// EngFillPath flOptions.
constexpr FLONG FP_ALTERNATEMODE = 0x00000001;
constexpr FLONG FP_WINDINGMODE = 0x00000002;

// ROP2 codes of a MIX byte.
constexpr ULONG R2_BLACK = 1;
constexpr ULONG R2_NOTMERGEPEN = 2;
constexpr ULONG R2_MASKNOTPEN = 3;
constexpr ULONG R2_NOTCOPYPEN = 4;
constexpr ULONG R2_MASKPENNOT = 5;
constexpr ULONG R2_NOT = 6;
constexpr ULONG R2_XORPEN = 7;
constexpr ULONG R2_NOTMASKPEN = 8;
constexpr ULONG R2_MASKPEN = 9;
constexpr ULONG R2_NOTXORPEN = 10;
constexpr ULONG R2_NOP = 11;
constexpr ULONG R2_MERGENOTPEN = 12;
constexpr ULONG R2_COPYPEN = 13;
constexpr ULONG R2_MERGEPENNOT = 14;
constexpr ULONG R2_MERGEPEN = 15;
constexpr ULONG R2_WHITE = 16;

extern "C" {
// Fills the path with the brush. FALSE with ERROR_INVALID_PARAMETER for a
// surface without bits, a path, brush or complex clip object the engine did
// not make, a ROP2 out of range or unknown options; ERROR_NOT_ENOUGH_MEMORY.
BOOL EngFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                 MIX mix, FLONG flOptions);
// Strokes the path: cosmetic without LA_GEOMETRIC, else geometric with the
// width plineattrs->elWidth.e in world units taken to the device by pxo
// (null: world units are pixels). Errors as EngFillPath, and
// ERROR_INVALID_PARAMETER for a missing LINEATTRS, a style array that is
// missing or negative, or an unusable width.
BOOL EngStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                   POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix);
// Fills with pboFill, then strokes with pboStroke, both with mixFill.
BOOL EngStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                          BRUSHOBJ* pboStroke, LINEATTRS* plineattrs, BRUSHOBJ* pboFill,
                          POINTL* pptlBrushOrg, MIX mixFill, FLONG flOptions);
// One solid cosmetic line from pixel (x1, y1) to (x2, y2), its last pixel
// left out, clipped to pco and to *prclBounds when given.
BOOL EngLineTo(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2,
               RECTL* prclBounds, MIX mix);
// Fills the clip region (the whole surface for DC_TRIVIAL) with the brush.
BOOL EngPaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix);
}
