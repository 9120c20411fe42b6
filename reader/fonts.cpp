// Soft-font listing and checks.
#include "reader/fonts.h"

#include <cstdio>

namespace kl::reader {

namespace {

// Reads a big-endian 16-bit value at `at`, or 0 when both bytes do not fit in d, so a short buffer
// reads as zero instead of out of range; bytes 0x01 0x40 give 320.
unsigned be16(std::span<const std::uint8_t> d, std::size_t at) {
  return at + 1 < d.size() ? static_cast<unsigned>(d[at] << 8 | d[at + 1]) : 0;
}

// Sign-extends be16 through int16_t, so 0xFFFE gives -2; bitmap descriptor positions, sizes and
// deltas are read this way.
int sbe16(std::span<const std::uint8_t> d, std::size_t at) {
  return static_cast<std::int16_t>(be16(d, at));
}

// Sums the bytes from `from` to the end, modulo 256; a block with a correct checksum byte sums to
// 0, and a `from` at or past the end also gives 0.
unsigned sum_bytes(std::span<const std::uint8_t> d, std::size_t from) {
  unsigned s = 0;
  for (std::size_t i = from; i < d.size(); ++i) s += d[i];
  return s & 0xFF;
}

}  // namespace

// Clears the font ID, the character code and the selected primary font (-1 for none); the header
// count is left as it is.
void FontLister::reset() {
  font_id_ = 0;
  char_code_ = 0;
  selected_ = -1;
}

// The described command text is built only when the listing is wanted. The order of the tests
// matters: the "W" data commands and "X" selection must be matched before the catch-all for '('
// and ')' attributes, or they would be listed as plain attributes. A "*c" command with another
// letter returns false.
bool FontLister::handle(const PclToken& t, std::span<const std::uint8_t> in) {
  const bool list = listing_.wanted();
  std::string cmd = list ? describe_parameter(t) : std::string();
  if (t.param == '*' && t.group == 'c') {
    if (t.letter == 'D') {
      // The ID stays in effect, so later headers, characters and control lines are tagged with it.
      font_id_ = t.number;
      if (list) listing_.line(t.offset, cmd + "  font ID " + std::to_string(t.number));
      return true;
    }
    if (t.letter == 'E') {
      char_code_ = t.number;
      if (list) listing_.line(t.offset, cmd + "  character code " + std::to_string(t.number));
      return true;
    }
    if (t.letter == 'F') {
      static const char* const kControl[] = {"delete all soft fonts", "delete temporary soft fonts",
                                             "delete the font of the last ID",
                                             "delete the character of the last code",
                                             "make the font temporary", "make the font permanent",
                                             "copy the current font"};
      // The number is checked against 0..6 before the seven-entry table is indexed; 7 or -1 give
      // "unknown font control". The control is only listed, and no font is deleted or copied.
      const char* what = t.number >= 0 && t.number <= 6 ? kControl[t.number] : "unknown font control";
      if (list) listing_.line(t.offset, cmd + "  " + what + " (font " + std::to_string(font_id_) + ")");
      return true;
    }
    return false;
  }
  if (t.param == ')' && t.group == 's' && t.letter == 'W') {
    header(t, in.subspan(t.data_offset, t.data_size));
    return true;
  }
  if (t.param == '(' && t.group == 's' && t.letter == 'W') {
    character(t, in.subspan(t.data_offset, t.data_size));
    return true;
  }
  if ((t.param == '(' || t.param == ')') && t.group == 0 && t.letter == 'X') {
    // Only the primary selection is stored in selected_; a secondary selection is listed but not
    // kept.
    if (t.param == '(') selected_ = t.number;
    if (list)
      listing_.line(t.offset, cmd + "  select " + (t.param == '(' ? "primary" : "secondary") +
                                  " font by ID " + std::to_string(t.number));
    return true;
  }
  // Every other '(' or ')' command of group 0 or 's' is taken here; group 0 means a symbol set,
  // and in group 's' the letter picks the attribute name.
  if ((t.param == '(' || t.param == ')') && (t.group == 0 || t.group == 's')) {
    if (list) {
      const char* what = "font attribute";
      if (t.group == 0) what = "symbol set";
      else if (t.letter == 'V') what = "height (points)";
      else if (t.letter == 'H') what = "pitch";
      else if (t.letter == 'S') what = "style";
      else if (t.letter == 'B') what = "stroke weight";
      else if (t.letter == 'T') what = "typeface";
      else if (t.letter == 'P') what = "spacing";
      listing_.line(t.offset, cmd + "  " + what);
    }
    return true;
  }
  return false;
}

void FontLister::header(const PclToken& t, std::span<const std::uint8_t> d) {
  // The count goes up for every header, including the ones rejected below.
  ++headers_;
  std::string text = describe_parameter(t) + "  font header for font " + std::to_string(font_id_);
  // The fields read below reach byte 63 (the name is bytes 48 to 63), so a shorter header is
  // listed only with its command.
  if (d.size() < 64) {
    listing_.line(t.offset, text);
    listing_.error(t.data_offset, "font header of at least 64 bytes expected, got " + std::to_string(d.size()));
    return;
  }
  const unsigned size = be16(d, 0);
  const unsigned format = d[2];
  char buf[256];
  std::string name;
  // The name stops at its first NUL within bytes 48..63; bytes outside printable ASCII show as
  // '?'.
  for (std::size_t i = 48; i < 64 && d[i] != 0; ++i)
    name += d[i] >= 0x20 && d[i] < 0x7F ? static_cast<char>(d[i]) : '?';
  std::snprintf(buf, sizeof buf,
                ": format %u, type %u, size %u, symbol set %u, spacing %u, typeface %u, name \"%s\"",
                format, d[3], size, be16(d, 14), d[13], static_cast<unsigned>(d[26] << 8 | d[25]),
                name.c_str());
  text += buf;
  if (format == 0 || format == 20) {
    std::snprintf(buf, sizeof buf, ", baseline %u, cell %ux%u, orientation %u, pitch %u, height %u",
                  be16(d, 6), be16(d, 8), be16(d, 10), d[12], be16(d, 16), be16(d, 18));
    text += buf;
    if (format == 20 && d.size() >= 68) {
      std::snprintf(buf, sizeof buf, ", %ux%u dpi", be16(d, 64), be16(d, 66));
      text += buf;
    }
    listing_.line(t.offset, text);
    // Format 20 needs a size field of 68 and format 0 one of 64, and the data must be that long; a
    // format 20 header whose size field says 64 is reported, as is one with only 66 bytes.
    const unsigned want = format == 20 ? 68 : 64;
    if (size != want || d.size() < want)
      listing_.error(t.data_offset, "bitmap font header of format " + std::to_string(format) + " has size " +
                                        std::to_string(size) + " in " + std::to_string(d.size()) +
                                        " bytes, " + std::to_string(want) + " expected");
    return;
  }
  if (format == 15) {
    std::snprintf(buf, sizeof buf, ", scale %u", be16(d, 64));
    text += buf;
    // Segments start at byte 72, so a smaller size or shorter data stops the walk with only the
    // fixed fields listed.
    if (size != 72 || d.size() < 72) {
      listing_.line(t.offset, text);
      listing_.error(t.data_offset, "scalable font header of size 72 expected, header says " +
                                        std::to_string(size) + ", " + std::to_string(d.size()) + " bytes sent");
      return;
    }
    std::size_t pos = 72;
    bool ended = false;
    text += ", segments";
    // Each segment needs its 4-byte head of ID and size; the ID 0xFFFF ends the walk, and its size
    // field is not looked at.
    while (pos + 4 <= d.size()) {
      const unsigned id = be16(d, pos);
      const unsigned seg = be16(d, pos + 2);
      if (id == 0xFFFF) {
        text += " end";
        pos += 4;
        ended = true;
        break;
      }
      // Each byte of the two-letter ID is shown as itself when printable ASCII, else as '?'.
      std::snprintf(buf, sizeof buf, " %c%c(%u)", id >> 8 >= 0x20 && id >> 8 < 0x7F ? id >> 8 : '?',
                    (id & 0xFF) >= 0x20 && (id & 0xFF) < 0x7F ? id & 0xFF : '?', seg);
      text += buf;
      // The loop test keeps pos + 4 within d, so the subtraction cannot wrap; with 100 bytes, pos
      // 90 and a segment of 10, only 6 bytes remain and the segment is reported.
      if (d.size() - pos - 4 < seg) {
        listing_.line(t.offset, text);
        listing_.error(t.data_offset + pos, "font segment of " + std::to_string(seg) +
                                                " bytes runs past the header data");
        return;
      }
      pos += 4 + seg;
    }
    listing_.line(t.offset, text);
    // The bytes ran out before a 4-byte head could hold the null segment.
    if (!ended) {
      listing_.error(t.data_offset + pos, "null segment expected to end the font header");
      return;
    }
    // Exactly the reserved byte and the checksum byte must follow the null segment; only then is
    // the sum of bytes 64 onwards, checksum included, checked for 0 modulo 256.
    if (d.size() - pos != 2)
      listing_.error(t.data_offset + pos, "reserved and checksum bytes expected after the null segment, " +
                                              std::to_string(d.size() - pos) + " bytes found");
    else if (sum_bytes(d, 64) != 0)
      listing_.error(t.data_offset + d.size() - 1, "font header checksum does not make bytes 64 on sum to 0");
    return;
  }
  // Other header formats are listed with the common fields only, without size or checksum checks.
  listing_.line(t.offset, text);
}

void FontLister::character(const PclToken& t, std::span<const std::uint8_t> d) {
  std::string text = describe_parameter(t) + "  character " + std::to_string(char_code_) + " of font " +
                     std::to_string(font_id_);
  // Byte 0 is the format and byte 1 the continuation flag; every layout below needs both.
  if (d.size() < 2) {
    listing_.line(t.offset, text);
    listing_.error(t.data_offset, "character data needs at least its format and continuation bytes");
    return;
  }
  char buf[200];
  const unsigned format = d[0];
  // A nonzero continuation byte means the rest is more raster data for the previous character,
  // listed by its size and not checked against any descriptor.
  if (d[1] != 0) {
    std::snprintf(buf, sizeof buf, ": continuation, %zu data bytes", d.size() - 2);
    listing_.line(t.offset, text + buf);
    return;
  }
  if (format == 4) {
    if (d.size() < 16) {
      listing_.line(t.offset, text);
      listing_.error(t.data_offset, "bitmap character descriptor of 16 bytes expected, got " +
                                        std::to_string(d.size()));
      return;
    }
    // Width and height are signed; the bitmap size below treats zero or negative values as an
    // empty bitmap.
    const int w = sbe16(d, 10), h = sbe16(d, 12);
    std::snprintf(buf, sizeof buf, ": bitmap, class %u, orientation %u, left %d, top %d, %dx%d, delta x %d, %zu data bytes",
                  d[3], d[4], sbe16(d, 6), sbe16(d, 8), w, h, sbe16(d, 14), d.size() - 16);
    listing_.line(t.offset, text + buf);
    // Byte 2 holds the descriptor size, which for this layout is 14.
    if (d[2] != 14) listing_.error(t.data_offset + 2, "bitmap descriptor size 14 expected");
    // Each row takes whole bytes: width 10 and height 20 need 2 * 20 = 40 bytes.
    const long need = w > 0 && h > 0 ? static_cast<long>((w + 7) / 8) * h : 0;
    // Only data beyond what the bitmap needs is reported; fewer bytes pass, since continuation
    // blocks may bring the rest.
    if (static_cast<long>(d.size() - 16) > need)
      listing_.error(t.data_offset + 16, "character data holds " + std::to_string(d.size() - 16) +
                                             " bytes, the bitmap needs " + std::to_string(need));
    return;
  }
  if (format == 15) {
    if (d.size() < 10) {
      listing_.line(t.offset, text);
      listing_.error(t.data_offset, "TrueType glyph data of at least 10 bytes expected");
      return;
    }
    // The size at byte 4 counts everything from byte 6 on, so 20 data bytes need a size of 14;
    // when that matches, the bytes from the size field to the end must sum to 0 modulo 256.
    const unsigned size = be16(d, 4);
    std::snprintf(buf, sizeof buf, ": TrueType glyph %u, %zu glyph bytes", be16(d, 6), d.size() - 10);
    listing_.line(t.offset, text + buf);
    if (size + 6 != d.size())
      listing_.error(t.data_offset + 4, "glyph size field " + std::to_string(size) + " does not match " +
                                            std::to_string(d.size()) + " data bytes");
    else if (sum_bytes(d, 4) != 0)
      listing_.error(t.data_offset + d.size() - 1, "glyph checksum does not make the data sum to 0");
    return;
  }
  // Other character formats are listed by their format number only.
  listing_.line(t.offset, text + ": format " + std::to_string(format));
}

}  // namespace kl::reader
