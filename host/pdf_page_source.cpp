// The PDF source.
#include "host/pdf_page_source.h"

#include <algorithm>
#include <cmath>

RECT fit_pdf_page(double width_pt, double height_pt, const PageInfo& page, LONG* dpi_x, LONG* dpi_y) {
  const double pw = std::max(width_pt, 1.0) * page.dpi_x / 72.0, ph = std::max(height_pt, 1.0) * page.dpi_y / 72.0;
  const double scale = std::min(page.width / pw, page.height / ph);
  *dpi_x = std::max<LONG>(1, static_cast<LONG>(std::lround(page.dpi_x * scale)));
  *dpi_y = std::max<LONG>(1, static_cast<LONG>(std::lround(page.dpi_y * scale)));
  const LONG w = static_cast<LONG>(std::lround(pw * scale)), h = static_cast<LONG>(std::lround(ph * scale));
  const LONG left = (page.width - w) / 2, top = (page.height - h) / 2;
  return RECT{left, top, left + w, top + h};
}

bool PdfPageSource::draw_page(int index, HDC dc, const PageInfo& page, std::string* error) {
  double w = 0, h = 0;
  if (!doc_.page_size(index, &w, &h)) {
    *error = "the PDF has no page " + std::to_string(index + 1);
    return false;
  }
  LONG dpi_x = 0, dpi_y = 0;
  const RECT at = fit_pdf_page(w, h, page, &dpi_x, &dpi_y);
  PagePicture picture;
  if (!doc_.render_page_as_drawn(index, dpi_x, dpi_y, &picture, error)) return false;
  // A device printing grey bands halftones them itself: the page goes
  // over pixel for pixel from the fitted rectangle's corner (the rendered
  // size may pass the rectangle by a pixel, cropped by the page).
  if (GetDeviceCaps(dc, BITSPIXEL) >= 8) {
    const RECTL own{at.left, at.top, at.left + picture.width, at.top + picture.height};
    return place_picture(view_of(picture), own, dc, error);
  }
  SetStretchBltMode(dc, STRETCH_HALFTONE);
  // Rendering rounds the size: the picture is stretched onto the fitted
  // rectangle, so it never spills past it.
  const RECTL on_page{at.left, at.top, at.right, at.bottom};
  return place_picture(view_of(picture), on_page, dc, error, true);
}
