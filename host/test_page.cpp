// Composition of the test page. Lengths are given in millimetres and
// turned into pixels at the page's resolution in each direction.
#include "host/test_page.h"

#include <algorithm>
#include <cmath>

#include "host/text_raster.h"

namespace {

// Converts millimetres to device pixels separately for each axis, and falls back to 300 dpi when
// the page reports none. At 600 dpi, 20 mm is 20 × 600 / 25.4 ≈ 472.4, rounded to 472.
class Layout {
 public:
  explicit Layout(const PageInfo& p) : dx_(p.dpi_x > 0 ? p.dpi_x : 300), dy_(p.dpi_y > 0 ? p.dpi_y : 300) {}
  LONG x(double mm) const { return static_cast<LONG>(std::lround(mm * dx_ / 25.4)); }
  LONG y(double mm) const { return static_cast<LONG>(std::lround(mm * dy_ / 25.4)); }
  LONG dpi_x() const { return dx_; }
  LONG dpi_y() const { return dy_; }

 private:
  LONG dx_, dy_;
};

// 8 x 8 ordered dither thresholds (0..63).
constexpr int kBayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};

// Four bars t pixels thick along the image edges, so the frame lies on the border of the page the
// driver reported.
void frame(MonoImage* img, LONG t) {
  img->fill(0, 0, img->width, t);
  img->fill(0, img->height - t, img->width, img->height);
  img->fill(0, 0, t, img->height);
  img->fill(img->width - t, 0, img->width, img->height);
}

void rulers(MonoImage* img, const Layout& L, TextRaster* text, LONG t) {
  // Millimetres along the top edge.
  for (int mm = 0; L.x(mm) < img->width; ++mm) {
    // Every millimetre gets a tick: 4 mm long at whole centimetres, 2.5 mm at half centimetres and
    // 1.5 mm otherwise. The loop ends at the first tick that falls off the image.
    const double len = mm % 10 == 0 ? 4.0 : mm % 5 == 0 ? 2.5 : 1.5;
    img->fill(L.x(mm), 0, L.x(mm) + t, L.y(len));
    // Whole centimetres are labelled with their count, except 0 at the corner.
    if (mm % 10 == 0 && mm > 0)
      text->draw(img, L.x(mm) + t + L.x(0.5), L.y(6.5), std::to_string(mm / 10), 7, L.dpi_x(), L.dpi_y());
  }
  // Inches along the left edge, in tenths.
  for (int tenth = 0;; ++tenth) {
    // Tenths of an inch are placed straight from the vertical dpi, not through millimetres, so at
    // 300 dpi each tenth is 30 pixels.
    const LONG y = static_cast<LONG>(std::lround(tenth * L.dpi_y() / 10.0));
    if (y >= img->height) break;
    const double len = tenth % 10 == 0 ? 4.0 : tenth % 5 == 0 ? 2.5 : 1.5;
    img->fill(0, y, L.x(len), y + t);
    if (tenth % 10 == 0 && tenth > 0)
      text->draw(img, L.x(5), y + L.y(1.2), std::to_string(tenth / 10) + "\"", 7, L.dpi_x(), L.dpi_y());
  }
  text->draw(img, L.x(12), L.y(6.5), "cm", 7, L.dpi_x(), L.dpi_y());
}

// Black on every other row (horizontal) or every other column (vertical), counted from the patch's
// corner, giving one-pixel lines with one-pixel gaps.
void fine_lines(MonoImage* img, LONG x0, LONG y0, LONG w, LONG h, bool vertical) {
  for (LONG y = y0; y < y0 + h; ++y)
    for (LONG x = x0; x < x0 + w; ++x)
      if (((vertical ? x - x0 : y - y0) & 1) == 0) img->set_black(x, y);
}

// Square cells of `cell` pixels alternate black and white, and the cell at the patch's corner is
// black.
void checkerboard(MonoImage* img, LONG x0, LONG y0, LONG w, LONG h, LONG cell) {
  for (LONG y = y0; y < y0 + h; ++y)
    for (LONG x = x0; x < x0 + w; ++x)
      if ((((x - x0) / cell) + ((y - y0) / cell)) % 2 == 0) img->set_black(x, y);
}

// level is percent × 64 / 100 in whole steps, e.g. 25 % gives 16 and 90 % gives 57. A pixel is
// black when its threshold at (y & 7, x & 7) is below level, so the matrix repeats every 8 pixels
// in page coordinates.
void grey_patch(MonoImage* img, LONG x0, LONG y0, LONG w, LONG h, int percent) {
  const int level = percent * 64 / 100;
  for (LONG y = y0; y < y0 + h; ++y)
    for (LONG x = x0; x < x0 + w; ++x)
      if (kBayer[y & 7][x & 7] < level) img->set_black(x, y);
}

}  // namespace

