// Row groups, the row coding shared by this printer family's block raster
// methods (PCL methods 1028 and 1030, and the "@G" blocks of HBP). Each row is
// either
//  - the single byte 0xFF: a white row; the seed row is cleared, or
//  - a count byte n (0 to 254) followed by n method-9 commands (delta_row.h)
//    applied to the seed row; the row is the seed row afterwards. n = 0 (no
//    change from the seed) is accepted, though writers send the seed again
//    with at least one command.
// Rows are positioned by their byte offset in the seed row: leading unchanged
// bytes carry the horizontal placement.
#pragma once

#include <cstdint>
#include <span>

#include "reader/decode_status.h"

namespace kl::reader {

struct GroupRow {
  DecodeStatus status;
  bool white = false;
};

// Decodes the row that starts at in[0] into `seed`.
GroupRow decode_group_row(std::span<const std::uint8_t> in, std::span<std::uint8_t> seed);

}  // namespace kl::reader
