// PCL raster graphics state and row placement.
#include "reader/raster_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "reader/delta_row.h"
#include "reader/packbits.h"
#include "reader/row_group.h"
#include "reader/word_codes.h"

namespace kl::reader {

namespace {

// set_min_width widens a page to this when method 1026, 1027, 1028 or 1030 is announced.
constexpr double kFrameWidthIn = 8.5;  // the block methods' frame
constexpr std::size_t kMaxSeed = 8192;  // bytes: 65536 dots, wider than any sheet here

const char* method_name(long m) {
  switch (m) {
    case 0: return "unencoded";
    case 1: return "run-length";
    case 2: return "PackBits";
    case 3: return "delta row";
    case 9: return "replacement delta row";
    case 1026: return "word blocks (600)";
    case 1027: return "word blocks";
    case 1028: return "row chains";
    case 1030: return "row groups";
    default: return "unknown";
  }
}

}  // namespace

void RasterState::report(std::size_t offset, const std::string& what) { listing_.error(offset, what); }

int RasterState::repeat_x() const {
  // Canvas dots per raster dot across. A 600-dpi canvas with raster resolution 300 gives 2, or 1
  // with double width (300 x 2 = 600). A raster finer than the canvas gives 0, which is raised to
  // 1.
  const int dots = resolution_ * (double_width_ ? 2 : 1);
  const int r = dots > 0 ? canvas_.x_dpi() / dots : 1;
  return r >= 1 ? r : 1;
}

int RasterState::repeat_y() const {
  const int r = resolution_ > 0 ? canvas_.y_dpi() / resolution_ : 1;
  return r >= 1 ? r : 1;
}

std::size_t RasterState::seed_capacity() const {
  // The longer side is used so a row fits whichever way it runs. With side 5100 and repeat 2,
  // (2550 + 7) / 8 + 1 = 320 bytes; a raster width of 2400 lowers that to 300, and kMaxSeed caps
  // it.
  const long side = std::max(canvas_.page_width(), canvas_.page_height());
  std::size_t bytes = static_cast<std::size_t>(side / repeat_x() + 7) / 8 + 1;
  if (width_px_ > 0) bytes = std::min(bytes, static_cast<std::size_t>(width_px_ + 7) / 8);
  return std::min(bytes, kMaxSeed);
}

void RasterState::clear_seed() {
  seed_.assign(seed_capacity(), 0);
  seed_extent_ = 0;
}

void RasterState::reset() {
  // Back to 75 dpi, method 0, presentation 3 and no raster width. Double width, the raster origin
  // and the rows-drawn count are left as they are.
  resolution_ = 75;
  method_ = 0;
  presentation_ = 3;
  width_px_ = 0;
  active_ = false;
  frame_row_ = 0;
  seed_.clear();
  seed_extent_ = 0;
}

void RasterState::end_page() {
  active_ = false;
  frame_row_ = 0;
  seed_.clear();
  seed_extent_ = 0;
}

bool RasterState::handle(const PclToken& t, std::span<const std::uint8_t> in, PclCursor& cursor) {
  if (t.param != '*') return false;
  const bool list = listing_.wanted();
  const std::string cmd = list ? describe_parameter(t) : std::string();
  if (t.group == 't' && t.letter == 'R') {
    // Other values are reported and leave the resolution unchanged, yet the parameter still counts
    // as handled.
    if (t.number == 75 || t.number == 100 || t.number == 150 || t.number == 200 || t.number == 300 ||
        t.number == 600 || t.number == 1200) {
      resolution_ = static_cast<int>(t.number);
      if (list) listing_.line(t.offset, cmd + "  raster resolution " + std::to_string(t.number));
    } else {
      report(t.offset, "raster resolution " + std::to_string(t.number) + " is not one a printer takes");
    }
    return true;
  }
  if (t.group == 'r') {
    switch (t.letter) {
      case 'A':
        if (list) listing_.line(t.offset, cmd + "  start raster graphics" +
                                              (t.number == 1 ? " at the cursor" : " at the left edge"));
        start(t.number, cursor);
        return true;
      case 'B':
      case 'C':
        if (list) listing_.line(t.offset, cmd + "  end raster graphics");
        end(cursor);
        return true;
      case 'F':
        presentation_ = t.number == 0 ? 0 : 3;
        if (list) listing_.line(t.offset, cmd + "  raster presentation " + std::to_string(presentation_));
        return true;
      case 'S':
        // Negative widths become 0, which seed_capacity reads as no width limit.
        width_px_ = t.number > 0 ? t.number : 0;
        if (list) listing_.line(t.offset, cmd + "  raster width " + std::to_string(width_px_));
        return true;
      case 'T':
        if (list) listing_.line(t.offset, cmd + "  raster height " + std::to_string(t.number));
        return true;
      default:
        return false;
    }
  }
  if (t.group == 'b') {
    switch (t.letter) {
      case 'M':
        method_ = t.number;
        if (list) listing_.line(t.offset, cmd + "  compression method " + std::to_string(t.number) +
                                              " (" + method_name(t.number) + ")");
        if (method_ >= 1026 && method_ <= 1030 && method_ != 1029) canvas_.set_min_width(kFrameWidthIn);
        // Every announcement of 1028 or 1030, a repeated one included, restarts the frame at row 0
        // with a cleared seed.
        if (method_ == 1028 || method_ == 1030) {
          frame_row_ = 0;
          clear_seed();
        }
        return true;
      case 'Y':
        if (list) listing_.line(t.offset, cmd + "  raster Y offset " + std::to_string(t.number) + " rows");
        // Only a positive offset moves the cursor, but the seed is zeroed for any value, so the
        // next delta row starts from a blank seed.
        if (t.number > 0) advance_rows(t.number, cursor);
        clear_seed();
        return true;
      case 'W':
        transfer(t, in.subspan(t.data_offset, t.data_size), cursor);
        return true;
      case 'V':
        if (list) listing_.line(t.offset, cmd + "  raster plane, " + std::to_string(t.data_size) +
                                              " bytes (one-plane page: drawn as a row)");
        transfer(t, in.subspan(t.data_offset, t.data_size), cursor);
        return true;
      default:
        return false;
    }
  }
  return false;
}

void RasterState::start(long mode, PclCursor& cursor) {
  // Any mode but 1 moves the cursor to x 0 first. origin_x_ then records where each row of this
  // raster starts and where end() puts the cursor back.
  if (mode != 1) cursor.x = 0;
  origin_x_ = cursor.x;
  active_ = true;
  clear_seed();
}

// The cursor stays on the row after the last; across the raster frame it
// is back at the left graphics margin. In a frame turned a quarter back
// that margin lies along the logical y axis, which rows never move.
void RasterState::end(PclCursor& cursor) {
  if (active_ && raster_turn() == 0) cursor.x = origin_x_;
  active_ = false;
}

void RasterState::transfer(const PclToken& t, std::span<const std::uint8_t> data, PclCursor& cursor) {
  // Methods 1 and 3, and any number not listed, reach the default branch: they are reported, and
  // the cursor moves one row only while raster is active.
  switch (method_) {
    case 0:
    case 2:
    case 9:
      row_transfer(t, data, cursor);
      return;
    case 1030:
      group_transfer(t, data);
      return;
    case 1028:
      single_row_transfer(t, data);
      return;
    case 1026:
    case 1027:
      word_block_transfer(t, data);
      return;
    default:
      report(t.offset, "raster transfer in compression method " + std::to_string(method_) +
                           ", which this reader does not decode; row skipped");
      if (active_) advance_rows(1, cursor);
      return;
  }
}

void RasterState::row_transfer(const PclToken& t, std::span<const std::uint8_t> data, PclCursor& cursor) {
  if (!active_) start(0, cursor);  // an implied start, as at the left edge
  if (seed_.empty()) clear_seed();
  DecodeStatus s;
  // Method 9 edits the existing seed, so its extent may only grow. Methods 0 and 2 start from a
  // zeroed seed with extent 0.
  if (method_ == 9) {
    s = apply_delta_row(data, seed_);
  } else {
    std::fill(seed_.begin(), seed_.end(), std::uint8_t{0});
    if (method_ == 2) {
      s = unpack_bits(data, seed_);
    } else {
      // Unencoded data longer than the seed is cut at the seed's size, and the clamp below
      // matches: 400 bytes into a 320-byte seed give extent 320.
      std::memcpy(seed_.data(), data.data(), std::min(data.size(), seed_.size()));
      s.consumed = data.size();
      s.produced = data.size();
    }
    seed_extent_ = 0;
  }
  // The extent is the longest row since the seed was last replaced, because a delta row can leave
  // black beyond what it produced this time.
  seed_extent_ = std::max(seed_extent_, std::min(s.produced, seed_.size()));
  if (listing_.wanted())
    listing_.line(t.offset, describe_parameter(t) + "  raster row, method " + std::to_string(method_) +
                                ", " + std::to_string(data.size()) + " bytes");
  // A decoding error is reported, but the row is still drawn with what was decoded.
  if (!s.ok) report(t.data_offset + s.error_at, s.error);
  draw_row_at_cursor(std::span<const std::uint8_t>(seed_.data(), seed_extent_), cursor);
}

// The turn from the logical page to the raster's own frame. Presentation 0
// keeps the logical frame. Presentation 3 fixes the raster to the physical
// page's portrait direction but keeps the half turn of the reverse
// orientations, as printers do: 0 (same as logical) in portrait and reverse
// portrait, 3 (a quarter turn back) in landscape and reverse landscape.
int RasterState::raster_turn() const {
  const int o = canvas_.orientation();
  // o = 0 gives 0; o = 1 gives (0 - 1) & 3 = 3; o = 2 gives 0; o = 3 gives (2 - 3) & 3 = 3.
  return presentation_ == 3 ? ((o & 2) - o) & 3 : 0;
}

void RasterState::draw_row_at_cursor(std::span<const std::uint8_t> row, PclCursor& cursor) {
  const int o = canvas_.orientation();
  // An odd orientation swaps the logical axes over the physical ones, so each logical axis takes
  // the other resolution.
  const double dpi_lx = o % 2 ? canvas_.y_dpi() : canvas_.x_dpi();
  const double dpi_ly = o % 2 ? canvas_.x_dpi() : canvas_.y_dpi();
  const int sx = repeat_x();
  const int sy = repeat_y();
  // The row's first dot and the logical steps along the row and to the
  // next raster row: along x and down y when the raster frame is the
  // logical one, along y and back along x when it is a quarter turn back.
  const bool turned = raster_turn() == 3;
  // PCL units become logical dots: y 300 at 300 units per inch on a 600-dpi axis gives 600. In the
  // turned frame the row's place across is the cursor's x, which advance_rows moves back;
  // otherwise it is the raster origin.
  const long lx = std::lround((turned ? cursor.x : origin_x_) * dpi_lx / cursor.units);
  const long ly = std::lround(cursor.y * dpi_ly / cursor.units);
  PageBitmap* page = canvas_.page();
  canvas_.mark();
  if (page != nullptr && !row.empty()) {
    std::size_t clipped = 0;
    // Orientation 0, and orientation 1 turned a quarter back, leave the row along the physical x
    // axis, so place_row copies it whole and its result is added to the clipped count.
    if (o == 0 || (o == 1 && turned)) {
      // The raster frame is the physical page: place whole rows.
      long px0, py;
      canvas_.to_physical(lx, ly, px0, py);
      for (int r = 0; r < sy; ++r) clipped += page->place_row(px0, py + r, row, sx);
    } else {
      // Other cases go dot by dot, taking bit 7 of each byte first. Each set bit becomes an sx by
      // sy block; when turned, repeated rows step back along x and dots run down y.
      for (std::size_t i = 0; i < row.size(); ++i)
        for (int bit = 0; bit < 8; ++bit) {
          if (!((row[i] >> (7 - bit)) & 1)) continue;
          const long along = static_cast<long>(i * 8 + bit) * sx;
          for (int r = 0; r < sy; ++r)
            for (int c = 0; c < sx; ++c) {
              long px, py;
              if (turned)
                canvas_.to_physical(lx - r, ly + along + c, px, py);
              else
                canvas_.to_physical(lx + along + c, ly + r, px, py);
              if (px >= 0 && py >= 0 && px < page->width && py < page->height)
                page->set_black(static_cast<int>(px), static_cast<int>(py));
              else
                ++clipped;
            }
        }
    }
    canvas_.add_clipped(clipped);
  }
  // The cursor moves down even for an empty row or a missing page, so blank rows still take their
  // space.
  ++rows_drawn_;
  advance_rows(1, cursor);
}

// Moves the cursor down `rows` raster rows of the raster frame.
void RasterState::advance_rows(long rows, PclCursor& cursor) {
  const int o = canvas_.orientation();
  // With repeat_y 2, 300 units per inch and y_dpi 600, one row moves x back by 2 x 300 / 600 = 1
  // unit.
  if (raster_turn() == 3) {
    // Raster rows run back along the logical x axis, which lies along the
    // physical y axis in the landscape orientations.
    cursor.x -= static_cast<double>(rows) * repeat_y() * cursor.units / canvas_.y_dpi();
    return;
  }
  const double dpi_ly = o % 2 ? canvas_.x_dpi() : canvas_.y_dpi();
  cursor.y += static_cast<double>(rows) * repeat_y() * cursor.units / dpi_ly;
}

void RasterState::draw_frame_row(long frame_row, std::span<const std::uint8_t> row, int times) {
  PageBitmap* page = canvas_.page();
  canvas_.mark();
  if (page == nullptr || row.empty()) return;
  const int sx = repeat_x();
  const int sy = repeat_y();
  std::size_t clipped = 0;
  // Frame rows are scaled by sy and placed from x 0: frame row 10 with sy 2 and times 2 fills
  // physical rows 20 to 23.
  for (int k = 0; k < times * sy; ++k) clipped += page->place_row(0, frame_row * sy + k, row, sx);
  canvas_.add_clipped(clipped);
}

void RasterState::group_transfer(const PclToken& t, std::span<const std::uint8_t> data) {
  if (data.size() < 2) {
    report(t.offset, "row group needs its 2-byte row count, transfer holds " + std::to_string(data.size()));
    return;
  }
  // The first two bytes are a big-endian count: 0x00 0x05 is 5 rows.
  const long count = data[0] << 8 | data[1];
  if (seed_.empty()) clear_seed();
  const long first = frame_row_;
  if (listing_.wanted()) {
    // Listed as a blank block when the group holds exactly one 0xFF byte per row after its count.
    const bool blank = data.size() == static_cast<std::size_t>(count) + 2 &&
                       std::all_of(data.begin() + 2, data.end(), [](std::uint8_t b) { return b == 0xFF; });
    listing_.line(t.offset, describe_parameter(t) + "  " + (blank ? "blank block" : "row group") +
                                " of " + std::to_string(count) + " rows at frame row " +
                                std::to_string(first) + (first % 128 == 0 && !blank ? " (key)" : ""));
  }
  // A group starting on a multiple of 128 frame rows is a key group and decodes from a zeroed
  // seed.
  if (first % 128 == 0) clear_seed();
  // Rows are kept until the group's end decides whether they are paired
  // (drawn twice); paired groups are short, so only the first kKeep rows
  // wait and the rest of a long group is drawn at once.
  constexpr long kKeep = 128;
  std::size_t pos = 2;
  std::vector<std::vector<std::uint8_t>> rows;
  long decoded = 0;
  while (decoded < count && pos < data.size()) {
    GroupRow r = decode_group_row(data.subspan(pos), seed_);
    if (!r.status.ok) {
      report(t.data_offset + pos + r.status.error_at, r.status.error);
      break;
    }
    // A white row sets the extent to 0, so it is drawn as an empty span that places nothing, but
    // it still counts as a row.
    seed_extent_ = r.white ? 0 : std::max(seed_extent_, std::min(r.status.produced, seed_.size()));
    const std::span<const std::uint8_t> row(seed_.data(), seed_extent_);
    // Kept rows are copied, since the next decode overwrites the seed. Rows past kKeep are drawn
    // at once, with times 1, at the frame row they were decoded for.
    if (decoded < kKeep) rows.emplace_back(row.begin(), row.end());
    else draw_frame_row(first + decoded, row);
    pos += r.status.consumed;
    ++decoded;
  }
  if (pos < data.size())
    report(t.data_offset + pos, std::to_string(data.size() - pos) + " bytes left over after " +
                                    std::to_string(decoded) + " rows of the group");
  int times = 1;
  // Paired when exactly half the announced rows were decoded: count 6 with 3 rows gives times 2,
  // and the rows go to frame rows first, first + 2 and first + 4, each drawn twice.
  if (decoded > 0 && count == 2 * decoded) times = 2;  // the paired variant
  else if (decoded < count && pos >= data.size())
    report(t.data_offset + data.size(), "group announces " + std::to_string(count) + " rows, data ends after " +
                                            std::to_string(decoded));
  for (std::size_t i = 0; i < rows.size(); ++i)
    draw_frame_row(first + static_cast<long>(i) * times, rows[i], times);
  // The frame moves on by the announced count, whatever was decoded, so the next group keeps its
  // frame row.
  frame_row_ = first + count;
}

void RasterState::single_row_transfer(const PclToken& t, std::span<const std::uint8_t> data) {
  if (seed_.empty()) clear_seed();
  if (listing_.wanted())
    listing_.line(t.offset, describe_parameter(t) + "  chained row at frame row " +
                                std::to_string(frame_row_) + ", " + std::to_string(data.size()) + " bytes");
  // One row per transfer. An error is reported, yet the row is drawn and the frame row still
  // advances.
  GroupRow r = decode_group_row(data, seed_);
  if (!r.status.ok) report(t.data_offset + r.status.error_at, r.status.error);
  else if (r.status.consumed < data.size())
    report(t.data_offset + r.status.consumed, std::to_string(data.size() - r.status.consumed) +
                                                  " bytes left over after the row");
  seed_extent_ = r.white ? 0 : std::max(seed_extent_, std::min(r.status.produced, seed_.size()));
  draw_frame_row(frame_row_, std::span<const std::uint8_t>(seed_.data(), seed_extent_));
  ++frame_row_;
}

void RasterState::white_block(std::size_t offset, std::span<const std::uint8_t> data) {
  std::size_t pos = 0;
  if (seed_.empty()) clear_seed();
  // Decodes rows until the data is used up, each at the next frame row; the first error stops the
  // block. No listing line is written here.
  while (pos < data.size()) {
    GroupRow r = decode_group_row(data.subspan(pos), seed_);
    if (!r.status.ok) {
      report(offset + pos + r.status.error_at, r.status.error);
      return;
    }
    seed_extent_ = r.white ? 0 : std::max(seed_extent_, std::min(r.status.produced, seed_.size()));
    draw_frame_row(frame_row_, std::span<const std::uint8_t>(seed_.data(), seed_extent_));
    ++frame_row_;
    pos += r.status.consumed;
  }
}

void RasterState::word_block_transfer(const PclToken& t, std::span<const std::uint8_t> data) {
  WordBlock b = decode_word_block(data);
  if (listing_.wanted())
    listing_.line(t.offset, describe_parameter(t) + "  word block: " + std::to_string(b.rows) +
                                " rows of " + std::to_string(b.words) + " words at dot " +
                                std::to_string(b.dot_x) + ", row " + std::to_string(b.first_row));
  if (!b.status.ok) report(t.data_offset + b.status.error_at, b.status.error);
  // Pixels decoded before an error are still drawn; a block with no pixels draws nothing.
  if (b.pixels.empty()) return;
  PageBitmap* page = canvas_.page();
  canvas_.mark();
  if (page == nullptr) return;
  // Rows are whole 16-bit words, so 3 words give 6 bytes per row. The indexing assumes pixels
  // holds rows x row_bytes bytes.
  const std::size_t row_bytes = static_cast<std::size_t>(b.words) * 2;
  const int sx = repeat_x();
  const int sy = repeat_y();
  std::size_t clipped = 0;
  // The block's own dot x and first row are scaled by sx and sy; the cursor plays no part.
  for (int r = 0; r < b.rows; ++r) {
    std::span<const std::uint8_t> row(b.pixels.data() + row_bytes * static_cast<std::size_t>(r), row_bytes);
    for (int k = 0; k < sy; ++k)
      clipped += page->place_row(static_cast<long>(b.dot_x) * sx,
                                 static_cast<long>(b.first_row + r) * sy + k, row, sx);
  }
  canvas_.add_clipped(clipped);
}

}  // namespace kl::reader
