// PCL text onto the page. FreeType renders outline glyphs in monochrome at
// the page's resolution; faces are kept per font and rebuilt when a
// downloaded font has received glyphs since.
#include "reader/text_drawing.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstring>

#include "reader/truetype_rebuild.h"

namespace kl::reader {

namespace {

// Windows-1252 codes 128-159 as Unicode.
constexpr std::uint16_t kCp1252C1[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                         0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

// Typefaces drawn with the serif substitute.
constexpr long kSerifTypefaces[] = {4101, 4197, 4113, 16901, 4140, 4168, 24703};

bool serif(long typeface) {
  for (long t : kSerifTypefaces)
    if (t == typeface) return true;
  return false;
}

// The process's fontconfig configuration, loaded once and given back at
// exit so that leak checkers see it freed.
struct Config {
  FcConfig* config = FcInitLoadConfigAndFonts();
  ~Config() {
    if (config) FcConfigDestroy(config);
  }
};

std::string fontconfig_file(const std::string& family, bool bold, bool italic) {
  // Function-local static: the configuration is loaded on the first lookup and destroyed at
  // program exit; if loading failed, every lookup returns an empty path.
  static Config holder;
  FcConfig* config = holder.config;
  if (!config) return {};
  FcPattern* p = FcPatternCreate();
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(p, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(p, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Configuration substitutions and defaults are applied before matching. FcFontMatch returns the
  // closest installed font, which need not be the named family.
  FcConfigSubstitute(config, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, p, &result);
  std::string file;
  FcChar8* s = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &s) == FcResultMatch && s) file = reinterpret_cast<const char*>(s);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(p);
  return file;
}

}  // namespace

struct TextDrawer::Face {
  // FT_New_Memory_Face reads from this buffer without copying it, so the buffer must outlive face.
  // Being declared first, it is destroyed after the destructor body has released face.
  std::vector<std::uint8_t> bytes;  // the rebuilt file of a downloaded font
  FT_Face face = nullptr;
  unsigned revision = 0;
  bool resident = false;
  ~Face() {
    if (face) FT_Done_Face(face);
  }
};

TextDrawer::TextDrawer(PageCanvas& canvas, Listing& listing, const SoftFontStore& store)
    : canvas_(canvas), listing_(listing), store_(store) {}

TextDrawer::~TextDrawer() {
  // Faces belong to the library and are released before it.
  faces_.clear();
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

void TextDrawer::reset() {
  attributes_ = FontAttributes{};
  selected_id_ = -1;
  last_note_.clear();
}

void TextDrawer::observe(const PclToken& t) {
  if (t.param != '(') return;
  if (t.group == 0 && t.letter == 'X') {
    selected_id_ = t.number;
    return;
  }
  // Only \e(s commands and group-0 commands other than X get past here. All of them end selection
  // by ID, but only the s group changes attributes.
  if (t.group != 's' && !(t.group == 0 && t.letter != 'X')) return;
  // Any attribute selects by attributes again.
  selected_id_ = -1;
  if (t.group != 's') return;
  switch (t.letter) {
    // A height or pitch outside its range is ignored and the previous value kept; the other
    // attributes are taken unchecked.
    case 'V': if (t.value > 0 && t.value <= 999.75) attributes_.height = t.value; break;
    case 'H': if (t.value > 0 && t.value <= 576) attributes_.pitch = t.value; break;
    case 'P': attributes_.spacing = static_cast<int>(t.number); break;
    case 'S': attributes_.style = static_cast<int>(t.number); break;
    case 'B': attributes_.weight = static_cast<int>(t.number); break;
    case 'T': attributes_.typeface = t.number; break;
    default: break;
  }
}

TextDrawer::Face* TextDrawer::outline_face(long id, const SoftFont& font, std::size_t offset) {
  // The "id " prefix keeps downloaded fonts apart from resident keys, which start with a family
  // name.
  std::unique_ptr<Face>& slot = faces_["id " + std::to_string(id)];
  // A face built for the font's current revision is reused. Any glyph or control received since
  // then bumps the revision and forces a rebuild.
  if (slot && slot->revision == font.revision && slot->face) return slot.get();
  slot = std::make_unique<Face>();
  slot->revision = font.revision;
  slot->bytes = rebuild_truetype(font.tables, font.glyphs);
  // FreeType is started lazily; on failure library_ stays null and the next call tries again.
  if (!library_ && FT_Init_FreeType(reinterpret_cast<FT_Library*>(&library_)) != 0) library_ = nullptr;
  if (slot->bytes.empty() || !library_ ||
      FT_New_Memory_Face(static_cast<FT_Library>(library_), slot->bytes.data(), static_cast<FT_Long>(slot->bytes.size()), 0,
                         &slot->face) != 0) {
    // The failed slot keeps a null face, so the rebuild and its error are repeated on each later
    // call at the same revision.
    slot->face = nullptr;
    listing_.error(offset, "font " + std::to_string(id) + " cannot be rebuilt as a TrueType font");
    return nullptr;
  }
  return slot.get();
}

TextDrawer::Face* TextDrawer::resident_face(std::size_t offset) {
  const FontAttributes& a = attributes_;
  // Fixed spacing wins over typeface: a proportional font with typeface 4101 and weight 3 gives
  // the key "Liberation Serif bold".
  const std::string family = a.spacing == 0 ? "Liberation Mono" : serif(a.typeface) ? "Liberation Serif" : "Liberation Sans";
  const bool bold = a.weight >= 3, italic = a.style == 1;
  const std::string key = family + (bold ? " bold" : "") + (italic ? " italic" : "");
  std::unique_ptr<Face>& slot = faces_[key];
  // A resident slot is made once per key, and a failed lookup is cached as a null face rather than
  // retried.
  if (!slot) {
    slot = std::make_unique<Face>();
    slot->resident = true;
    const std::string file = fontconfig_file(family, bold, italic);
    if (!library_ && FT_Init_FreeType(reinterpret_cast<FT_Library*>(&library_)) != 0) library_ = nullptr;
    if (file.empty() || !library_ || FT_New_Face(static_cast<FT_Library>(library_), file.c_str(), 0, &slot->face) != 0)
      slot->face = nullptr;
  }
  const std::string note = "resident typeface " + std::to_string(a.typeface) + " drawn with the substitute " + key +
                           " (a preview, not the printer's face)";
  // The note is listed only when it differs from the last one. It is remembered even when the
  // listing is not wanted, so a run of text under one font gives a single line.
  if (note != last_note_ && listing_.wanted()) listing_.line(offset, note);
  last_note_ = note;
  return slot->face ? slot.get() : nullptr;
}

void TextDrawer::put(double x, double y) {
  PageBitmap* page = canvas_.page();
  if (!page) return;
  long px = 0, py = 0;
  // Coordinates are floored to the logical pixel before they are converted to physical page
  // pixels.
  canvas_.to_physical(std::lround(std::floor(x)), std::lround(std::floor(y)), px, py);
  if (px < 0 || py < 0 || px >= page->width || py >= page->height) {
    canvas_.add_clipped(1);
    return;
  }
  page->set_black(static_cast<int>(px), static_cast<int>(py));
}

double TextDrawer::draw_bitmap(const SoftFont& font, long code, double x, double y) {
  auto it = font.bitmaps.find(code);
  if (it == font.bitmaps.end()) return -1;
  const BitmapChar& c = it->second;
  const int dpi = canvas_.x_dpi();
  // Enlargement is by a whole factor only: a 300 dpi font on a 600 dpi page gives 2, and on a 400
  // dpi page gives 1. Format 0 fonts keep x_dpi 0 and always get 1.
  const int factor = font.x_dpi > 0 && dpi > font.x_dpi && dpi % font.x_dpi == 0 ? dpi / font.x_dpi : 1;
  const std::size_t row_bytes = static_cast<std::size_t>((c.width + 7) / 8);
  for (int r = 0; r < c.height; ++r) {
    for (int col = 0; col < c.width; ++col) {
      const std::size_t at = static_cast<std::size_t>(r) * row_bytes + static_cast<std::size_t>(col / 8);
      // A pattern shorter than width × height stops here with the rows drawn so far and returns
      // the full advance.
      if (at >= c.bits.size()) return c.delta_x / 4.0 * factor;
      if (!(c.bits[at] & (0x80 >> (col % 8)))) continue;
      // A landscape pattern stands on the page's long side: its columns
      // run down the logical page and its rows along it, backwards.
      const double dx = c.orientation ? c.top - r : c.left + col;
      const double dy = c.orientation ? c.left + col : r - c.top;
      for (int fy = 0; fy < factor; ++fy)
        for (int fx = 0; fx < factor; ++fx) put(x + dx * factor + fx, y + dy * factor + fy);
    }
  }
  canvas_.mark();
  // delta_x is in quarter dots: 120 gives 30 dots, or 60 with factor 2.
  return c.delta_x / 4.0 * factor;
}

double TextDrawer::draw_outline(Face* f, unsigned glyph, double x, double y) {
  FT_Face face = f->face;
  // A fixed-pitch resident font is sized by its pitch: the substitute's
  // characters are 0.6 em wide.
  const double points = f->resident && attributes_.spacing == 0 ? 120.0 / attributes_.pitch : attributes_.height;
  const auto size = static_cast<FT_F26Dot6>(std::lround(points * 64));
  FT_Set_Char_Size(face, 0, size, static_cast<FT_UInt>(canvas_.x_dpi()), static_cast<FT_UInt>(canvas_.y_dpi()));
  // The mono target and render give 1 bit per pixel, most significant bit first, with pitch bytes
  // per row.
  if (FT_Load_Glyph(face, glyph, FT_LOAD_TARGET_MONO) != 0 || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0)
    return -1;
  const FT_Bitmap& b = face->glyph->bitmap;
  for (unsigned r = 0; r < b.rows; ++r)
    for (unsigned c = 0; c < b.width; ++c)
      if (b.buffer[static_cast<long>(r) * b.pitch + c / 8] & (0x80 >> (c % 8)))
        put(x + face->glyph->bitmap_left + c, y - face->glyph->bitmap_top + r);
  canvas_.mark();
  // The design advance scaled, as the printer moves: hinting does not
  // change where the next character starts.
  return face->glyph->linearHoriAdvance / 65536.0;
}

double TextDrawer::draw(std::span<const std::uint8_t> codes, double x, double y, std::size_t offset) {
  const SoftFont* font = selected_id_ >= 0 ? store_.font(selected_id_) : nullptr;
  // An ID with no downloaded font falls back to the resident face chosen by attributes, and the
  // fallback is reported on each draw.
  if (selected_id_ >= 0 && !font && listing_.wanted())
    listing_.line(offset, "font " + std::to_string(selected_id_) + " is not downloaded: the resident font is drawn");
  Face* face = nullptr;
  // A bitmap font leaves face null and draws through draw_bitmap. A scalable font whose rebuild
  // fails leaves every code unknown.
  if (font && font->format == 15) face = outline_face(selected_id_, *font, offset);
  else if (!font) face = resident_face(offset);
  double moved = 0;
  bool known = true;
  for (std::uint8_t code : codes) {
    double w = -1;
    if (font && font->format != 15) {
      w = draw_bitmap(*font, code, x + moved, y);
    } else if (face && font) {
      auto it = font->glyph_of_code.find(code);
      // Codes never downloaded, and codes deleted by font control, have no glyph and count as
      // unknown.
      if (it != font->glyph_of_code.end()) w = draw_outline(face, it->second, x + moved, y);
    } else if (face) {
      // Codes 0x80-0x9F go through the table, so 0x80 becomes U+20AC; other codes are taken as the
      // same Unicode value. A code the face lacks gets glyph index 0 and is drawn as that glyph.
      const FT_ULong u = code >= 0x80 && code <= 0x9F ? kCp1252C1[code - 0x80] : code;
      w = draw_outline(face, FT_Get_Char_Index(face->face, u), x + moved, y);
    }
    if (w < 0) {
      known = false;
      // An unknown code is skipped without moving the cursor and the remaining codes are still
      // drawn; the call then returns -1.
      continue;
    }
    moved += w;
  }
  return known ? moved : -1;
}

}  // namespace kl::reader
