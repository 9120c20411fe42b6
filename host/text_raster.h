// Text on a MonoImage through FreeType: one font face, monochrome glyphs
// at the image's resolution. Used for the test page; the driver modules
// never see FreeType.
#pragma once

#include <memory>
#include <string>

#include "host/mono_image.h"

// The font the test page uses (Debian's fonts-dejavu-core).
inline constexpr char kTestPageFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class TextRaster {
 public:
  TextRaster();
  ~TextRaster();
  TextRaster(const TextRaster&) = delete;
  TextRaster& operator=(const TextRaster&) = delete;

  // False with a message when the font file cannot be used.
  bool open(const std::string& font_path, std::string* error);
  // Draws UTF-8 `text` with its baseline starting at (x, y), `points` high
  // at dpi_x by dpi_y. Returns the x after the last glyph.
  LONG draw(MonoImage* image, LONG x, LONG y, const std::string& text, int points, LONG dpi_x, LONG dpi_y);

 private:
  struct Face;
  std::unique_ptr<Face> face_;
};
