// Pattern brushes enlarged so that a pattern prints at the size it has at
// 150 dots per inch instead of shrinking at 300, 600 or 1200: the pattern
// becomes a tile k times its size (k = logical resolution / 150), in the
// destination's format, and the tile is laid over the drawing.
#pragma once

#include "engine/winddi.h"

struct DriverPdev;
struct RealizedBrush;

// How a ROP3 is drawn in two passes: one with the call's source and no
// pattern, then one with the tiled pattern as its source.
struct RopSplit {
  BYTE sourcePass;   // ROP3 of the pass with the call's source
  BYTE patternPass;  // ROP3 of the pattern pass (pattern still as P)
};
// False when the ROP3 cannot be split into two such passes.
bool split_rop3(BYTE rop3, RopSplit* out);
// Both bytes of a ROP4 split, foreground (low byte) and background.
// False when either cannot be split.
bool split_rop4(ROP4 rop4, ROP4* sourcePass, ROP4* patternPass);
// The ROP3 with its pattern and source inputs exchanged, for a pass whose
// pattern is given as the source bitmap.
BYTE swap_pattern_source(BYTE rop3);

// The enlargement factor of the device context; enlargement takes place
// only when it is 2 or more.
ULONG enlargement_factor(const DriverPdev* pdev);
// The realised brush when `pbo` is a pattern brush that can be enlarged
// onto `target` (style 13, a 1-, 4-, 8- or 24-bit pattern, a 1- or 8-bit
// destination, a factor of 2 or more), else null.
const RealizedBrush* enlargeable_brush(const DriverPdev* pdev, const SURFOBJ* target, BRUSHOBJ* pbo);

// Draws the tile of `rb` enlarged `k` times into `tile` (k x pattern size,
// 1 or 8 bits per pixel), rotated by `phase` so that tile pixel (0, 0) is
// the pattern at phase. FALSE (ERROR_INVALID_PARAMETER) when the tile's
// size or format does not fit the brush.
bool build_tile(const RealizedBrush* rb, SURFOBJ* tile, ULONG k, ULONG format, POINTL phase,
                const DriverPdev* pdev);

class ScratchBitmap;
// The tile of `rb` for a drawing whose top-left corner is `corner`, built
// into `tile` (a scratch bitmap of the tile's size in `format`).
bool make_tile(const DriverPdev* pdev, const RealizedBrush* rb, ULONG format, POINTL corner,
               ScratchBitmap* tile);

// DrvBitBlt through the enlarged pattern; FALSE when the call is left to
// the engine (nothing was drawn then).
bool enlarge_pattern_blt(DriverPdev* pdev, SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask,
                         CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg, POINTL* pptlSrc,
                         POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4);

// DrvFillPath through the enlarged pattern: the path (filled with
// `options`, FP_ALTERNATEMODE or FP_WINDINGMODE) is painted as a mask by the
// engine's EngFillPath, and the tiled pattern laid inside it with the fill's
// `mix`. FALSE when the fill is left to the engine; the destination is then
// as it was.
bool enlarge_pattern_fill(DriverPdev* pdev, SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, MIX mix,
                          FLONG options);
