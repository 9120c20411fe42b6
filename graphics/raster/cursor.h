// PCL cursor positioning with the cursor cache. Positions come in band
// pixels; they are halved in the 1200 x 600 mode when the page's unit is
// 600 (the paired-row mode keeps the 1200 unit, so its positions are not
// halved) and shifted left by the raster-shift (150 and 75 dpi pixels in
// 300ths). Absolute moves are written only when the cached position
// differs; relative moves add to the cache.
#pragma once

#include "raster/raster_state.h"
#include "raster/raster_writer.h"

// A position in band pixels as written.
LONG cursor_units(const RasterParams& p, LONG pixels);
BOOL cursor_set_x(RasterWriter* w, RasterState* s, const RasterParams& p, LONG pixels);
BOOL cursor_set_y(RasterWriter* w, RasterState* s, const RasterParams& p, LONG pixels);
// "\e*p#x#Y", unless both are cached.
BOOL cursor_set_xy(RasterWriter* w, RasterState* s, const RasterParams& p, LONG x, LONG y);
// "\e*p+#Y": down by `rows`.
BOOL cursor_move_down(RasterWriter* w, RasterState* s, const RasterParams& p, LONG rows);
// "\e*p-#X": left by `pixels`.
BOOL cursor_move_left(RasterWriter* w, RasterState* s, const RasterParams& p, LONG pixels);
