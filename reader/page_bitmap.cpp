// Page bitmap storage, row placement and rotation.
#include "reader/page_bitmap.h"

#include <bit>

namespace kl::reader {

PageBitmap PageBitmap::blank(int width, int height, int x_dpi, int y_dpi) {
  PageBitmap p;
  // Height 0 is accepted, giving a page with no rows that ensure_height can grow later. Width 0 is
  // not. A refused size returns the default page with width 0 and no bits.
  if (width <= 0 || height < 0 || width > kMaxSide || height > kMaxSide) return p;
  p.width = width;
  p.height = height;
  p.x_dpi = x_dpi;
  p.y_dpi = y_dpi;
  // Rows are padded to whole bytes. Width 1001 gives (1001 + 7) / 8 = 126 bytes, with the last 7
  // bits of each row unused.
  p.stride = (static_cast<std::size_t>(width) + 7) / 8;
  p.bits.assign(p.stride * static_cast<std::size_t>(height), 0);
  return p;
}

bool PageBitmap::black(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return false;
  // Pixel x is bit 7 - x % 8 of byte x / 8, so x = 10 reads bit 5 of byte 1.
  return (bits[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) / 8] >>
          (7 - x % 8)) & 1;
}

void PageBitmap::set_black(int x, int y) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  bits[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) / 8] |=
      static_cast<std::uint8_t>(0x80 >> (x % 8));
}

void PageBitmap::set_white(int x, int y) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  bits[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) / 8] &=
      static_cast<std::uint8_t>(~(0x80 >> (x % 8)));
}

void PageBitmap::fill_span(int y, int x0, int x1, bool black) {
  if (y < 0 || y >= height) return;
  x0 = x0 < 0 ? 0 : x0;
  x1 = x1 > width ? width : x1;
  std::uint8_t* row = bits.data() + static_cast<std::size_t>(y) * stride;
  // There are three phases: single pixels up to a byte boundary, whole bytes, then the remaining
  // pixels. For x0 = 3 and x1 = 20, pixels 3..7 are set one by one, byte 1 is set at once, then
  // pixels 16..19 one by one. When x0 >= x1 nothing is changed.
  while (x0 < x1 && x0 % 8 != 0) {
    black ? set_black(x0, y) : set_white(x0, y);
    ++x0;
  }
  while (x0 + 8 <= x1) {
    row[x0 / 8] = black ? 0xFF : 0x00;
    x0 += 8;
  }
  for (; x0 < x1; ++x0) black ? set_black(x0, y) : set_white(x0, y);
}

std::size_t PageBitmap::black_count() const {
  std::size_t n = 0;
  for (std::uint8_t b : bits) n += static_cast<std::size_t>(std::popcount(b));
  return n;
}

std::size_t PageBitmap::place_row(long x, long y, std::span<const std::uint8_t> row, int repeat) {
  std::size_t dropped = 0;
  const bool row_inside = y >= 0 && y < height;
  std::uint8_t* dst = row_inside ? bits.data() + static_cast<std::size_t>(y) * stride : nullptr;
  // The byte path applies only when there is no horizontal repeat, the row lies on the page and x
  // is a multiple of 8, so each source byte lands whole in one destination byte.
  if (repeat == 1 && row_inside && x >= 0 && x % 8 == 0) {
    // Byte-aligned fast path: the common case for raster rows.
    const std::size_t start = static_cast<std::size_t>(x) / 8;
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (start + i < stride) {
        std::uint8_t b = row[i];
        // In the last byte of a row whose width is not a multiple of 8, the padding bits are
        // masked off and counted as dropped. For width 1001 the mask is 0xFF << 7, which keeps
        // only the top bit.
        if (start + i == stride - 1 && width % 8 != 0) {
          const std::uint8_t keep = static_cast<std::uint8_t>(0xFF << (8 - width % 8));
          dropped += static_cast<std::size_t>(std::popcount(static_cast<unsigned>(b & ~keep & 0xFF)));
          b &= keep;
        }
        dst[start + i] |= b;
      } else {
        dropped += static_cast<std::size_t>(std::popcount(row[i]));
      }
    }
    return dropped;
  }
  // Each source bit covers repeat consecutive pixels. px advances for white bits too, so with
  // repeat 3 source bit k always covers pixels x + 3k to x + 3k + 2.
  long px = x;
  for (std::uint8_t b : row) {
    for (int bit = 7; bit >= 0; --bit) {
      const bool on = (b >> bit) & 1;
      for (int r = 0; r < repeat; ++r, ++px) {
        // White pixels are neither written nor counted, because placing only ORs black in and
        // never clears.
        if (!on) continue;
        if (row_inside && px >= 0 && px < width)
          dst[static_cast<std::size_t>(px) / 8] |= static_cast<std::uint8_t>(0x80 >> (px % 8));
        else
          ++dropped;
      }
    }
  }
  return dropped;
}

// Existing rows keep their place because rows are stored top to bottom and resize appends zero
// (white) bytes. A page that blank refused (width 0) is never grown.
bool PageBitmap::ensure_height(int rows) {
  if (rows <= height) return true;
  if (rows > kMaxSide || width <= 0) return false;
  bits.resize(stride * static_cast<std::size_t>(rows), 0);
  height = rows;
  return true;
}

PageBitmap rotate_page(const PageBitmap& page, int quarter_turns) {
  // Turns are reduced to 0..3 even when negative: -1 gives ((-1 % 4) + 4) % 4 = 3.
  const int q = ((quarter_turns % 4) + 4) % 4;
  if (q == 0) return page;
  const bool swap = q % 2 == 1;
  // Odd turns swap both the sides and the two resolutions.
  PageBitmap out = PageBitmap::blank(swap ? page.height : page.width, swap ? page.width : page.height,
                         swap ? page.y_dpi : page.x_dpi, swap ? page.x_dpi : page.y_dpi);
  // When blank refuses the turned size, for example a page with no rows turned a quarter (its
  // width would be 0), the empty page is returned.
  if (out.width == 0) return out;
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x) {
      if (!page.black(x, y)) continue;
      // Clockwise quarter turn: source (x, y) goes to (height - 1 - y, x), so the top-left pixel
      // lands at the top-right of the new page.
      if (q == 1) out.set_black(page.height - 1 - y, x);
      else if (q == 2) out.set_black(page.width - 1 - x, page.height - 1 - y);
      else out.set_black(y, page.width - 1 - x);
    }
  return out;
}

}  // namespace kl::reader
