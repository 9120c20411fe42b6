// The raster writer's primitives and PCL formatters.
#include "raster/raster_writer.h"

#include <cstdio>
#include <cstring>

BOOL raster_write(RasterWriter* w, const void* bytes, std::size_t length) {
  if (length == 0) return TRUE;
  BOOL ok = w->write(w->context, bytes, static_cast<DWORD>(length));
  if (ok) {
    w->written += static_cast<DWORD>(length);
  } else {
    w->failed = TRUE;
  }
  return ok;
}

BOOL raster_write_string(RasterWriter* w, const char* text) {
  return raster_write(w, text, std::strlen(text));
}

BOOL raster_write_byte(RasterWriter* w, BYTE value) { return raster_write(w, &value, 1); }

BOOL raster_escape(RasterWriter* w, const char* chars, LONG value, char terminator) {
  char text[32];
  int n = std::snprintf(text, sizeof text, "\x1b%s%ld%c", chars, static_cast<long>(value),
                        terminator);
  return raster_write(w, text, static_cast<std::size_t>(n));
}

BOOL raster_escape_signed(RasterWriter* w, const char* chars, LONG value, char terminator) {
  char text[32];
  int n = std::snprintf(text, sizeof text, "\x1b%s%+ld%c", chars, static_cast<long>(value),
                        terminator);
  return raster_write(w, text, static_cast<std::size_t>(n));
}

BOOL raster_transfer_command(RasterWriter* w, SHORT* lastMode, SHORT mode, LONG length) {
  if (*lastMode == mode) return raster_escape(w, "*b", length, 'W');
  char text[40];
  int n = std::snprintf(text, sizeof text, "\x1b*b%dm%ldW", mode, static_cast<long>(length));
  *lastMode = mode;
  return raster_write(w, text, static_cast<std::size_t>(n));
}
