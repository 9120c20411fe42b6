// Private to the engine: a realised font behind its FONTOBJ, the font file
// it reads, and the FreeType calls the font and text files share. FreeType
// stays behind this header.
//
// A realised font is used by one thread at a time for its glyphs, but the
// driver and GDI may ask for glyph data from different threads: its cached
// glyphs, advances and glyph set are guarded by the font's own mutex.
// Faces are made and closed under the FreeType library's lock
// (font_file.cpp).
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/font_realize.h"
#include "engine/fontobj.h"
#include "kernel/windef.h"

// A font file read once and shared by every font realised from it.
struct KlFontFile {
  std::string path;
  std::vector<BYTE> bytes;
  ULONG_PTR id = 0;  // FONTOBJ.iFile; never 0
};

// The file at `path`, read or found in the cache. Null with
// ERROR_FILE_NOT_FOUND, ERROR_READ_FAULT or ERROR_NOT_ENOUGH_MEMORY.
std::shared_ptr<const KlFontFile> kl_font_file_open(const std::string& path);
// Face `index` of `file` (which must outlive it), or null.
FT_Face kl_ft_open_face(const KlFontFile& file, int index);
void kl_ft_close_face(FT_Face face);

// A glyph's GLYPHDATA and the GLYPHBITS it points at.
struct KlGlyph {
  GLYPHDATA data{};
  std::unique_ptr<BYTE[]> bits;
};

struct KlFont {
  FONTOBJ fo{};  // first, so the FONTOBJ* is the record's address
  std::shared_ptr<const KlFontFile> file;
  FT_Face face = nullptr;
  LOGFONTW logfont{};
  KlFontDevice device;
  KlTextMetrics metrics{};
  KlFaceInfo info{};
  std::u16string windows_name;  // the Windows face a stand-in serves for, else empty
  KlFontTransform xform{};  // font units to device, y up
  FT_Matrix shape{};        // rotation and slant after hinting, 16.16
  bool shaped = false;      // shape is not the identity
  double base_dx = 1, base_dy = 0;  // baseline direction, device y down
  LONG ppem_x = 0, ppem_y = 0;
  LONG bold_extra = 0;      // pixels a bold simulation widens each glyph by
  LONG max_box_w = 0, max_box_h = 0;  // bounds of any glyph bitmap

  std::mutex mutex;         // guards what follows
  std::vector<LONG> advances;  // per glyph index, -1 until known
  std::unordered_map<HGLYPH, std::unique_ptr<KlGlyph>> glyphs;
  std::unique_ptr<BYTE[]> glyph_set;  // FD_GLYPHSET block, made on demand
  std::vector<HGLYPH> handles;        // the glyph set's handles in order
  XFORMOBJ* xformobj = nullptr;       // FONTOBJ_pxoGetXform's, made on demand
  std::unique_ptr<BYTE[]> ifimetrics; // FONTOBJ_pifi's block, made on demand

  ~KlFont();
};

// The font behind an engine FONTOBJ, or null for a foreign one.
KlFont* kl_font_of(const FONTOBJ* pfo);
// The glyph's data, rendered on first use; null with ERROR_INVALID_PARAMETER
// for an index beyond the face, or ERROR_NOT_ENOUGH_MEMORY.
const KlGlyph* kl_font_glyph(KlFont* font, HGLYPH glyph);
// The glyph's advance along the baseline in whole pixels; font->mutex held.
LONG kl_font_advance_locked(KlFont* font, HGLYPH glyph);
// The face's numbers from its tables (font_face.cpp); with no OS/2 table
// the horizontal header stands in. False with ERROR_NOT_ENOUGH_MEMORY.
bool kl_read_face_info(FT_Face face, KlFaceInfo* info);
// The metrics GetTextMetricsW reports for `font` (its face info, sizes,
// simulations and LOGFONTW already set).
KlTextMetrics kl_text_metrics_of(const KlFont& font);
