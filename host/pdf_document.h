// PDF documents through poppler: opening a file, its page count and page
// sizes, and one page at a time rendered into a page picture at a given
// resolution, eight-bit grey or 24-bit colour. Only the open document and
// the page being drawn are held, so memory stays flat however many pages
// the document has. Drawing a page onto a band (the page source) is left
// to the host's printing side.
#pragma once

#include <memory>
#include <string>

#include "host/page_picture.h"

namespace poppler {
class document;
}

class PdfDocument {
 public:
  PdfDocument();
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  // Opens the PDF file at `path`. False with a message naming the file and
  // giving poppler's own reason when it has one.
  [[nodiscard]] bool open(const std::string& path, std::string* error);

  int page_count() const;

  // The page's size in points (1/72 inch) as shown, its rotation applied;
  // false for a page that does not exist.
  bool page_size(int index, double* width_pt, double* height_pt) const;

  // Renders page `index` (0-based) at `dpi_x` x `dpi_y` into `out` as
  // BMF_8BPP grey (with the grey palette) or BMF_24BPP blue-green-red, on
  // white; the picture's resolution is set to the one asked for. False
  // with a message for a page that does not exist, a size beyond the
  // picture limit, or a page poppler cannot draw.
  [[nodiscard]] bool render_page(int index, LONG dpi_x, LONG dpi_y, ULONG format, PagePicture* out,
                                 std::string* error) const;
  // As render_page, in the format the page needs: 24-bit colour when a
  // small colour rendering of the page (36 dpi) shows any colour, else
  // eight-bit grey, so that a printer's halftoning sees what the page
  // holds.
  [[nodiscard]] bool render_page_as_drawn(int index, LONG dpi_x, LONG dpi_y, PagePicture* out,
                                          std::string* error) const;

 private:
  // `format` 0: as drawn.
  bool render(int index, LONG dpi_x, LONG dpi_y, ULONG format, PagePicture* out, std::string* error) const;

  std::string path_;
  std::unique_ptr<poppler::document> doc_;
};
