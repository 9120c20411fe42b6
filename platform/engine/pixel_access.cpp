// Filled runs of pixels: bit runs for 1, 4 and 8 bits, and for wider
// pixels one pixel written then doubled with memcpy.
#include "engine/pixel_access.h"

#include <algorithm>
#include <cstring>

#include "engine/bit_rows.h"

namespace {

// The byte that repeats a value of 1, 4 or 8 bits.
BYTE repeated(ULONG value, ULONG bits) {
  switch (bits) {
    case 1: return (value & 1) ? 0xFF : 0x00;
    case 4: return static_cast<BYTE>((value & 0xF) * 0x11);
    default: return static_cast<BYTE>(value);
  }
}

}  // namespace

void kl_fill_span(BYTE* row, LONG left, LONG right, ULONG value, ULONG bits) {
  if (right <= left) return;
  if (bits <= 8) {
    kl_fill_bits(row, static_cast<size_t>(left) * bits, static_cast<size_t>(right - left) * bits,
                 repeated(value, bits));
    return;
  }
  size_t size = bits / 8;
  BYTE* start = row + static_cast<size_t>(left) * size;
  size_t total = static_cast<size_t>(right - left) * size;
  for (size_t i = 0; i < size; ++i) start[i] = static_cast<BYTE>(value >> (8 * i));
  for (size_t done = size; done < total;) {
    size_t n = std::min(done, total - done);
    std::memcpy(start + done, start, n);
    done += n;
  }
}
