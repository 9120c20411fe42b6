// How far the printer moves after a character of a resident font: the
// face's width for the code, scaled to the em in whole pixels that the
// printer itself uses at the selected point size, rounded half up.
#pragma once

#include "engine/ifimetrics.h"
#include "kernel/windef.h"

struct ResidentWidths {
  const WORD* widths;  // 256, design units
  const IFIMETRICS* ifi;
  LONG emPixels;       // the em in whole pixels at the selected size
};

// The em in whole pixels for a size in hundredths of a point (already
// rounded to a quarter point) at `resolution` dots per inch.
LONG em_pixels(LONG sizeHundredths, LONG resolution);

// A design width over an em of `em` units, scaled to `emPixels` and
// rounded half up: the printer's own arithmetic, also for the widths of
// an outline soft font.
LONG scaled_width(LONG width, LONG emPixels, LONG em);

// The advance of `code` in whole pixels. A proportional face gives codes
// outside its range the default character's width, unprinted upper-half
// codes the space's, and (in an ANSI face) the typographic quotes, bullet
// and dashes fixed widths over an em of 8782.
LONG resident_advance(const ResidentWidths& face, BYTE code);
