// Test page drawing, PBM output and the reader-side expected pages.
#include "test_pages.h"

#include <algorithm>
#include <fstream>

namespace {

// A 5 x 7 glyph-like blob per character code: a few strokes chosen by
// the code's bits, so neighbouring blobs differ.
void draw_glyph(MonoImage& img, LONG x, LONG y, int code, int scale) {
  for (int gy = 0; gy < 7; ++gy)
    for (int gx = 0; gx < 5; ++gx) {
      const bool on = gy == 0 || gx == (code % 5) || ((code >> (gy % 4)) & 1 && gx + gy > 3) || (gx == 4 - gy % 5);
      if (on) img.fill(x + gx * scale, y + gy * scale, x + (gx + 1) * scale, y + (gy + 1) * scale);
    }
}

}  // namespace

MonoImage make_test_page(LONG w, LONG h) {
  MonoImage img;
  if (!img.reset(w, h)) return img;
  // Frame on the printable area's edges, two pixels wide on top and left.
  img.fill(0, 0, w, 2);
  img.fill(0, h - 1, w, h);
  img.fill(0, 0, 2, h);
  img.fill(w - 1, 0, w, h);
  const LONG unit = std::max<LONG>(1, w / 600);  // grows with the resolution
  // A line of text-like blobs.
  for (int i = 0; i < 40; ++i) draw_glyph(img, 37 + i * 7 * unit, 29, i * 7 + 3, unit);
  // Vertical lines at odd x offsets, one pixel wide, of several lengths.
  for (int i = 0; i < 24; ++i) img.fill(101 + i * 13, 120 * unit, 102 + i * 13, 120 * unit + 40 + i * 9);
  // A checkerboard of 1-pixel squares and one of 3-pixel squares.
  for (LONG y = 0; y < 64; ++y)
    for (LONG x = 0; x < 96; ++x) {
      if ((x + y) % 2 == 0) img.set_black(w / 2 + 3 + x, h / 3 + y);
      if ((x / 3 + y / 3) % 2 == 0) img.set_black(w / 2 + 3 + x, h / 3 + 80 + y);
    }
  // Solid blocks, one against the right edge and one on the bottom edge.
  img.fill(w / 5 + 1, h / 2, w / 5 + 1 + 150, h / 2 + 90);
  img.fill(w - 70, h / 2 + 33, w, h / 2 + 53);
  img.fill(w / 3 + 5, h - 25, w / 3 + 300, h);
  // A long diagonal, whose rows all differ from their predecessor.
  for (LONG i = 0; i < std::min(w, h) / 2; ++i) img.set_black(w / 4 + i, h / 4 + i);
  return img;
}

bool write_pbm(const MonoImage& image, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << "P4\n" << image.width << ' ' << image.height << '\n';
  const std::size_t row = static_cast<std::size_t>(image.width + 7) / 8;
  std::vector<char> bytes(row);
  for (LONG y = 0; y < image.height; ++y) {
    const BYTE* src = image.bits.data() + static_cast<std::size_t>(y) * image.stride;
    for (std::size_t i = 0; i < row; ++i) bytes[i] = static_cast<char>(~src[i]);  // PBM: set bit black
    if (image.width % 8) bytes[row - 1] = static_cast<char>(bytes[row - 1] & (0xFF00 >> (image.width % 8)));
    out.write(bytes.data(), static_cast<std::streamsize>(row));
  }
  return static_cast<bool>(out);
}

kl::reader::PageBitmap to_page_bitmap(const MonoImage& image, int dpi, int quarter_turns, bool mirrored) {
  kl::reader::PageBitmap page = kl::reader::PageBitmap::blank(image.width, image.height, dpi, dpi);
  for (LONG y = 0; y < image.height; ++y)
    for (LONG x = 0; x < image.width; ++x)
      if (image.black(x, y)) page.set_black(static_cast<int>(mirrored ? image.width - 1 - x : x), static_cast<int>(y));
  return quarter_turns % 4 == 0 ? page : kl::reader::rotate_page(page, quarter_turns);
}

kl::reader::PageBitmap merge_row_pairs(const kl::reader::PageBitmap& page, int first_columns) {
  kl::reader::PageBitmap out = kl::reader::PageBitmap::blank(page.width, page.height / 2, page.x_dpi, page.y_dpi / 2);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      if (page.black(x, 2 * y + ((x & 1) != (first_columns & 1)))) out.set_black(x, y);
  return out;
}

kl::reader::PageBitmap merge_strip_pairs(const kl::reader::PageBitmap& sheet, int rows_above, bool from_left) {
  const int rows = sheet.height + rows_above;
  // The merged rows wholly above the sheet are not sent.
  const int skipped = rows_above / 2;
  kl::reader::PageBitmap out =
      kl::reader::PageBitmap::blank(sheet.width, (rows + 1) / 2 - skipped, sheet.x_dpi, sheet.y_dpi / 2);
  // Strip row r is sheet row r - rows_above.
  auto black = [&](int x, int r) {
    r -= rows_above;
    return r >= 0 && r < sheet.height && sheet.black(x, r);
  };
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      int from = 2 * (y + skipped) + (x & 1);
      const int byte_top = from / 8 * 8;
      const int in_byte = from % 8;
      if (from_left) {
        // The byte's most significant bit is its top row; even columns
        // take the second-row selection.
        if (!(x & 1) && (in_byte == 4 || in_byte == 6) && black(x, byte_top) && black(x, byte_top + 2)) ++from;
      } else if ((x & 1) && (in_byte == 1 || in_byte == 3) && black(x, byte_top + 7) && black(x, byte_top + 5)) {
        --from;
      }
      if (black(x, from)) out.set_black(x, y);
    }
  return out;
}

kl::reader::PageBitmap double_rows(const kl::reader::PageBitmap& page) {
  kl::reader::PageBitmap out = kl::reader::PageBitmap::blank(page.width, page.height * 2, page.x_dpi, page.y_dpi * 2);
  for (int y = 0; y < out.height; ++y)
    std::copy_n(page.bits.begin() + static_cast<std::ptrdiff_t>(page.stride * static_cast<std::size_t>(y / 2)), page.stride,
                out.bits.begin() + static_cast<std::ptrdiff_t>(out.stride * static_cast<std::size_t>(y)));
  return out;
}

bool TestPageSource::draw_page(int, HDC dc, const PageInfo& page, std::string* error) {
  if (image_.width != page.width || image_.height != page.height) {
    image_ = make_test_page(page.width, page.height);
    if (image_.width == 0) {
      *error = "cannot make a test page of " + std::to_string(page.width) + " x " +
               std::to_string(page.height);
      return false;
    }
    if (!pbm_path_.empty() && !write_pbm(image_, pbm_path_)) {
      *error = "cannot write " + pbm_path_;
      return false;
    }
  }
  return place_image(image_, POINTL{0, 0}, dc, error);
}
