// The four benchmark page kinds drawn in code (text, a form with grey fills,
// a halftoned picture, line art), A4 at 600 dpi, as band surfaces: rows
// DWORD-aligned, bit 1 white. The raster benchmarks use them when the
// rendered pages are missing; the raster round trips use them always.
#pragma once

#include <cstdint>
#include <vector>

namespace kl::bench {

inline constexpr int kSyntheticWidth = 4960;
inline constexpr int kSyntheticHeight = 7016;

struct SurfacePage {
  int width = kSyntheticWidth;
  int height = kSyntheticHeight;
  int stride = (kSyntheticWidth + 31) / 32 * 4;
  std::vector<std::uint8_t> bits = std::vector<std::uint8_t>(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height), 0xFF);
  bool synthetic = true;
  void black(long x, long y) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    bits[static_cast<std::size_t>(y * stride + x / 8)] &= static_cast<std::uint8_t>(~(0x80 >> (x % 8)));
  }
};

// Page `which` (0 text, 1 form, 2 photo, 3 line art); drawn once.
const SurfacePage& synthetic_page(int which);

}  // namespace kl::bench
