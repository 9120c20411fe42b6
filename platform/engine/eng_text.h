// EngTextOut: the engine draws a string on a bitmap surface, for a driver
// that hands text back or does not hook it.
#pragma once

#include "engine/brushobj.h"
#include "engine/clipobj.h"
#include "engine/ddi_types.h"
#include "engine/fontobj.h"
#include "engine/strobj.h"
#include "kernel/windef.h"

extern "C" {
// In this order, each clipped to pco: *prclOpaque filled with pboOpaque;
// the glyphs' set pixels combined with pboFore by the foreground ROP2 of
// mix (its low byte; the background stays as it is); then the rectangles
// of prclExtra (an array ended by an all-zero rectangle: underline and
// strike-out) combined the same way. Brush patterns are aligned on
// *pptlOrg. FALSE with ERROR_INVALID_PARAMETER for a missing surface,
// string or font, a surface without bits, a string or font the engine did
// not make, or a missing brush that is needed; ERROR_NOT_ENOUGH_MEMORY.
BOOL EngTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg,
                MIX mix);
}
