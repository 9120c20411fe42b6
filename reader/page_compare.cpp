// Page comparison for round trips.
#include "reader/page_compare.h"

#include <algorithm>

namespace kl::reader {

namespace {

// Scans rows top to bottom. top is the first row holding a black pixel, and left is the smallest
// leftmost-black x over all rows; the two need not come from the same pixel. Returns false for an
// all-white page.
bool black_box(const PageBitmap& p, int& left, int& top) {
  left = p.width;
  top = -1;
  for (int y = 0; y < p.height; ++y) {
    const std::uint8_t* row = p.bits.data() + static_cast<std::size_t>(y) * p.stride;
    for (std::size_t i = 0; i < p.stride; ++i) {
      if (row[i] == 0) continue;
      if (top < 0) top = y;
      int x = static_cast<int>(i) * 8;
      // Counts the leading zero bits of a non-zero byte, so the loop always ends. Byte 0x10 at i =
      // 2 gives x = 16 + 3 = 19.
      for (std::uint8_t b = row[i]; !(b & 0x80); b = static_cast<std::uint8_t>(b << 1)) ++x;
      left = std::min(left, x);
      break;
    }
  }
  return top >= 0;
}

}  // namespace

PageDifference compare_pages(const PageBitmap& image, const PageBitmap& page, int dx, int dy) {
  PageDifference d;
  // The scanned area covers both the page and the shifted image. black() reads pixels outside
  // either bitmap as white.
  const int x0 = std::min(0, dx), y0 = std::min(0, dy);
  const int x1 = std::max(page.width, image.width + dx), y1 = std::max(page.height, image.height + dy);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const bool want = image.black(x - dx, y - dy);
      if (want) ++d.image_black;
      if (want != page.black(x, y)) {
        // The post-increment test records only the first difference, in row-major order.
        if (d.differing++ == 0) {
          d.first_x = x;
          d.first_y = y;
        }
      }
    }
  return d;
}

void align_black_boxes(const PageBitmap& image, const PageBitmap& page, int& dx, int& dy) {
  int il, it, pl, pt;
  dx = dy = 0;
  if (!black_box(image, il, it) || !black_box(page, pl, pt)) return;
  // The offset moves the image's corner onto the page's. Image box (10, 5) and page box (40, 20)
  // give dx = 30, dy = 15.
  dx = pl - il;
  dy = pt - it;
}

}  // namespace kl::reader
