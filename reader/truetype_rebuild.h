// A TrueType font file rebuilt from a downloaded scalable soft font: the
// tables of its "GT" segment (hinting programs and metrics) with loca and
// glyf made from the glyphs the printer received. Glyphs never downloaded
// are empty. The result has no character map: glyphs are found by the
// glyph index each code was downloaded with.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace kl::reader {

// Empty when the segment's directory or tables do not hold together or
// head, hhea, hmtx or maxp is missing.
std::vector<std::uint8_t> rebuild_truetype(std::span<const std::uint8_t> gt_segment,
                                           const std::map<unsigned, std::vector<std::uint8_t>>& glyphs);

}  // namespace kl::reader
