// HBP, the host-based raster language of this printer family: binary
// records of "@", a letter and a fixed or counted payload.
//
//   @L b     resolution: 5 = 300 dpi, 10 = 150 dpi, 0 = 600 dpi (or the
//            resolution the caller names for 0: 1200-dpi pages use it too)
//   @E b     toner save: 0 off, else level + 1
//   @J 0 b   media
//   @M b     error print: 0x81 on, 0x01 off
//   @G n24   n bytes (24-bit big-endian) of rows in the row-group coding
//            (row_group.h): 0xFF a white row, else a count byte and method-9
//            commands against the seed row
//   @R b     b = 1: the next row is the page's first row again (reading: the
//            block before it is padding the printer discards); any other b
//            is a page region (the paper size code of a landscape page)
//   @S b     paper source code (from the model's InputSlot and ManualFeed
//            options)
//   @P b     paper size code (from the model's PageSize options)
//   @F       end of page
//   @T b     sleep time (minutes), sent before the end of the job
//   @X       end of job
//
// Page geometry: the printable line is 8.5 inches (2550 dots at 300 dpi,
// 1275 at 150, 5100 at 600, 10200 at 1200); rows carry their placement
// within it as leading bytes; the page is as long as the rows sent. White
// rows may also come as "\e*b1W" and "\e*b1w ... 1W" chains of one-byte
// rows, handled by rows().
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "reader/listing.h"
#include "reader/page_canvas.h"

namespace kl::reader {

class HbpReader {
 public:
  HbpReader(PageCanvas& canvas, Listing& listing, int dpi_for_zero)
      : canvas_(canvas), listing_(listing), dpi_for_zero_(dpi_for_zero) {}

  enum class Result { Ok, EndOfJob, Bad };
  // Reads the record at in[pos] (an '@'); `next` is where reading goes on.
  // Bad: malformed or truncated (reported); `next` is where to resync from.
  Result record(std::span<const std::uint8_t> in, std::size_t pos, std::size_t& next);
  // Rows in the row-group coding (the data of "@G" or of a "\e*b#W").
  void rows(std::size_t offset, std::span<const std::uint8_t> data);
  void start_job();
  int resolution() const { return dpi_; }

 private:
  void start_page();
  void end_page();

  PageCanvas& canvas_;
  Listing& listing_;
  int dpi_for_zero_;
  int dpi_ = 600;
  bool page_open_ = false;
  long row_ = 0;
  std::vector<std::uint8_t> seed_;
  std::size_t seed_extent_ = 0;
};

int hbp_line_width(int dpi);

}  // namespace kl::reader
