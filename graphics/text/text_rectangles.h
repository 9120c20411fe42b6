// The rectangles that come with text: the opaque background before the
// glyphs and the extra rectangles (underline, strike-out) after them.
//
// In HP-GL/2 mode they are described to the printer: the clip installed as
// HP-GL/2 clips (an input window for a rectangle), the rectangle sent as a
// polygon and filled with the brush, so they reach the printer before the
// glyphs drawn over them. They go to the main stream also while white text
// is diverted into the overlay: the overlay follows the page's raster, and
// the background must lie under the text. A complex clip that cuts the
// rectangle cannot be said in HP-GL/2 (the polygon buffer holds one
// polygon and windows are rectangles), nor can a brush HP-GL/2 has no fill
// for: those rectangles, and every rectangle in raster mode, are drawn into
// the band as graphics, clipped as the text is. The band's raster follows
// the text, and its white is transparent, so an opaque background never
// covers the characters.
#pragma once

#include "engine/winddi.h"

struct DriverPdev;

// The ROP4 of a text call's mix: each ROP2 (low byte foreground, next
// byte background, each taken modulo 16) as its ROP3.
ROP4 text_rop4(MIX mix);

// Fills *rect with the brush; TRUE when there is nothing to fill.
BOOL fill_text_rectangle(DriverPdev* pdev, SURFOBJ* pso, CLIPOBJ* pco, RECTL* rect, BRUSHOBJ* brush, POINTL* org,
                         MIX mix);

// Fills each rectangle of the array GDI ends with an all-zero one.
BOOL fill_extra_rectangles(DriverPdev* pdev, SURFOBJ* pso, CLIPOBJ* pco, RECTL* rects, BRUSHOBJ* brush,
                           POINTL* org, MIX mix);
