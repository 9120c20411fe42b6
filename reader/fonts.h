// Soft-font commands: font ID, character code, font control, font headers
// and character data, font selection by ID and by attributes. They are
// listed with the header and descriptor fields decoded and checked (sizes,
// checksums); the fonts themselves are not rasterised by the reader.
//
// Header layouts read (big-endian): bitmap format 0 (64 bytes) and 20 (68,
// with the x and y resolution at 64 and 66); scalable TrueType format 15 (72
// bytes, then segments: two-letter ID, 16-bit size, data; ended by the null
// segment 0xFFFF of size 0, a reserved byte and a checksum byte that makes
// bytes 64 onwards sum to 0 modulo 256). Character data: format 4 bitmap
// descriptors (16 bytes, continuation blocks "4 1 data") and format 15
// TrueType glyphs (size, glyph index, glyph bytes, reserved byte and a
// checksum that makes everything from the size on sum to 0 modulo 256).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "reader/listing.h"
#include "reader/pcl_tokenizer.h"

namespace kl::reader {

class FontLister {
 public:
  explicit FontLister(Listing& listing) : listing_(listing) {}

  // Handles a font command; false when the parameter is none.
  bool handle(const PclToken& t, std::span<const std::uint8_t> in);
  void reset();

  long font_id() const { return font_id_; }
  long selected() const { return selected_; }

 private:
  void header(const PclToken& t, std::span<const std::uint8_t> data);
  void character(const PclToken& t, std::span<const std::uint8_t> data);

  Listing& listing_;
  long font_id_ = 0;
  long char_code_ = 0;
  long selected_ = -1;
  long headers_ = 0;
};

}  // namespace kl::reader
