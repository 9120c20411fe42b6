// MonoImage: a one-bit page picture held by the host, in the engine's own
// one-bit layout so that it can be handed to a copy as a bitmap surface:
// rows top-down, padded to 32 bits, the first pixel in the high bit, a set
// bit white (palette index 1) and a clear bit black (index 0), the colours
// of the driver's two-entry palette.
#pragma once

#include <cstddef>
#include <vector>

#include "kernel/windef.h"

struct MonoImage {
  LONG width = 0;
  LONG height = 0;
  LONG stride = 0;          // bytes per row, a multiple of 4
  std::vector<BYTE> bits;   // height * stride bytes

  // A white image; false (image left empty) for a size that is not
  // positive or whose bits would exceed `max_bytes`.
  bool reset(LONG w, LONG h, std::size_t max_bytes = std::size_t{1} << 30);

  bool black(LONG x, LONG y) const {
    return (bits[static_cast<std::size_t>(y) * stride + (x >> 3)] & (0x80 >> (x & 7))) == 0;
  }
  void set_black(LONG x, LONG y) {
    if (x >= 0 && y >= 0 && x < width && y < height)
      bits[static_cast<std::size_t>(y) * stride + (x >> 3)] &= static_cast<BYTE>(~(0x80 >> (x & 7)));
  }
  // Blackens the rectangle [x0, x1) x [y0, y1), clipped to the image.
  void fill(LONG x0, LONG y0, LONG x1, LONG y1);
};
