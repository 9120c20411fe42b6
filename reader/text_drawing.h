// Drawing PCL text as the printer would: the primary font chosen by ID or
// by attributes, each character code drawn at the cursor and the cursor
// moved by its width.
//
// Fonts: a downloaded bitmap font draws its characters' patterns (format 0
// patterns are taken at the page's resolution, format 20 at their own,
// enlarged by a whole factor to the page's); a downloaded scalable
// TrueType font is rebuilt as a TrueType file (truetype_rebuild.h) and its
// glyphs rasterised by FreeType at the primary height; a resident font is
// drawn with a metric-compatible free font found through fontconfig
// (fixed pitch: Liberation Mono; serif typefaces: Liberation Serif;
// others: Liberation Sans), which is a preview of the printer's own face
// and is said so in the listing. Codes 128-159 of resident fonts are read
// as Windows-1252.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>

#include "reader/listing.h"
#include "reader/page_canvas.h"
#include "reader/pcl_tokenizer.h"
#include "reader/soft_font_store.h"

namespace kl::reader {

struct FontAttributes {
  double height = 12;  // points
  double pitch = 10;   // characters per inch
  int spacing = 0;     // 0 fixed, 1 proportional
  int style = 0;
  int weight = 0;
  long typeface = 4099;
};

class TextDrawer {
 public:
  TextDrawer(PageCanvas& canvas, Listing& listing, const SoftFontStore& store);
  ~TextDrawer();
  TextDrawer(const TextDrawer&) = delete;
  TextDrawer& operator=(const TextDrawer&) = delete;

  // Takes note of a primary font selection command (\e(#X, \e(s...);
  // never consumes it.
  void observe(const PclToken& t);
  void reset();

  // Draws the codes with their reference point starting at logical pixel
  // (x, y) on the baseline; returns the logical pixels the cursor moves,
  // or a negative value when a width is not known.
  double draw(std::span<const std::uint8_t> codes, double x, double y, std::size_t offset);

 private:
  struct Face;
  Face* outline_face(long id, const SoftFont& font, std::size_t offset);
  Face* resident_face(std::size_t offset);
  double draw_bitmap(const SoftFont& font, long code, double x, double y);
  double draw_outline(Face* face, unsigned glyph, double x, double y);
  void put(double x, double y);

  PageCanvas& canvas_;
  Listing& listing_;
  const SoftFontStore& store_;
  FontAttributes attributes_;
  long selected_id_ = -1;  // -1: selected by attributes
  std::map<std::string, std::unique_ptr<Face>> faces_;
  void* library_ = nullptr;  // FT_Library
  std::string last_note_;
};

}  // namespace kl::reader
