// Replacement delta row decoding (PCL method 9).
#include "reader/delta_row.h"

#include <algorithm>
#include <cstring>

namespace kl::reader {

namespace {

// Adds extension bytes to `value` while each is 255; false when the input
// ends before the closing byte.
bool read_extension(std::span<const std::uint8_t> in, std::size_t& pos, std::size_t& value) {
  // The cap keeps runs of 255 bytes from wrapping the sum; a value that large already lies past
  // any seed row, so clamping changes nothing written.
  constexpr std::size_t kCap = std::size_t{1} << 40;  // saturate: offsets past any row are moot
  for (;;) {
    if (pos >= in.size()) return false;
    const std::uint8_t b = in[pos++];
    value = std::min(value + b, kCap);
    if (b != 255) return true;
  }
}

}  // namespace

// Each command moves the cursor forward by its offset and then writes count bytes there. The
// cursor therefore always sits just after the last byte replaced, and that value is reported as
// `produced`.
DecodeStatus apply_delta_row(std::span<const std::uint8_t> in, std::span<std::uint8_t> seed,
                             std::size_t max_commands) {
  DecodeStatus s;
  std::size_t pos = 0;
  std::size_t cursor = 0;  // current byte of the seed row
  std::size_t commands = 0;
  while (pos < in.size() && commands < max_commands) {
    const std::size_t at = pos;
    const std::uint8_t cmd = in[pos++];
    const bool repeated = cmd & 0x80;
    // For example, literal 0x3A gives offset 7 and count field 2, so it skips 7 bytes and copies
    // 3. Repeat 0x85 gives offset 0 and count field 5, so it writes 7 copies of the next byte.
    std::size_t offset = repeated ? (cmd >> 5) & 0x3 : (cmd >> 3) & 0xF;
    std::size_t count = repeated ? (cmd & 0x1F) : (cmd & 0x7);
    const std::size_t offset_max = repeated ? 3 : 15;
    const std::size_t count_max = repeated ? 31 : 7;
    // A field at its maximum continues in extension bytes: offset field 15 followed by 255 and 4
    // gives 274. On failure, consumed is the command's start, so a partial command counts as
    // unread.
    if (offset == offset_max && !read_extension(in, pos, offset))
      return DecodeStatus::fail(at, "method-9 command ends inside its offset extension", at);
    if (count == count_max && !read_extension(in, pos, count))
      return DecodeStatus::fail(at, "method-9 command ends inside its count extension", at);
    // Literal counts are stored minus 1 and repeat counts minus 2, so no command writes zero
    // bytes.
    count += repeated ? 2 : 1;
    cursor += offset;
    if (repeated) {
      if (pos >= in.size())
        return DecodeStatus::fail(at, "method-9 repeat of " + std::to_string(count) +
                                          " bytes without its byte", at);
      const std::uint8_t b = in[pos++];
      // Only the part that falls inside the seed row is written, but the cursor still advances by
      // the full count below.
      if (cursor < seed.size()) std::memset(seed.data() + cursor, b, std::min(count, seed.size() - cursor));
    } else {
      if (in.size() - pos < count)
        return DecodeStatus::fail(at, "method-9 literal of " + std::to_string(count) +
                                          " bytes, only " + std::to_string(in.size() - pos) + " left",
                                  at);
      if (cursor < seed.size())
        std::memcpy(seed.data() + cursor, in.data() + pos, std::min(count, seed.size() - cursor));
      pos += count;
    }
    cursor += count;
    s.produced = cursor;
    ++commands;
  }
  s.consumed = pos;
  s.codes = commands;
  return s;
}

}  // namespace kl::reader
