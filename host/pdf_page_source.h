// A PDF document as pages: each page rendered by poppler when it is drawn,
// at the resolution that fits it to the printable area, eight-bit grey or,
// for a page drawn with colour, 24-bit colour (aspect kept, centred). On
// a device of grey bands the picture goes over pixel for pixel and the
// driver's grey rendering halftones it; on a one-bit device it is handed
// to GDI with StretchDIBits in HALFTONE mode. One page's picture is held
// at a time.
#pragma once

#include <string>

#include "host/page_source.h"
#include "host/pdf_document.h"

class PdfPageSource : public PageSource {
 public:
  [[nodiscard]] bool open(const std::string& path, std::string* error) { return doc_.open(path, error); }
  int page_count() const override { return doc_.page_count(); }
  bool draw_page(int index, HDC dc, const PageInfo& page, std::string* error) override;

 private:
  PdfDocument doc_;
};

// Where a page of `width_pt` x `height_pt` points lands (aspect kept,
// centred), and the resolution that renders it at that size.
RECT fit_pdf_page(double width_pt, double height_pt, const PageInfo& page, LONG* dpi_x, LONG* dpi_y);
