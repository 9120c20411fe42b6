// RealizedBrush: the driver's own record of a brush GDI realised through
// DrvRealizeBrush. The record is one block from BRUSHOBJ_pvAllocRbrush:
// this header, the pattern rows right after it (pattern brushes only),
// then the colour table at colourOffset.
#pragma once

#include <cstddef>

#include "engine/brushobj.h"
#include "kernel/windef.h"

struct RealizedBrush {
  LONG width;          // pattern size in pixels (pattern brushes only)
  LONG height;
  ULONG format;        // BMF_1BPP, BMF_4BPP, BMF_8BPP, or BMF_24BPP for
                       // converted 16- and 32-bit patterns
  USHORT layoutFlags;  // the pattern's fjBitmap; BMF_TOPDOWN when converted
  ULONG colourCount;   // entries in the colour table
  ULONG colourOffset;  // from the start of the record
  ULONG style;         // iHatch as GDI passed it
};

// The pattern rows start where the header ends. The colour table is placed
// kBrushColourBase + bits size bytes into the record.
inline constexpr size_t kBrushBitsOffset = sizeof(RealizedBrush);
inline constexpr size_t kBrushColourBase = 32;
static_assert(kBrushBitsOffset == 28 && kBrushBitsOffset <= kBrushColourBase);

inline const BYTE* brush_bits(const RealizedBrush* rb) {
  return reinterpret_cast<const BYTE*>(rb) + kBrushBitsOffset;
}
inline const ULONG* brush_colours(const RealizedBrush* rb) {
  return reinterpret_cast<const ULONG*>(reinterpret_cast<const BYTE*>(rb) + rb->colourOffset);
}

// Bytes in one stored pattern row of `format` (a BMF_ value after any
// conversion), padded to 32 bits; 0 for a format a brush cannot hold.
ULONG brush_row_bytes(ULONG format, LONG width);
