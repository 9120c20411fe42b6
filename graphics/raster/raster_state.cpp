// Page and band starts of the raster state.
#include "raster/raster_state.h"

void raster_state_reset_page(RasterState* s) {
  BYTE* areas = s->areas;
  const DWORD size = s->areasSize;
  const DWORD seed = s->areasSeed;
  *s = RasterState{};
  s->areas = areas;
  s->areasSize = size;
  s->areasSeed = seed;
  s->cursorX = -1;
  s->cursorY = -1;
  s->lastMode = -1;
}

void raster_state_start_band(RasterState* s) { s->lastMode = -1; }
