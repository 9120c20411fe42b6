// The benchmark page kinds drawn in code.
#include "pages/synthetic_pages.h"

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <random>

namespace kl::bench {

namespace {

// A 4 × 4 ordered-dither matrix holding each of 0 to 15 once; a pixel is dithered by comparing a
// level against the entry for (y % 4, x % 4).
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

SurfacePage text_page() {
  SurfacePage p;
  std::mt19937 rng(1);
  // Lines are 100 rows apart, glyph cells 36 columns apart, each glyph 60 × 28, inside a 400-pixel
  // margin; the fixed seed draws the same page every run.
  for (long line = 400; line + 80 < kSyntheticHeight - 400; line += 100) {
    for (long x = 400; x < kSyntheticWidth - 400; x += 36) {
      // About one cell in seven is left blank.
      if (rng() % 7 == 0) continue;  // a space
      // The low five bits choose which of the five strokes the glyph gets.
      const unsigned strokes = rng();
      for (long y = 0; y < 60; ++y) {
        for (long dx = 0; dx < 28; ++dx) {
          bool on = (strokes & 1) && dx < 5;                // stem
          on |= ((strokes >> 1) & 1) && y < 5;              // top bar
          on |= ((strokes >> 2) & 1) && y >= 28 && y < 33;  // middle bar
          on |= ((strokes >> 3) & 1) && y >= 55;            // bottom bar
          on |= ((strokes >> 4) & 1) && dx >= 23;           // right stem
          if (on) p.black(x + dx, line + y);
        }
      }
    }
  }
  return p;
}

SurfacePage form_page() {
  SurfacePage p;
  for (long y = 300; y < kSyntheticHeight - 300; ++y) {
    for (long x = 300; x < kSyntheticWidth - 300; ++x) {
      // Rules are 4 pixels thick, every 400 rows and every 1100 columns, counted from 300.
      const bool rule = (y - 300) % 400 < 4 || (x - 300) % 1100 < 4;
      // Every third 400-row strip (index 1, 4, 7 ...) is filled where the matrix entry is below 4:
      // 4 of the 16 cells.
      const bool grey = ((y - 300) / 400) % 3 == 1 && kBayer[y % 4][x % 4] < 4;  // 25% fill
      if (rule || grey) p.black(x, y);
    }
  }
  return p;
}

SurfacePage photo_page() {
  SurfacePage p;
  for (long y = 600; y < kSyntheticHeight - 600; ++y) {
    for (long x = 400; x < kSyntheticWidth - 400; ++x) {
      // v lies between 0 and 1; at v = 0.5, 8 exceeds entry + 0.5 for entries 0 to 7, so half the
      // cells go black.
      double v = 0.5 + 0.25 * std::sin(x / 180.0) + 0.25 * std::cos(y / 250.0 + x / 400.0);
      if (v * 16 > kBayer[y % 4][x % 4] + 0.5) p.black(x, y);
    }
  }
  return p;
}

SurfacePage line_art_page() {
  SurfacePage p;
  std::mt19937 rng(3);
  for (int i = 0; i < 300; ++i) {
    long x0 = static_cast<long>(rng() % kSyntheticWidth), y0 = static_cast<long>(rng() % kSyntheticHeight);
    long x1 = static_cast<long>(rng() % kSyntheticWidth), y1 = static_cast<long>(rng() % kSyntheticHeight);
    // Stepping along the longer axis keeps successive points at most one pixel apart; a
    // zero-length line divides by 1 and marks one point.
    const long steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (long s = 0; s <= steps; ++s) {
      long x = x0 + (x1 - x0) * s / (steps ? steps : 1);
      long y = y0 + (y1 - y0) * s / (steps ? steps : 1);
      for (long t = 0; t < 3; ++t) p.black(x + t, y);
    }
  }
  for (int i = 0; i < 60; ++i) {
    long cx = static_cast<long>(rng() % kSyntheticWidth), cy = static_cast<long>(rng() % kSyntheticHeight);
    double r = 50 + rng() % 600;
    // 8000 points on a radius of 50 to 649; points off the page are dropped by black.
    for (int a = 0; a < 8000; ++a) {
      double t = a * 6.2831853 / 8000;
      p.black(cx + static_cast<long>(r * std::cos(t)), cy + static_cast<long>(r * std::sin(t)));
    }
  }
  return p;
}

}  // namespace

const SurfacePage& synthetic_page(int which) {
  // All four pages are drawn together on the first call and kept.
  static const SurfacePage pages[4] = {text_page(), form_page(), photo_page(), line_art_page()};
  return pages[which];
}

}  // namespace kl::bench
