// Round trip through the public raster methods: pseudo-random page images
// are encoded with the test encoders (methods 0, 2 and 9, the way a driver
// would send them, with white rows skipped by cursor moves) and must decode
// back to the same pixels. This is the check the driver's output will get
// once it prints.
#include <gtest/gtest.h>

#include <random>

#include "reader/job_reader.h"
#include "reader/page_compare.h"
#include "test_streams.h"

namespace kl::reader {
namespace {

using test::add;
using test::add_data;
using test::Bytes;
using test::esc;

// Each row takes one of five kinds from the seeded generator, so a seed gives the same image on
// every run. Kind 0 leaves the row white, which later drives the cursor-move path of encode_rows.
PageBitmap random_image(int width, int height, unsigned seed) {
  PageBitmap img = PageBitmap::blank(width, height, 600, 600);
  std::mt19937 rng(seed);
  for (int y = 0; y < height; ++y) {
    const int kind = static_cast<int>(rng() % 5);
    if (kind == 0) continue;  // white row
    for (int x = 0; x < width; ++x) {
      bool on = false;
      // Noise draws from rng once per dot, which also shifts the kinds picked for the rows after
      // it. Bar example: width 1220 gives width / 3 = 406, so dots 407 through 705 are black.
      if (kind == 1) on = (rng() % 7) == 0;                 // noise
      else if (kind == 2) on = (x / 37) % 2 == 0;          // long runs
      else if (kind == 3) on = ((x + y) % 5) < 2;          // pattern
      else on = x > width / 3 && x < width / 3 + 300;      // a bar
      if (on) img.set_black(x, y);
    }
  }
  return img;
}

Bytes encode_rows(const PageBitmap& img, int x0, int y0) {
  Bytes b;
  add(b, esc("%-12345X") + "@PJL SET RESOLUTION=600\n@PJL ENTER LANGUAGE=PCL\n" + esc("&u600D") + esc("*t600R") +
             esc("&l26A") + esc("*p" + std::to_string(x0) + "x" + std::to_string(y0) + "Y"));
  Bytes seed;
  bool open = false;
  int white = 0;
  long last_method = -1;
  for (int y = 0; y < img.height; ++y) {
    // The row's bytes are copied and trailing zero bytes dropped. An all-white row becomes empty
    // and only counts toward the next cursor skip, and other rows are sent only up to their last
    // black byte.
    Bytes row(img.bits.begin() + static_cast<long>(img.stride * static_cast<std::size_t>(y)),
              img.bits.begin() + static_cast<long>(img.stride * static_cast<std::size_t>(y + 1)));
    while (!row.empty() && row.back() == 0) row.pop_back();
    if (row.empty()) {
      ++white;
      continue;
    }
    // A run of white rows closes any open raster block and moves the cursor down by their count,
    // e.g. three white rows send *p+3Y before the block reopens.
    if (white > 0) {
      if (open) add(b, esc("*rB"));
      open = false;
      add(b, esc("*p+" + std::to_string(white) + "Y"));
      white = 0;
    }
    Bytes data;
    long method;
    // The first row of a block is sent whole: method 0 on even y, PackBits method 2 on odd y.
    // Later rows in the block go as method 9 deltas against the row sent before.
    if (!open) {
      add(b, esc("*r1A"));
      open = true;
      method = y % 2 ? 2 : 0;
      data = method == 2 ? test::encode_packbits(row) : row;
    } else {
      method = 9;
      data = test::encode_delta(seed, row);
    }
    // The method number is written only when it changes. last_method carries over between blocks,
    // so a block whose first method equals the last one sent gets a bare *b and relies on the
    // reader keeping the method through *rB and *r1A.
    const std::string prefix = method == last_method ? "*b" : "*b" + std::to_string(method) + "m";
    add_data(b, prefix, 'W', data);
    last_method = method;
    seed = row;
  }
  if (open) add(b, esc("*rB"));
  add(b, "\f");
  add(b, esc("E") + esc("%-12345X"));
  return b;
}

TEST(ReaderRoundTrip, PublicRowMethodsDecodeToTheInputPixels) {
  // The four seeds give widths 1220, 1237, 1254 and 1271 and offsets from (40, 7) to (160, 28), so
  // rows end at different bit positions and each image lands somewhere else.
  for (unsigned seed = 1; seed <= 4; ++seed) {
    const PageBitmap img = random_image(1203 + static_cast<int>(seed) * 17, 90, seed);
    const int x0 = 40 * static_cast<int>(seed), y0 = 7 * static_cast<int>(seed);
    const Bytes stream = encode_rows(img, x0, y0);
    const DecodeResult r = read_job(stream);
    ASSERT_TRUE(r.ok()) << "seed " << seed;
    const std::vector<PageBitmap> pages = decode_pages(stream);
    ASSERT_EQ(pages.size(), 1u) << "seed " << seed;
    const PageDifference d = compare_pages(img, pages[0], x0, y0);
    EXPECT_TRUE(d.same()) << "seed " << seed << ": " << d.differing << " pixels differ, first at " << d.first_x
                          << "," << d.first_y;
    // Over 1000 black dots keeps a nearly white image from passing the comparison trivially.
    EXPECT_GT(d.image_black, 1000u);
    int dx = 0, dy = 0;
    // From the pixels alone, the black-box alignment has to find the same offset the stream placed
    // the image at.
    align_black_boxes(img, pages[0], dx, dy);
    EXPECT_EQ(dx, x0);
    EXPECT_EQ(dy, y0);
  }
}

TEST(ReaderRoundTrip, ComparisonSeesAOneDotDifference) {
  PageBitmap a = random_image(64, 8, 9);
  PageBitmap b = a;
  EXPECT_TRUE(compare_pages(a, b).same());
  b.set_black(63, 7);
  // With dots packed most significant bit first (as the raster tests' row bytes show), the low bit
  // of byte 7 in row 7 is dot 63. Clearing it in a while b has it set leaves exactly one differing
  // dot.
  a.bits[a.stride * 7 + 7] &= 0xFE;  // make sure the two differ at (63, 7)
  const PageDifference d = compare_pages(a, b);
  EXPECT_EQ(d.differing, 1u);
  EXPECT_EQ(d.first_x, 63);
  EXPECT_EQ(d.first_y, 7);
}

}  // namespace
}  // namespace kl::reader
