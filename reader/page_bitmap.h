// A decoded page: 1 bit per pixel, rows top to bottom, the most significant
// bit of a byte leftmost, a set bit black (as the printer marks it). The two
// resolutions can differ (a 1200 x 600 job has 1200 dots per inch across and
// 600 rows per inch).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kl::reader {

struct PageBitmap {
  int width = 0;   // pixels
  int height = 0;  // rows
  int x_dpi = 0;
  int y_dpi = 0;
  std::size_t stride = 0;  // bytes per row
  std::vector<std::uint8_t> bits;

  static constexpr int kMaxSide = 40000;

  // A white page, or an empty one (width 0) when the sides are out of range.
  static PageBitmap blank(int width, int height, int x_dpi, int y_dpi);

  bool black(int x, int y) const;
  void set_black(int x, int y);
  void set_white(int x, int y);
  // Dots x0 .. x1 - 1 of row y made black or white (clipped to the page).
  void fill_span(int y, int x0, int x1, bool black);
  std::size_t black_count() const;

  // ORs `row` (MSB first, set = black) into row y from pixel x on, each
  // source pixel repeated `repeat` times across. Pixels that fall outside the
  // page are dropped; returns how many black ones were.
  std::size_t place_row(long x, long y, std::span<const std::uint8_t> row, int repeat = 1);

  // Grows the page downwards (white) to at least `rows` rows, up to kMaxSide.
  bool ensure_height(int rows);
};

// Returns the page turned by quarter_turns × 90 degrees clockwise.
PageBitmap rotate_page(const PageBitmap& page, int quarter_turns);

}  // namespace kl::reader
