// PCL raster graphics: start and end, resolution, presentation, raster width,
// Y offset, the compression method, and the row transfers, decoded into the
// page at the right place.
//
// Row methods (placed at the cursor): 0 unencoded, 2 PackBits, 9 replacement
// delta row. Each row is drawn at the raster origin (the cursor when raster
// started with mode 1, the left edge with mode 0), one raster row below the
// previous, and moves the cursor down one raster row. With presentation 0
// rows follow the logical orientation; with presentation 3 (the default)
// they run across the physical page's width, in the direction of portrait
// for orientations 0 and 1 and turned by half a turn for the reverse
// orientations 2 and 3. The seed row is cleared at raster start and
// by a Y offset; methods 0 and 2 replace it, method 9 edits it.
//
// Block methods (1026 to 1028 and 1030; placed in the printer's frame, whose
// origin is taken as the page's top-left pixel; the cursor is not used).
// The frame is 8.5 inches wide: a page that uses these methods is made at
// least that wide, so that nothing placed in the frame is lost on narrow
// paper.
//  - 1030: each transfer holds a group: a 16-bit big-endian row count (the
//    high byte is the zero byte that leads every group), then that many rows
//    in the row-group coding (row_group.h). Rows are counted from frame row
//    0 at the method's announcement; the seed is cleared there and at every
//    group starting on a multiple of 128 rows (a key group). A group whose
//    rows end after exactly half its count (the paired 1200-dpi variant
//    counts each merged row twice) has each row drawn twice.
//  - 1028: each transfer ("\e*b#w" chains included) holds one row in the
//    row-group coding, drawn at the next frame row; white rows may also come
//    as HBP "@G" blocks of 0xFF bytes (white_block()).
//  - 1027 and 1026: each transfer is one word-coded block carrying its own
//    position (word_codes.h).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "reader/listing.h"
#include "reader/page_canvas.h"
#include "reader/pcl_tokenizer.h"

namespace kl::reader {

// The PCL cursor in PCL units (unit of measure, default 300 per inch), on the
// logical page.
struct PclCursor {
  double x = 0;
  double y = 0;
  int units = 300;
  bool x_known = true;  // false after text of unknown width
};

class RasterState {
 public:
  RasterState(PageCanvas& canvas, Listing& listing) : canvas_(canvas), listing_(listing) {}

  // Handles a \e*r, \e*b or \e*t parameter; false when it is none of them.
  bool handle(const PclToken& t, std::span<const std::uint8_t> in, PclCursor& cursor);
  // "@G" data met while method 1028 is active: rows in the row-group coding.
  void white_block(std::size_t offset, std::span<const std::uint8_t> data);
  bool block_rows_active() const { return method_ == 1028; }

  // Rows carry twice the dots across (a 1200 x 600 job).
  void set_double_width(bool on) { double_width_ = on; }
  void end_page();
  void reset();

 private:
  void start(long mode, PclCursor& cursor);
  void end(PclCursor& cursor);
  void transfer(const PclToken& t, std::span<const std::uint8_t> data, PclCursor& cursor);
  void row_transfer(const PclToken& t, std::span<const std::uint8_t> data, PclCursor& cursor);
  void group_transfer(const PclToken& t, std::span<const std::uint8_t> data);
  void single_row_transfer(const PclToken& t, std::span<const std::uint8_t> data);
  void word_block_transfer(const PclToken& t, std::span<const std::uint8_t> data);
  void draw_row_at_cursor(std::span<const std::uint8_t> row, PclCursor& cursor);
  void draw_frame_row(long frame_row, std::span<const std::uint8_t> row, int times = 1);
  void advance_rows(long rows, PclCursor& cursor);
  int raster_turn() const;
  int repeat_x() const;
  int repeat_y() const;
  void clear_seed();
  std::size_t seed_capacity() const;
  void report(std::size_t offset, const std::string& what);

  PageCanvas& canvas_;
  Listing& listing_;
  int resolution_ = 75;     // raster resolution
  long method_ = 0;
  int presentation_ = 3;
  long width_px_ = 0;       // \e*r#S, 0 = to the page edge
  bool active_ = false;
  bool double_width_ = false;
  double origin_x_ = 0;     // raster left margin, PCL units
  std::vector<std::uint8_t> seed_;
  std::size_t seed_extent_ = 0;  // bytes of the seed that may hold black
  long frame_row_ = 0;      // next frame row for methods 1028 and 1030
  long rows_drawn_ = 0;
};

}  // namespace kl::reader
