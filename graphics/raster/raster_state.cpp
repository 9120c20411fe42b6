// Page and band starts of the raster state.
#include "raster/raster_state.h"

void raster_state_reset_page(RasterState* s) {
  *s = RasterState{};
  s->cursorX = -1;
  s->cursorY = -1;
  s->lastMode = -1;
}

void raster_state_start_band(RasterState* s) { s->lastMode = -1; }