bool compose_test_page(const PageInfo& page, const std::vector<std::string>& lines, const std::string& font_path,
                       MonoImage* out, std::string* warning) {
  // The only way composition fails; a missing font just leaves the text out.
  if (!out->reset(page.width, page.height)) return false;
  const Layout L(page);
  TextRaster text;
  std::string why;
  if (!text.open(font_path, &why)) *warning = why + "; the test page is printed without its text";
  // The weight follows the horizontal dpi: 600 dpi gives 4 pixels, and below 300 dpi it stays at 1
  // pixel.
  const LONG t = std::max<LONG>(1, L.dpi_x() / 150);  // line weight: about 0.17 mm

  frame(out, t);
  rulers(out, L, &text, t);

  // Text block.
  LONG y = L.y(20);
  // y is the baseline of each text line. The first supplied line sits 10 mm below the title, and
  // each following one 5 mm below the one before.
  text.draw(out, L.x(15), y, "Test page", 20, L.dpi_x(), L.dpi_y());
  y += L.y(5);
  for (const std::string& line : lines) {
    y += L.y(5);
    text.draw(out, L.x(15), y, line, 10, L.dpi_x(), L.dpi_y());
  }

  // Pattern row: fine lines and checkerboards, 20 mm squares.
  y += L.y(10);
  const LONG cell = L.x(20), gap = L.x(6), row_h = L.y(20);
  LONG x = L.x(15);
  struct Pattern {
    const char* label;
    int kind;  // 0 horizontal lines, 1 vertical lines, else checkerboard of that many pixels
  };
  // Kinds 2, 3 and 4 become checkerboards with 1, 2 and 8 pixel cells. Each pattern is 20 mm wide
  // with a 6 mm gap to the next.
  const Pattern patterns[] = {{"lines", 0}, {"lines", 1}, {"1 px", 2}, {"2 px", 3}, {"8 px", 4}};
  for (const Pattern& p : patterns) {
    if (p.kind == 0 || p.kind == 1) fine_lines(out, x, y, cell, row_h, p.kind == 1);
    else checkerboard(out, x, y, cell, row_h, p.kind == 2 ? 1 : p.kind == 3 ? 2 : 8);
    // Labels go 4 mm below the bottom of each patch.
    text.draw(out, x, y + row_h + L.y(4), p.label, 7, L.dpi_x(), L.dpi_y());
    x += cell + gap;
  }

  // Grey dither patches.
  y += row_h + L.y(10);
  x = L.x(15);
  for (int percent : {10, 25, 50, 75, 90}) {
    grey_patch(out, x, y, cell, row_h, percent);
    text.draw(out, x, y + row_h + L.y(4), std::to_string(percent) + " %", 7, L.dpi_x(), L.dpi_y());
    x += cell + gap;
  }

  // A large solid block.
  y += row_h + L.y(10);
  // A 60 mm by 40 mm block starting at the 15 mm left margin; its label sits 5 mm to the right of
  // it, halfway down.
  out->fill(L.x(15), y, L.x(15) + L.x(60), y + L.y(40));
  text.draw(out, L.x(80), y + L.y(20), "solid", 7, L.dpi_x(), L.dpi_y());
  return true;
}

TestPageSource::TestPageSource(std::vector<std::string> lines, std::string font_path)
    : lines_(std::move(lines)), font_(std::move(font_path)) {}

bool TestPageSource::draw_page(int index, HDC dc, const PageInfo& page, std::string* error) {
  if (index != 0) {
    *error = "the test page has one page";
    return false;
  }
  const PageInfo& p = page;
  const PageInfo& c = composed_for_;
  // Recomposes when nothing is cached yet or when the page's size or resolution differs from the
  // one last composed; otherwise the cached image is placed again.
  if (image_.bits.empty() || p.width != c.width || p.height != c.height || p.dpi_x != c.dpi_x || p.dpi_y != c.dpi_y) {
    // Cleared so the warning reflects only the latest composition.
    warning_.clear();
    if (!compose_test_page(p, lines_, font_, &image_, &warning_)) {
      *error = "the page the driver reports (" + std::to_string(p.width) + " x " + std::to_string(p.height) +
               " pixels) cannot hold a test page";
      return false;
    }
    // Recorded only after success, so a failed composition is tried again on the next call.
    composed_for_ = p;
  }
  return place_image(image_, POINTL{0, 0}, dc, error);
}
