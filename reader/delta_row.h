// PCL raster compression method 9 (replacement delta row), from the public
// PCL 5 Comparison Guide's description of method 9. Each command byte
// replaces bytes of the seed row, starting `offset` bytes after the current
// byte (the byte after the last one replaced; the row start at first):
//  - bit 7 clear: bits 6..3 offset (15: extension bytes follow), bits 2..0
//    count - 1 (7: extension bytes follow); then count literal bytes;
//  - bit 7 set: bits 6..5 offset (3: extension bytes follow), bits 4..0
//    count - 2 (31: extension bytes follow); then one byte, repeated count
//    times.
// An extension is a run of bytes added to the field, each 255 meaning that
// another follows; offset extensions come before count extensions.
// The same commands, preceded by a count byte, make up the row groups of the
// block methods (row_group.h).
#pragma once

#include <cstdint>
#include <limits>
#include <span>

#include "reader/decode_status.h"

namespace kl::reader {

// Applies up to `max_commands` commands from the start of `in` to `seed`
// (stopping at the end of `in`). `produced` is one past the last byte
// replaced; replacements past the end of `seed` are dropped.
DecodeStatus apply_delta_row(std::span<const std::uint8_t> in, std::span<std::uint8_t> seed,
                             std::size_t max_commands = std::numeric_limits<std::size_t>::max());

}  // namespace kl::reader
