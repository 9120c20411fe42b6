// The arithmetic of placing watermarks and stamps, in device pixels: the
// watermark's centre on the page, the rotation of the text's corner about
// it (a table of cosines every 5 degrees, interpolated between), the
// sizes of fonts, pens and bitmaps at the logical resolution, and the
// grey of a darkness.
#pragma once

#include "kernel/windef.h"

// Centre for x, y in -100..100 (x to the right, y upwards) on a page of
// w x h pixels.
POINT watermark_centre(LONG x, LONG y, LONG w, LONG h);

// cos and sin of whole degrees (any sign), from the 5-degree table.
void table_cos_sin(LONG degrees, double* c, double* s);

// The text's top-left corner relative to its centre for a cx x cy text
// turned by `escapement` tenths of a degree counter-clockwise.
POINT rotated_corner(LONG cx, LONG cy, LONG escapement);

// Font height (negative: a character height) for `points` at `dpi`.
LONG watermark_font_height(LONG points, LONG dpi);
LONG watermark_pen_width(LONG dpi);
// 255 (white) for darkness 0 down to 0 (black) for 100; out of range is 0.
BYTE watermark_grey(LONG darkness);

// Printed size of a bitmap of `pixels` at `pelsPerMeter` (zero or negative:
// 72 per inch) scaled by `zoom` percent at `dpi`. False when it would be
// empty or larger than `limit` pixels.
bool bitmap_extent(LONG pixels, LONG pelsPerMeter, LONG zoom, LONG dpi, LONG limit, LONG* out);

// The stamp's box: the page shrunk by dpi * 5 / 600 on every side.
RECT stamp_box(LONG w, LONG h, LONG dpi);
