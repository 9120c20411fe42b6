// Cursor positioning through the cursor cache.
#include "raster/cursor.h"

#include <cstdio>

// Halving comes before the shift, so an odd pixel count loses its last pixel: with half resolution
// 600, no paired rows and raster-shift 1, 101 pixels give 50, written as 100.
LONG cursor_units(const RasterParams& p, LONG pixels) {
  const bool halve = p.halfResolution == 600 && (p.deviceCaps & DCAPS_PAIRED_ROWS) == 0;
  LONG v = halve ? pixels / 2 : pixels;
  return v * (1L << p.rasterShift);
}

BOOL cursor_set_x(RasterWriter* w, RasterState* s, const RasterParams& p, LONG pixels) {
  LONG v = cursor_units(p, pixels);
  if (s->cursorX == v) return TRUE;
  s->cursorX = v;
  return raster_escape(w, "*p", v, 'X');
}

BOOL cursor_set_y(RasterWriter* w, RasterState* s, const RasterParams& p, LONG pixels) {
  LONG v = cursor_units(p, pixels);
  if (s->cursorY == v) return TRUE;
  s->cursorY = v;
  return raster_escape(w, "*p", v, 'Y');
}

BOOL cursor_set_xy(RasterWriter* w, RasterState* s, const RasterParams& p, LONG x, LONG y) {
  LONG vx = cursor_units(p, x);
  LONG vy = cursor_units(p, y);
  if (s->cursorX == vx && s->cursorY == vy) return TRUE;
  // When only one coordinate changed, the single-axis setter writes it and updates the cache.
  if (s->cursorX == vx) return cursor_set_y(w, s, p, y);
  if (s->cursorY == vy) return cursor_set_x(w, s, p, x);
  s->cursorX = vx;
  s->cursorY = vy;
  char text[40];
  // The lower-case x joins both parameters into one escape.
  int n = std::snprintf(text, sizeof text, "\x1b*p%ldx%ldY", static_cast<long>(vx),
                        static_cast<long>(vy));
  return raster_write(w, text, static_cast<std::size_t>(n));
}

BOOL cursor_move_down(RasterWriter* w, RasterState* s, const RasterParams& p, LONG rows) {
  LONG v = cursor_units(p, rows);
  // Only a non-negative cached Y is moved along; a negative one is left as it is, while the
  // relative move is written either way.
  if (s->cursorY >= 0) s->cursorY += v;
  return raster_escape_signed(w, "*p", v, 'Y');
}

BOOL cursor_move_left(RasterWriter* w, RasterState* s, const RasterParams& p, LONG pixels) {
  LONG v = cursor_units(p, pixels);
  if (s->cursorX >= 0) s->cursorX -= v;
  return raster_escape_signed(w, "*p", -v, 'X');
}
