// The soft fonts a job downloads, kept as the printer keeps them: by font
// ID, with their header and every character received. Bitmap fonts
// (header formats 0 and 20) hold each character's descriptor and pattern,
// continuation blocks appended; scalable TrueType fonts (format 15) hold the
// "GT" segment's tables and each glyph's outline data by glyph index, with
// the character code each was downloaded under (code 256 stands for a
// component that has no code of its own).
//
// Font control (\e*c#F): 0 deletes every soft font, 1 the temporary ones
// (all fonts here are temporary), 2 the font of the last ID, 3 the
// character of the last code. The listing of these commands is
// FontLister's; this store only keeps what they leave.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "reader/pcl_tokenizer.h"

namespace kl::reader {

struct BitmapChar {
  int orientation = 0;
  int left = 0, top = 0;  // offsets of the pattern from the reference point, in dots
  int width = 0, height = 0;
  int delta_x = 0;  // quarter dots
  std::vector<std::uint8_t> bits;  // rows of (width + 7) / 8 bytes, as many as arrived
};

struct SoftFont {
  int format = 0;  // 0 or 20: bitmap; 15: scalable TrueType
  int orientation = 0;
  int spacing = 1;
  int x_dpi = 0, y_dpi = 0;  // format 20 only; 0: the page's
  unsigned scale = 0;        // format 15: design units per em
  std::vector<std::uint8_t> tables;  // format 15: the GT segment's data
  std::map<long, BitmapChar> bitmaps;
  std::map<long, unsigned> glyph_of_code;
  std::map<unsigned, std::vector<std::uint8_t>> glyphs;  // by glyph index
  unsigned revision = 0;  // changes with every glyph received
};

class SoftFontStore {
 public:
  // Takes note of a font-management command; never consumes it.
  void observe(const PclToken& t, std::span<const std::uint8_t> in);
  void reset();
  const SoftFont* font(long id) const;

 private:
  void header(std::span<const std::uint8_t> d);
  void character(std::span<const std::uint8_t> d);
  void control(long what);

  std::map<long, SoftFont> fonts_;
  long font_id_ = 0;
  long code_ = 0;
  BitmapChar* continuing_ = nullptr;
};

}  // namespace kl::reader
