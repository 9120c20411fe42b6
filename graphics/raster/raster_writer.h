// The narrow writer the raster encoders send their bytes through, and the
// small PCL formatters they need. The encoders never see the device
// context: the glue (raster_glue.h) points a RasterWriter at the output
// stream; tests point it at a byte vector.
#pragma once

#include <cstddef>

#include "kernel/windef.h"

struct RasterWriter {
  void* context;
  // TRUE when all `length` bytes were taken.
  BOOL (*write)(void* context, const void* bytes, DWORD length);
  DWORD written;  // bytes taken so far, for page-byte counts and benchmarks
  BOOL failed;    // a write failed; later writes still go to the sink
};

BOOL raster_write(RasterWriter* w, const void* bytes, std::size_t length);
BOOL raster_write_string(RasterWriter* w, const char* text);
BOOL raster_write_byte(RasterWriter* w, BYTE value);
// ESC, the two characters, the decimal value, the terminator: "\e*b100W".
BOOL raster_escape(RasterWriter* w, const char* chars, LONG value, char terminator);
// The same with an explicit sign: "\e*p+5Y", "\e*p-8X".
BOOL raster_escape_signed(RasterWriter* w, const char* chars, LONG value, char terminator);
// The decimal value and the terminator alone: "100w".
BOOL raster_number(RasterWriter* w, LONG value, char terminator);
// "\e*b#m#W" (mode and length) or "\e*b#W" when `mode` equals `*lastMode`;
// records the mode announced.
BOOL raster_transfer_command(RasterWriter* w, SHORT* lastMode, SHORT mode, LONG length);
