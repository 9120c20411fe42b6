// Engine palettes: EngCreatePalette and EngDeletePalette. A palette handle
// is the engine's own record; the host reads a palette back through
// engine/palette_query.h.
#pragma once

#include "kernel/windef.h"

// EngCreatePalette modes.
constexpr ULONG PAL_INDEXED = 0x00000001;
constexpr ULONG PAL_BITFIELDS = 0x00000002;
constexpr ULONG PAL_RGB = 0x00000004;
constexpr ULONG PAL_BGR = 0x00000008;

extern "C" {
// PAL_INDEXED: cColors entries (1 to 256) copied from pulColors, each a
// ULONG laid out as PALETTEENTRY (red in the low byte, then green, blue
// and a flags byte); a null pulColors gives all-zero entries.
// PAL_BITFIELDS: flRed, flGreen and flBlue are the channel masks.
// PAL_RGB, PAL_BGR: 8 bits per channel; the other arguments are ignored.
// Null with ERROR_INVALID_PARAMETER for another mode or count, or
// ERROR_NOT_ENOUGH_MEMORY.
HPALETTE EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed,
                          FLONG flGreen, FLONG flBlue);
// FALSE with ERROR_INVALID_HANDLE for a handle that is not a live palette.
BOOL EngDeletePalette(HPALETTE hpal);
}
