// Row-group row decoding.
#include "reader/row_group.h"

#include <algorithm>

#include "reader/delta_row.h"

namespace kl::reader {

GroupRow decode_group_row(std::span<const std::uint8_t> in, std::span<std::uint8_t> seed) {
  GroupRow r;
  if (in.empty()) {
    r.status = DecodeStatus::fail(0, "row expected, no bytes left");
    return r;
  }
  if (in[0] == 0xFF) {
    std::fill(seed.begin(), seed.end(), std::uint8_t{0});
    r.white = true;
    r.status.consumed = 1;
    return r;
  }
  const std::size_t commands = in[0];
  DecodeStatus s = apply_delta_row(in.subspan(1), seed, commands);
  if (!s.ok) {
    s.error_at += 1;
    s.consumed += 1;
    r.status = s;
    return r;
  }
  // apply_delta_row also stops at the end of its input: a count byte that
  // promises more commands than there are bytes is a truncated row.
  if (s.codes < commands) {
    r.status = DecodeStatus::fail(0, "row announces " + std::to_string(commands) +
                                         " commands, input ends after " + std::to_string(s.codes),
                                  in.size());
    return r;
  }
  s.consumed += 1;
  r.status = s;
  return r;
}

}  // namespace kl::reader
