// The page being built and the pages finished. A page bitmap is made when
// something is first drawn on it, at the paper size and resolution in effect
// then, in the physical orientation (as the sheet leaves the printer, short
// edge on top for portrait paper). Logical coordinates (the PCL cursor, which
// follows the orientation command) are mapped onto it here.
//
// Page budget: pages beyond the caller's byte budget are counted but not
// kept, so a stream of endless form feeds cannot exhaust memory.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "reader/page_bitmap.h"

namespace kl::reader {

struct PaperSize {
  double width_in = 8.5;  // physical, portrait
  double height_in = 11;
  const char* name = "letter";
};

// The PCL page-size code's paper, or nullptr for an unknown code.
const PaperSize* paper_for_pcl_code(long code);
// The PJL PAPER name's paper, or nullptr.
const PaperSize* paper_for_pjl_name(const std::string& name);

class PageCanvas {
 public:
  // `max_rows` > 0 caps the rows of every page bitmap (dots below are
  // clipped); without `keep_empty`, a page left white is kept as an empty
  // bitmap (width 0).
  PageCanvas(std::vector<PageBitmap>& out, std::size_t budget_bytes, bool render, int max_rows = 0,
             bool keep_empty = true)
      : out_(out), budget_(budget_bytes), render_(render), max_rows_(max_rows), keep_empty_(keep_empty) {}

  void set_resolution(int x_dpi, int y_dpi);
  // The resolution of the page in progress (a change applies to the next).
  int x_dpi() const { return have_page_ && current_.width > 0 ? current_.x_dpi : x_dpi_; }
  int y_dpi() const { return have_page_ && current_.width > 0 ? current_.y_dpi : y_dpi_; }
  void set_paper(const PaperSize& paper);
  const PaperSize& paper() const { return paper_; }
  // 0 portrait, 1 landscape, 2 reverse portrait, 3 reverse landscape.
  void set_orientation(int o) { orientation_ = ((o % 4) + 4) % 4; }
  int orientation() const { return orientation_; }
  // Pages whose height follows their content (HBP: the page length is the
  // printer's), with this width in pixels.
  void set_growable(int width_px) { growable_width_ = width_px; }
  // A page started before the next eject is at least this wide (inches):
  // block raster is placed in the printer's frame, which can be wider than
  // narrow paper.
  void set_min_width(double inches) { min_width_in_ = inches; }

  // Physical size of a page started now, in pixels.
  int page_width() const;
  int page_height() const;
  // Logical size (swapped in landscape).
  int logical_width() const { return orientation_ % 2 ? page_height() : page_width(); }
  int logical_height() const { return orientation_ % 2 ? page_width() : page_height(); }

  // Logical pixel (x, y) to physical pixel.
  void to_physical(long lx, long ly, long& px, long& py) const;

  // The current page's bitmap, made on first use; nullptr when rendering is
  // off or the budget is spent.
  PageBitmap* page();
  // Grows a growable page to `rows` rows, within the budget.
  bool grow_to(int rows);
  bool marked() const { return marked_; }
  void mark() { marked_ = true; }
  // Ends the page. An unmarked page is kept only when `even_blank`.
  void eject(bool even_blank);
  std::size_t pages_ejected() const { return ejected_; }
  std::size_t pages_dropped() const { return dropped_; }
  std::size_t dots_clipped() const { return clipped_; }
  void add_clipped(std::size_t n) { clipped_ += n; }

 private:
  std::vector<PageBitmap>& out_;
  std::size_t budget_;
  bool render_;
  int max_rows_;
  bool keep_empty_;
  std::size_t used_ = 0;
  int x_dpi_ = 300;
  int y_dpi_ = 300;
  PaperSize paper_{};
  int orientation_ = 0;
  double min_width_in_ = 0;
  int growable_width_ = 0;
  bool have_page_ = false;
  bool marked_ = false;
  PageBitmap current_;
  std::size_t ejected_ = 0;
  std::size_t dropped_ = 0;
  std::size_t clipped_ = 0;
};

}  // namespace kl::reader
