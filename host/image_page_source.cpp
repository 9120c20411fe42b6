// ImagePageSource: decoded pictures, one per page, and where each lands.
#include "host/image_page_source.h"

#include <algorithm>
#include <cmath>


namespace {

// Longest side a placed picture may take, in page pixels: far beyond any
// sheet, and small enough for the engine's arithmetic.
constexpr double kMaxSide = 1 << 20;

// Pixels of the page per pixel of the picture along one axis.
double scale_of(LONG job_dpi, LONG own_dpi) {
  return job_dpi > 0 && own_dpi > 0 ? static_cast<double>(job_dpi) / own_dpi : 1.0;
}

LONG side(double length) { return static_cast<LONG>(std::clamp(std::round(length), 1.0, kMaxSide)); }

}  // namespace

RECTL picture_rect(const PagePicture& p, const PageInfo& page, bool fit) {
  const double w = p.width * scale_of(page.dpi_x, p.dpi_x);
  const double h = p.height * scale_of(page.dpi_y, p.dpi_y);
  if (!fit || page.width <= 0 || page.height <= 0) return RECTL{0, 0, side(w), side(h)};
  const double k = std::min(page.width / w, page.height / h);
  const LONG cw = std::min(side(w * k), page.width), ch = std::min(side(h * k), page.height);
  const LONG left = (page.width - cw) / 2, top = (page.height - ch) / 2;
  return RECTL{left, top, left + cw, top + ch};
}

bool ImagePageSource::add_file(const std::string& path, std::string* error) {
  std::vector<ImagePlace> places;
  if (!index_image_file(path, &places, error)) return false;
  pages_.insert(pages_.end(), places.begin(), places.end());
  return true;
}

bool ImagePageSource::draw_page(int index, HDC dc, const PageInfo& page, std::string* error) {
  if (index < 0 || index >= page_count()) {
    *error = "no page " + std::to_string(index + 1);
    return false;
  }
  const auto& entry = pages_[static_cast<std::size_t>(index)];
  if (const auto* held = std::get_if<PagePicture>(&entry))
    return place_picture(view_of(*held), picture_rect(*held, page, fit_), dc, error);
  // Decoded for this page only, and freed once GDI has taken it.
  PagePicture picture;
  if (!load_image_page(std::get<ImagePlace>(entry), &picture, error)) return false;
  return place_picture(view_of(picture), picture_rect(picture, page, fit_), dc, error);
}
