// HBP record reading and page building.
#include "reader/hbp.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "reader/row_group.h"

namespace kl::reader {

namespace {

// One record kind: its letter, the fixed payload bytes after "@x", and its name for the listing.
// For "@G" the payload is the 3-byte count, and the counted row data comes after it.
struct RecordShape {
  char letter;
  std::size_t payload;  // fixed payload bytes after "@x"
  const char* name;
};

// Searched in full for each record; with the letters unique, at most one entry matches.
const RecordShape kRecords[] = {
    {'L', 1, "resolution"}, {'E', 1, "toner save"},  {'J', 2, "media"},
    {'M', 1, "error print"}, {'R', 1, "row restart or page region"}, {'F', 0, "end of page"},
    {'S', 1, "paper source"}, {'P', 1, "paper size"},
    {'T', 1, "sleep time"},  {'X', 0, "end of job"},  {'G', 3, "raster rows"},
};

}  // namespace

// The line is 8.5 inches at the given resolution (8.5 * 300 = 2550); any resolution not named
// falls back to the 600-dpi width.
int hbp_line_width(int dpi) {
  switch (dpi) {
    case 150: return 1275;
    case 300: return 2550;
    case 1200: return 10200;
    default: return 5100;
  }
}

void HbpReader::start_job() {
  // A job starts at the resolution the caller gives for code 0 and with no page open; nothing is
  // ejected.
  dpi_ = dpi_for_zero_;
  page_open_ = false;
}

// Only the first call for a page sets it up, so rows(), "@G" and "@F" can all call it. The seed
// row holds the line in bytes plus 2 (at 600 dpi 5100 / 8 + 2 = 639) and starts all zero, so the
// first delta row is taken against a white line.
void HbpReader::start_page() {
  if (page_open_) return;
  page_open_ = true;
  row_ = 0;
  canvas_.set_resolution(dpi_, dpi_);
  canvas_.set_orientation(0);
  canvas_.set_growable(hbp_line_width(dpi_));
  seed_.assign(static_cast<std::size_t>(hbp_line_width(dpi_)) / 8 + 2, 0);
  seed_extent_ = 0;
}

void HbpReader::end_page() {
  // Opening the page first means an "@F" with no rows before it still ejects a blank page.
  start_page();
  canvas_.mark();
  canvas_.eject(true);
  page_open_ = false;
}

void HbpReader::rows(std::size_t offset, std::span<const std::uint8_t> data) {
  start_page();
  canvas_.mark();
  std::size_t pos = 0;
  while (pos < data.size()) {
    // Each row is decoded against the seed row, which it updates in place; the first failing row
    // stops the whole block, and its error is placed at the row's offset in the input.
    GroupRow r = decode_group_row(data.subspan(pos), seed_);
    if (!r.status.ok) {
      listing_.error(offset + pos + r.status.error_at, r.status.error);
      return;
    }
    // A white row resets the drawn extent to 0; otherwise the extent only grows, capped at the
    // seed size, since a delta row changes part of the seed and bytes past what it produced still
    // hold earlier data.
    seed_extent_ = r.white ? 0 : std::max(seed_extent_, std::min(r.status.produced, seed_.size()));
    // Rows past the largest page side are counted but not drawn.
    if (row_ < PageBitmap::kMaxSide) {
      PageBitmap* page = canvas_.page();
      if (page != nullptr && canvas_.grow_to(static_cast<int>(row_ + 1)) && seed_extent_ > 0)
        canvas_.add_clipped(page->place_row(0, row_, std::span<const std::uint8_t>(seed_.data(), seed_extent_)));
    }
    ++row_;
    pos += r.status.consumed;
  }
}

HbpReader::Result HbpReader::record(std::span<const std::uint8_t> in, std::size_t pos, std::size_t& next) {
  // When the letter is missing, reading resyncs right after the '@'.
  next = pos + 1;
  if (pos + 1 >= in.size()) {
    listing_.error(pos, "HBP record letter expected after '@', input ends");
    return Result::Bad;
  }
  const char letter = static_cast<char>(in[pos + 1]);
  const RecordShape* shape = nullptr;
  for (const RecordShape& r : kRecords)
    if (r.letter == letter) shape = &r;
  if (shape == nullptr) {
    char what[80];
    std::snprintf(what, sizeof what, "unknown HBP record \"@%c\" (0x%02X)",
                  letter >= 0x20 && letter < 0x7F ? letter : '?', static_cast<unsigned char>(letter));
    listing_.error(pos, what);
    return Result::Bad;
  }
  // pos + 1 is inside the input here, so the subtraction cannot wrap.
  if (in.size() - pos - 2 < shape->payload) {
    listing_.error(pos, std::string("HBP \"@") + letter + "\" needs " + std::to_string(shape->payload) +
                            " more bytes, input ends");
    next = in.size();
    return Result::Bad;
  }
  const std::uint8_t* p = in.data() + pos + 2;
  next = pos + 2 + shape->payload;
  std::string text = std::string("@") + letter + "  " + shape->name;
  const bool list = listing_.wanted();
  Result result = Result::Ok;
  switch (letter) {
    case 'L':
      // Code 5 gives 300 dpi and 10 gives 150; 0 and unknown codes both give the caller's
      // resolution, and unknown codes are also reported.
      dpi_ = p[0] == 5 ? 300 : p[0] == 10 ? 150 : dpi_for_zero_;
      if (p[0] != 0 && p[0] != 5 && p[0] != 10)
        listing_.error(pos + 2, "HBP resolution code " + std::to_string(p[0]) + " is not 0, 5 or 10");
      text += ' ';
      text += std::to_string(dpi_) + " dpi (code " + std::to_string(p[0]) + ")";
      break;
    case 'E':
      text += p[0] == 0 ? " off" : " level " + std::to_string(p[0] - 1);
      break;
    case 'J':
      text += ' ';
      text += std::to_string(p[1]);
      if (p[0] != 0) listing_.error(pos + 2, "HBP media record: zero byte expected first");
      break;
    case 'M':
      text += (p[0] & 0x80) ? " on" : " off";
      break;
    case 'R':
      text += ' ';
      text += std::to_string(p[0]);
      // Code 1 rewinds to the first row and throws away the rows already drawn on the current
      // page; other codes are only listed.
      if (p[0] == 1) {
        row_ = 0;
        if (PageBitmap* page = canvas_.page()) {
          page->bits.clear();
          page->height = 0;
        }
      }
      break;
    case 'S':
    case 'P':
    case 'T':
      text += ' ';
      text += std::to_string(p[0]);
      break;
    case 'F':
      end_page();
      break;
    case 'X':
      if (page_open_) listing_.error(pos, "end of HBP job inside a page");
      result = Result::EndOfJob;
      break;
    case 'G': {
      const std::size_t n = static_cast<std::size_t>(p[0]) << 16 | static_cast<std::size_t>(p[1]) << 8 | p[2];
      if (in.size() - next < n) {
        listing_.error(pos, "HBP \"@G\" announces " + std::to_string(n) + " bytes, only " +
                                std::to_string(in.size() - next) + " left");
        next = in.size();
        return Result::Bad;
      }
      // The comma runs start_page() before row_ is read, so on a new page the first row is 0.
      const long first = (start_page(), row_);
      rows(next, in.subspan(next, n));
      text += ", " + std::to_string(n) + " bytes, rows " + std::to_string(first) + " to " +
              std::to_string(row_ - 1);
      next += n;
      break;
    }
    default:
      break;
  }
  // The line is written after the record is handled, and only for records that passed the length
  // checks.
  if (list) listing_.line(pos, text);
  return result;
}

}  // namespace kl::reader
