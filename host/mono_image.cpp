// MonoImage allocation and rectangle fills.
#include "host/mono_image.h"

#include <algorithm>

// Fields are cleared first so that every false return leaves an empty image.
bool MonoImage::reset(LONG w, LONG h, std::size_t max_bytes) {
  width = height = stride = 0;
  bits.clear();
  if (w <= 0 || h <= 0) return false;
  // The width is rounded up to whole 32-bit words: w = 100 gives (100 + 31) / 32 = 4 words, 16
  // bytes a row.
  const std::size_t row = (static_cast<std::size_t>(w) + 31) / 32 * 4;
  // Dividing instead of multiplying keeps row * h from overflowing in the check.
  if (row > max_bytes / static_cast<std::size_t>(h)) return false;
  // 0xFF sets every bit, so a new image is all white.
  bits.assign(row * static_cast<std::size_t>(h), 0xFF);
  width = w;
  height = h;
  stride = static_cast<LONG>(row);
  return true;
}

void MonoImage::fill(LONG x0, LONG y0, LONG x1, LONG y1) {
  x0 = std::max<LONG>(x0, 0);
  y0 = std::max<LONG>(y0, 0);
  x1 = std::min(x1, width);
  y1 = std::min(y1, height);
  for (LONG y = y0; y < y1; ++y)
    for (LONG x = x0; x < x1; ++x) set_black(x, y);
}
