// Quarter and half turns of 1-bit bands.
#include "nup/band_turn.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

// The offset is computed in 64 bits, so a large row index times the stride cannot overflow LONG; a
// negative delta walks upward through a bottom-up bitmap.
BYTE* row_of(const BitRows& b, LONG y) { return b.scan0 + static_cast<LONGLONG>(y) * b.delta; }

// The leftmost pixel is the byte's top bit, and a clear bit is black: x = 10 tests mask 0x20 of
// byte 1.
bool black(const BYTE* row, LONG x) { return (row[x / 8] & (0x80 >> (x % 8))) == 0; }

void set_black(BYTE* row, LONG x) { row[x / 8] = static_cast<BYTE>(row[x / 8] & ~(0x80 >> (x % 8))); }

}  // namespace

void turn_quarter(const BitRows& src, LONG x0, LONG x1, const BitRows& dst) {
  x0 = std::max<LONG>(x0, 0);
  x1 = std::min(x1, src.width);
  for (LONG y = 0; y < src.height && y < dst.width; ++y) {
    const BYTE* row = row_of(src, y);
    for (LONG x = x0; x < x1;) {
      // An aligned byte that is wholly white and lies inside the slice has no black to move, so
      // its eight pixels are skipped together.
      if (x % 8 == 0 && x + 8 <= x1 && row[x / 8] == 0xFF) {  // white byte
        x += 8;
        continue;
      }
      const LONG j = x1 - 1 - x;
      if (j < dst.height && black(row, x)) set_black(row_of(dst, j), y);
      ++x;
    }
  }
}

bool turn_half(const BitRows& band) {
  const LONG bytes = (band.width + 7) / 8;
  std::vector<BYTE> a, b;
  try {
    a.resize(static_cast<std::size_t>(bytes));
    b.resize(static_cast<std::size_t>(bytes));
  } catch (const std::bad_alloc&) {
    return false;
  }
  auto mirrored = [&](const BYTE* row, BYTE* out) {
    std::fill(out, out + bytes, BYTE{0xFF});
    for (LONG x = 0; x < band.width; ++x)
      if (black(row, x)) set_black(out, band.width - 1 - x);
  };
  for (LONG top = 0, bottom = band.height - 1; top <= bottom; ++top, --bottom) {
    BYTE* t = row_of(band, top);
    BYTE* u = row_of(band, bottom);
    // Both rows are mirrored into buffers before either is overwritten. With an odd height the
    // middle row meets itself and is written once, from b.
    mirrored(t, a.data());
    mirrored(u, b.data());
    std::copy(b.begin(), b.end(), t);
    if (u != t) std::copy(a.begin(), a.end(), u);
  }
  return true;
}
