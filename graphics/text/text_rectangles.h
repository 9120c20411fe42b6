// The rectangles that come with text: the opaque background before the
// glyphs and the extra rectangles (underline, strike-out) after them.
// They are drawn into the band as graphics, clipped as the text is; the
// band's raster follows the text, and its white is transparent, so an
// opaque background never covers the characters.
#pragma once

#include "engine/winddi.h"

// The ROP4 of a text call's mix: each ROP2 (low byte foreground, next
// byte background, each taken modulo 16) as its ROP3.
ROP4 text_rop4(MIX mix);

// Fills *rect with the brush; TRUE when there is nothing to fill.
BOOL fill_text_rectangle(SURFOBJ* pso, CLIPOBJ* pco, RECTL* rect, BRUSHOBJ* brush, POINTL* org, MIX mix);

// Fills each rectangle of the array GDI ends with an all-zero one.
BOOL fill_extra_rectangles(SURFOBJ* pso, CLIPOBJ* pco, RECTL* rects, BRUSHOBJ* brush, POINTL* org, MIX mix);
