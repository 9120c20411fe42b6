// Test pages made in code for the round trips: small but varied content
// (glyph-like blobs, lines at odd x offsets, a checkerboard, solid blocks
// and a frame on the printable area's edges), drawn at whatever size the
// driver reports for the printable area.
#pragma once

#include <string>

#include "host/mono_image.h"
#include "host/page_source.h"
#include "reader/page_bitmap.h"

// The test page for a printable area of w x h pixels.
MonoImage make_test_page(LONG w, LONG h);

// Writes `image` as a binary PBM; false when the file cannot be written.
bool write_pbm(const MonoImage& image, const std::string& path);

// The image as a reader page bitmap (set bit black), mirrored left to right
// when asked, then turned by quarter_turns x 90 degrees clockwise.
kl::reader::PageBitmap to_page_bitmap(const MonoImage& image, int dpi, int quarter_turns, bool mirrored = false);

// A 1200 x 1200 page as a 1200 x 600 printer marks it: each pair of rows
// becomes one, the even columns from the first row, the odd ones from the
// second.
kl::reader::PageBitmap merge_row_pairs(const kl::reader::PageBitmap& page);

// Each row twice: a 1200 x 600 page as a 1200 x 1200 one.
kl::reader::PageBitmap double_rows(const kl::reader::PageBitmap& page);

// A page source that draws the test page at the printable size the driver
// reports and keeps what it drew, written once as PBM to `pbm_path`.
class TestPageSource : public PageSource {
 public:
  explicit TestPageSource(std::string pbm_path) : pbm_path_(std::move(pbm_path)) {}
  int page_count() const override { return 1; }
  bool draw_page(int index, const BandTarget& band, std::string* error) override;
  const MonoImage& image() const { return image_; }

 private:
  std::string pbm_path_;
  MonoImage image_;
};
