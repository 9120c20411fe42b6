// PCL raster compression method 2 (run-length "PackBits" coding), from the
// public PCL 5 raster graphics description: a control byte c read as signed;
// 0..127 copies the next c + 1 bytes, -1..-127 repeats the next byte 1 - c
// times, -128 does nothing.
#pragma once

#include <cstdint>
#include <span>

#include "reader/decode_status.h"

namespace kl::reader {

// Decodes all of `in` into `out`, from its start. Bytes past the end of `out`
// are counted in `produced` but not stored (the printer cuts rows at the
// raster width).
DecodeStatus unpack_bits(std::span<const std::uint8_t> in, std::span<std::uint8_t> out);

}  // namespace kl::reader
