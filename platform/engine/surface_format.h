// Private to the engine: pixel sizes of the uncompressed bitmap formats and
// the row arithmetic shared by bitmap creation and drawing.
#pragma once

#include "engine/ddi_types.h"
#include "kernel/windef.h"

// Bits per pixel of an uncompressed format; 0 for anything else.
inline ULONG kl_format_bits(ULONG format) {
  switch (format) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_16BPP: return 16;
    case BMF_24BPP: return 24;
    case BMF_32BPP: return 32;
    default: return 0;
  }
}

// Bytes that hold `width` pixels of `bits` each, unpadded and padded to 32
// bits (the engine's own row size).
inline ULONGLONG kl_row_bytes_min(LONG width, ULONG bits) {
  return (static_cast<ULONGLONG>(width) * bits + 7) / 8;
}
inline ULONGLONG kl_row_bytes_aligned(LONG width, ULONG bits) {
  return (static_cast<ULONGLONG>(width) * bits + 31) / 32 * 4;
}

// A surface's pixels as the drawing code addresses them: row y starts at
// scan0 + y * delta.
struct KlPixelPlane {
  BYTE* scan0;
  LONG_PTR delta;
  LONG width;
  LONG height;
  ULONG bits;

  BYTE* row(LONG y) const { return scan0 + static_cast<LONG_PTR>(y) * delta; }
};

// The plane of a bitmap surface; false for a device surface, an unknown or
// compressed format, or an empty size.
inline bool kl_pixel_plane(const SURFOBJ* so, KlPixelPlane* plane) {
  if (!so || !so->pvScan0) return false;
  ULONG bits = kl_format_bits(so->iBitmapFormat);
  if (bits == 0 || so->sizlBitmap.cx <= 0 || so->sizlBitmap.cy <= 0) return false;
  *plane = {static_cast<BYTE*>(so->pvScan0), so->lDelta, so->sizlBitmap.cx, so->sizlBitmap.cy,
            bits};
  return true;
}
