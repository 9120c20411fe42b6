// FreeType glyph rendering into a MonoImage.
#include "host/text_raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "kernel/strings.h"

// Owns the FreeType library and its one face; the face is released before the library it came
// from.
struct TextRaster::Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Face() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

TextRaster::TextRaster() = default;
TextRaster::~TextRaster() = default;

bool TextRaster::open(const std::string& font_path, std::string* error) {
  // Built separately and kept only on full success. On failure whatever was made is released, and
  // a face opened earlier stays in use.
  auto f = std::make_unique<Face>();
  if (FT_Init_FreeType(&f->library) != 0) {
    *error = "cannot start FreeType";
    return false;
  }
  if (FT_New_Face(f->library, font_path.c_str(), 0, &f->face) != 0) {
    *error = "cannot open the font " + font_path;
    return false;
  }
  face_ = std::move(f);
  return true;
}

LONG TextRaster::draw(MonoImage* image, LONG x, LONG y, const std::string& text, int points, LONG dpi_x, LONG dpi_y) {
  // Without a face nothing is drawn and x comes back unchanged; this is how the test page goes
  // without its text.
  if (!face_) return x;
  FT_Face face = face_->face;
  // The size is in 26.6 fixed point, hence points × 64, at the given dpi on each axis.
  if (FT_Set_Char_Size(face, 0, points * 64, static_cast<FT_UInt>(dpi_x), static_cast<FT_UInt>(dpi_y)) != 0) return x;
  for (char16_t c : kl_utf8_to_utf16(text)) {
    if (FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) continue;
    const FT_GlyphSlot g = face->glyph;
    const FT_Bitmap& bm = g->bitmap;
    if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
      for (unsigned row = 0; row < bm.rows; ++row) {
        const unsigned char* bits = bm.buffer + static_cast<long>(row) * bm.pitch;
        for (unsigned col = 0; col < bm.width; ++col)
          if (bits[col >> 3] & (0x80 >> (col & 7)))
            image->set_black(x + g->bitmap_left + static_cast<LONG>(col), y - g->bitmap_top + static_cast<LONG>(row));
      }
    }
    // advance.x is in 26.6 units; a glyph that fails to load adds no advance.
    x += static_cast<LONG>(g->advance.x >> 6);
  }
  return x;
}
