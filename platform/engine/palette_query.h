// For the host (the side that plays GDI): what a driver's palette holds,
// so that page colours can be read back. Not part of the driver interface.
#pragma once

#include "engine/eng_palette.h"
#include "kernel/windef.h"

struct KlPaletteInfo {
  ULONG mode;      // PAL_INDEXED, PAL_BITFIELDS, PAL_RGB or PAL_BGR
  ULONG cColors;   // entries of an indexed palette, else 0
  FLONG flRed;     // channel masks of a PAL_BITFIELDS palette, else 0
  FLONG flGreen;
  FLONG flBlue;
};

// False with ERROR_INVALID_HANDLE when `palette` is not a live palette.
bool kl_engine_palette_info(HPALETTE palette, KlPaletteInfo* info);
// Copies up to `count` entries from `start` of an indexed palette to
// `colors` and returns how many were copied (0 past the end, or for a
// palette that is not indexed or not live).
ULONG kl_engine_palette_colors(HPALETTE palette, ULONG start, ULONG count, ULONG* colors);
