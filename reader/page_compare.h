// Comparing a decoded page with the page image that was printed: pixels are
// compared with the image placed at an offset on the page; pixels outside
// either bitmap count as white, so a page longer than the image (an HBP page
// with white padding rows) matches as long as the rest is white.
#pragma once

#include <cstddef>

#include "reader/page_bitmap.h"

namespace kl::reader {

struct PageDifference {
  std::size_t differing = 0;   // pixels that differ
  std::size_t image_black = 0; // black pixels of the expected image
  int first_x = -1, first_y = -1;  // first differing pixel, page coordinates
  bool same() const { return differing == 0; }
};

// Compares `page` with `image` drawn at (dx, dy) on the page.
PageDifference compare_pages(const PageBitmap& image, const PageBitmap& page, int dx = 0, int dy = 0);

// The offset that lines up the top-left corners of the black areas of the
// two bitmaps (0, 0 when either is all white).
void align_black_boxes(const PageBitmap& image, const PageBitmap& page, int& dx, int& dy);

}  // namespace kl::reader
