// Page creation, paper sizes and the logical-to-physical mapping.
#include "reader/page_canvas.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace kl::reader {

namespace {

// kMm is inches per millimetre, so 210 * kMm gives 210 mm as about 8.27 inches.
constexpr double kMm = 1 / 25.4;

struct PclPaper {
  long code;
  PaperSize paper;
};

// PCL page-size codes of the public PCL 5 page-size command, and 61, this
// printer family's A5 fed long edge first: the sheet passes through with
// its 210 mm edge across, so the printer's page is 210 mm wide, 148 long.
const PclPaper kPclPapers[] = {
    {61, {210 * kMm, 148 * kMm, "A5 long edge"}},
    {1, {7.25, 10.5, "executive"}},     {2, {8.5, 11, "letter"}},
    {3, {8.5, 14, "legal"}},            {6, {11, 17, "ledger"}},
    {25, {148 * kMm, 210 * kMm, "A5"}}, {26, {210 * kMm, 297 * kMm, "A4"}},
    {27, {297 * kMm, 420 * kMm, "A3"}}, {45, {182 * kMm, 257 * kMm, "JIS B5"}},
    {46, {257 * kMm, 364 * kMm, "JIS B4"}}, {71, {100 * kMm, 148 * kMm, "postcard"}},
    {72, {148 * kMm, 200 * kMm, "double postcard"}}, {80, {3.875, 7.5, "Monarch"}},
    {81, {4.125, 9.5, "COM10"}},        {90, {110 * kMm, 220 * kMm, "DL"}},
    {91, {162 * kMm, 229 * kMm, "C5"}}, {100, {176 * kMm, 250 * kMm, "B5"}},
};

struct PjlPaper {
  const char* name;
  long code;
};

// Each PJL name maps to a PCL code, so both lookups share the sizes of kPclPapers. Table names are
// upper case because only the searched name is upper-cased before comparing.
const PjlPaper kPjlPapers[] = {
    {"LETTER", 2}, {"LEGAL", 3}, {"EXECUTIVE", 1}, {"A4", 26}, {"A5", 25},
    {"A3", 27},    {"JISB5", 45}, {"B5", 100},     {"LEDGER", 6},
};

}  // namespace

const PaperSize* paper_for_pcl_code(long code) {
  for (const PclPaper& p : kPclPapers)
    if (p.code == code) return &p.paper;
  return nullptr;
}

const PaperSize* paper_for_pjl_name(const std::string& name) {
  for (const PjlPaper& p : kPjlPapers) {
    std::string n = p.name;
    if (n.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < n.size(); ++i)
      same = same && std::toupper(static_cast<unsigned char>(name[i])) == n[i];
    if (same) return paper_for_pcl_code(p.code);
  }
  return nullptr;
}

void PageCanvas::set_resolution(int x_dpi, int y_dpi) {
  // Each axis is checked on its own. A value outside 1..4800 is ignored and the previous value
  // kept.
  if (x_dpi >= 1 && x_dpi <= 4800) x_dpi_ = x_dpi;
  if (y_dpi >= 1 && y_dpi <= 4800) y_dpi_ = y_dpi;
}

void PageCanvas::set_paper(const PaperSize& paper) {
  // A paper with a side that is not positive, or not below 200 inches, is ignored. NaN fails these
  // comparisons too.
  if (paper.width_in > 0 && paper.height_in > 0 && paper.width_in < 200 && paper.height_in < 200)
    paper_ = paper;
}

int PageCanvas::page_width() const {
  // A growable width overrides both the paper and the minimum width. page_height then returns 0,
  // so the page starts with no rows and is lengthened through grow_to.
  if (growable_width_ > 0) return growable_width_;
  // Letter at 300 dpi gives lround(8.5 * 300) = 2550 pixels. A larger minimum width widens the
  // page beyond its paper.
  return static_cast<int>(std::lround(std::max(paper_.width_in, min_width_in_) * x_dpi_));
}

int PageCanvas::page_height() const {
  if (growable_width_ > 0) return 0;
  return static_cast<int>(std::lround(paper_.height_in * y_dpi_));
}

void PageCanvas::to_physical(long lx, long ly, long& px, long& py) const {
  // Once a page exists, its own size sets the frame, so later paper or resolution changes do not
  // move marks on it.
  const long w = have_page_ && current_.width > 0 ? current_.width : page_width();
  const long h = have_page_ ? current_.height : page_height();
  switch (orientation_) {
    // Landscape: with letter at 300 dpi (h = 3300), logical (0, 0) maps to physical (0, 3299), the
    // bottom-left of the sheet.
    case 1: px = ly; py = h - 1 - lx; break;
    case 2: px = w - 1 - lx; py = h - 1 - ly; break;
    case 3: px = w - 1 - ly; py = lx; break;
    default: px = lx; py = ly; break;
  }
}

PageBitmap* PageCanvas::page() {
  if (!render_) return nullptr;
  if (!have_page_) {
    int rows = page_height() > 0 ? page_height() : 0;
    if (max_rows_ > 0 && rows > max_rows_) rows = max_rows_;
    // The budget check uses the same byte count that blank allocates. used_ counts only kept
    // pages, so this page's bytes are added only when eject keeps it.
    const std::size_t bytes = (static_cast<std::size_t>(page_width()) + 7) / 8 * static_cast<std::size_t>(rows);
    if (used_ + bytes > budget_) return nullptr;
    // If blank refuses the size, have_page_ still becomes true. The page then stays unusable
    // (nullptr) until the next eject instead of being retried on every call.
    current_ = PageBitmap::blank(page_width(), rows, x_dpi_, y_dpi_);
    have_page_ = true;
  }
  if (current_.width == 0) return nullptr;
  return &current_;
}

bool PageCanvas::grow_to(int rows) {
  PageBitmap* p = page();
  if (p == nullptr) return false;
  // A request past the row cap is cut to the cap and then reports success, so dots below the cap
  // are clipped rather than failing the page.
  if (max_rows_ > 0 && rows > max_rows_) rows = max_rows_;
  if (rows <= p->height) return true;
  // The budget check uses the page's whole size after growth, not just the added rows.
  const std::size_t bytes = p->stride * static_cast<std::size_t>(rows);
  if (used_ + bytes > budget_) return false;
  return p->ensure_height(rows);
}

namespace {

bool all_white(const PageBitmap& page) {
  return std::all_of(page.bits.begin(), page.bits.end(), [](std::uint8_t b) { return b == 0; });
}

}  // namespace

void PageCanvas::eject(bool even_blank) {
  // An unmarked page ejected without even_blank is discarded and not counted as ejected.
  if (!marked_ && !even_blank) {
    have_page_ = false;
    current_ = PageBitmap{};
    return;
  }
  ++ejected_;
  // Without keep_empty, a page never marked or left all white is stored as a width-0 placeholder.
  // It costs no budget and keeps later pages at their index.
  if (render_ && !keep_empty_ && (!marked_ || all_white(current_))) {
    out_.push_back(PageBitmap{});
  } else if (render_) {
    // A forced eject of a page never drawn on creates its bitmap now, so a blank page of the
    // current size is kept.
    if (!have_page_) page();
    const std::size_t bytes = current_.bits.size();
    if (current_.width > 0 && used_ + bytes <= budget_) {
      used_ += bytes;
      out_.push_back(std::move(current_));
    } else {
      // A page refused by blank or past the budget is counted as ejected and also as dropped.
      ++dropped_;
    }
  }
  current_ = PageBitmap{};
  have_page_ = false;
  marked_ = false;
  // The minimum width applies only to the page it was set for.
  min_width_in_ = 0;
}

}  // namespace kl::reader
