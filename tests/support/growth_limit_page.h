// A decoded page as the block methods' row-group coding sends it: the
// round trips compare against this where the coding drops dots by rule.
//
// Each row is shifted right by the frame's bit offset and grows into one
// more byte only while it ends below the growth limit (`limit_bytes` bytes
// into the printer's frame, 312 per 300 dpi); a row that ends at or past it
// does not grow, and the dots the shift moves into that byte are not sent.
// `frame_x` is the frame position of the page's column 0 and `bit_offset`
// where in a frame byte the rows' bytes begin (frame_x mod 8 unless the
// rows start elsewhere, as mirrored rows do); a row ends at the byte that
// holds its last black dot. Header-only: shared by test programs that link
// different libraries.
#pragma once

#include <cstddef>
#include <cstdint>

#include "reader/page_bitmap.h"

inline kl::reader::PageBitmap drop_past_growth_limit(const kl::reader::PageBitmap& page, int frame_x,
                                                     int bit_offset, int limit_bytes) {
  kl::reader::PageBitmap out = page;
  const int s = ((bit_offset % 8) + 8) % 8;
  if (s == 0 || frame_x < s) return out;  // no shift: no dot moves into another byte
  for (int y = 0; y < page.height; ++y) {
    int last = -1;
    for (int x = page.width - 1; x >= 0 && last < 0; --x)
      if (page.black(x, y)) last = x;
    if (last < 0) continue;
    // The row's bytes start at bit s of a frame byte; `grown` is the byte
    // after the one that holds the row's last dot.
    const int grown = (frame_x + last - s) / 8 + 1;
    if (grown < limit_bytes) continue;
    for (int fx = 8 * grown; fx < 8 * grown + s; ++fx) {
      const int x = fx - frame_x;
      if (x >= 0 && x < out.width)
        out.bits[static_cast<std::size_t>(y) * out.stride + static_cast<std::size_t>(x) / 8] &=
            static_cast<std::uint8_t>(~(0x80 >> (x % 8)));
    }
  }
  return out;
}
