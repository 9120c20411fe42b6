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

// A 1200 x 1200 sheet as a 1200 x 600 printer marks it: each pair of rows
// becomes one, each column taking its dot from one row of the pair. The
// columns of parity `first_columns` take the first row, the others the
// second: the even ones as the driver merges a band, the odd ones on a
// turned page of even width (the band is merged before it is mirrored, and
// the mirror maps even columns of the page to odd ones of the sheet). An
// odd last row is dropped.
kl::reader::PageBitmap merge_row_pairs(const kl::reader::PageBitmap& page, int first_columns = 0);

// A sheet as the paired transposition of a strip reduces it. The strip is
// reduced a byte at a time: a byte of a band row is 8 rows of the sheet,
// counted from the strip's end, which lies `rows_above` rows above the
// sheet's top. A landscape strip is read from its right end (the page's
// right edge), the byte's most significant bit the lowest of its rows; even
// columns take the first row of a pair, odd ones the second, except that an
// odd column whose byte has its rows 7 and 5 black takes the byte's first
// two merged rows from its rows 0 and 2 instead of 1 and 3. A strip read
// `from_left` (A5 fed long edge first: a portrait page's left edge leads,
// each column read from the bottom up) has the byte's most significant bit
// as its top row, and even columns take the second-row selection: the
// first row of a pair, except that an even column whose byte has its rows 0
// and 2 black takes the byte's last two merged rows from its rows 5 and 7
// instead of 4 and 6. The merged rows wholly above the sheet are left out
// (a pair across the sheet's top is kept, its upper row white), rows below
// it read white, and a last row without its pair is kept.
kl::reader::PageBitmap merge_strip_pairs(const kl::reader::PageBitmap& sheet, int rows_above, bool from_left = false);

// Each row twice: a 1200 x 600 page as a 1200 x 1200 one.
kl::reader::PageBitmap double_rows(const kl::reader::PageBitmap& page);

// A page source that draws the test page at the printable size the driver
// reports and keeps what it drew, written once as PBM to `pbm_path`.
class TestPageSource : public PageSource {
 public:
  explicit TestPageSource(std::string pbm_path) : pbm_path_(std::move(pbm_path)) {}
  int page_count() const override { return 1; }
  bool draw_page(int index, HDC dc, const PageInfo& page, std::string* error) override;
  const MonoImage& image() const { return image_; }

 private:
  std::string pbm_path_;
  MonoImage image_;
};
