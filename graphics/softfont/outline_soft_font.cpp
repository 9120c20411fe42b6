// Outline soft fonts: the format 15 header with its PANOSE and TrueType
// table segments, and glyphs as their TrueType outline data, read from the
// application's font file through the bounded reader (truetype_file.h).
//
// A composite glyph's components are sent before the glyph itself, each
// under code 256, so the printer holds every part when the composite
// arrives. Components are followed at most kMaxCompositeDepth deep, and a
// glyph that is its own ancestor is refused, as is a composite whose
// components cannot all be sent: its code then stays unfound and the text
// is drawn as graphics.
//
// A glyph without outline (a space) is still sent, with no outline bytes:
// the printer takes its advance from the font's metrics only for a glyph
// it holds.
#include <cstring>
#include <vector>

#include "output/output_stream.h"
#include "engine/ifimetrics.h"
#include "pdev/driver_pdev.h"
#include "softfont/soft_font.h"
#include "softfont/soft_font_output.h"
#include "softfont/soft_font_private.h"
#include "softfont/truetype_file.h"

namespace {

constexpr DWORD kHeaderSize = 72;
constexpr DWORD kPcltMinimum = 54;
constexpr DWORD kOs2PanoseMinimum = 78;
constexpr DWORD kMaxSegment = 0xFFFF;
constexpr WORD kSymbolSet9U = 309;
constexpr int kMaxCompositeDepth = 8;
constexpr int kMaxComponents = 64;
constexpr DWORD kComponentCode = 256;
constexpr const char* kGtTables[] = {"cvt ", "fpgm", "head", "hhea", "hmtx", "maxp", "prep"};

void put16(BYTE* p, DWORD v) {
  p[0] = static_cast<BYTE>((v >> 8) & 0xFF);
  p[1] = static_cast<BYTE>(v & 0xFF);
}
void put32(BYTE* p, DWORD v) {
  put16(p, v >> 16);
  put16(p + 2, v & 0xFFFF);
}

bool open_font(FONTOBJ* font, TrueTypeFile* file) {
  ULONG size = 0;
  const void* bytes = FONTOBJ_pvTrueTypeFontFile(font, &size);
  return tt_open(bytes, size, file);
}

// The PCLT values the header copies, in the file's byte order unless the
// table was written little-endian (its version reads 00 00 01 00).
struct Pclt {
  bool present;
  DWORD fontNumber;
  WORD xHeight, typeFamily, capHeight, symbolSet;
  BYTE strokeWeight, serifStyle;
};

Pclt read_pclt(const TrueTypeFile& f) {
  TrueTypeTable t{};
  Pclt p{};
  if (!tt_table(f, "PCLT", &t) || t.length < kPcltMinimum) return p;
  const bool swapped = t.data[0] == 0 && t.data[1] == 0 && t.data[2] == 1 && t.data[3] == 0;
  auto u16 = [&](DWORD at) {
    const WORD v = tt_u16(t.data + at);
    return swapped ? static_cast<WORD>((v >> 8) | (v << 8)) : v;
  };
  const DWORD n = tt_u32(t.data + 4);
  p.present = true;
  p.fontNumber = swapped ? ((n >> 24) | ((n >> 8) & 0xFF00) | ((n << 8) & 0xFF0000) | (n << 24)) : n;
  p.xHeight = u16(10);
  p.typeFamily = u16(14);
  p.capHeight = u16(16);
  p.symbolSet = u16(18);
  p.strokeWeight = t.data[50];
  p.serifStyle = t.data[52];
  return p;
}

void fill_header(const DriverPdev* pdev, FONTOBJ* font, const TrueTypeFile& f, BYTE* h) {
  const Pclt pclt = read_pclt(f);
  const LONG points = soft_font_hundredths(pdev->text.pointSize) / 100;
  put16(h, kHeaderSize);
  h[2] = 15;
  h[3] = 2;
  if (f.haveHead) {
    put16(h + 8, static_cast<DWORD>(f.xMax - f.xMin));
    put16(h + 10, static_cast<DWORD>(f.yMax - f.yMin));
  }
  h[13] = 1;
  put16(h + 14, pclt.present ? pclt.symbolSet : kSymbolSet9U);
  DWORD space = 0;
  if (tt_glyph_for_code(f, ' ', &space)) put16(h + 16, tt_advance_width(f, space));
  put16(h + 20, pclt.present ? pclt.xHeight : static_cast<DWORD>(points * 3));
  h[24] = pclt.present ? pclt.strokeWeight : 0;
  h[25] = pclt.present ? static_cast<BYTE>(pclt.typeFamily & 0xFF) : 255;
  h[26] = pclt.present ? static_cast<BYTE>(pclt.typeFamily >> 8) : 0;
  h[27] = pclt.present ? pclt.serifStyle : 0;
  put16(h + 38, 255);
  const IFIMETRICS* ifi = pclt.present ? nullptr : FONTOBJ_pifi(font);
  put16(h + 42, pclt.present ? pclt.capHeight : static_cast<DWORD>(ifi ? ifi->fwdCapHeight : 0));
  put32(h + 44, pclt.present ? pclt.fontNumber : 0);
  if (f.haveHead) {
    put16(h + 64, f.unitsPerEm);
    put16(h + 66, static_cast<DWORD>(-(f.unitsPerEm / 5)));
    put16(h + 68, f.unitsPerEm / 20u);
  }
  h[70] = 1;
}

// The "GT" segment's data: an offset table, the directory with its
// leading "gdir" entry, and the tables, each padded to 4 bytes. Empty
// when the font has none of the tables.
std::vector<BYTE> table_file(const TrueTypeFile& f) {
  std::vector<TrueTypeTable> tables;
  std::vector<const char*> tags;
  for (const char* tag : kGtTables) {
    TrueTypeTable t{};
    if (tt_table(f, tag, &t)) {
      tables.push_back(t);
      tags.push_back(tag);
    }
  }
  if (tables.empty()) return {};
  const DWORD entries = static_cast<DWORD>(tables.size()) + 1;
  DWORD size = 12 + 16 * entries;
  for (const TrueTypeTable& t : tables) size += (t.length + 3) & ~3u;
  std::vector<BYTE> out(size, 0);
  std::memcpy(out.data(), f.bytes, 12);
  put16(out.data() + 4, entries);
  put16(out.data() + 10, 0);
  std::memcpy(out.data() + 12, "gdir", 4);
  DWORD at = 12 + 16 * entries;
  for (std::size_t i = 0; i < tables.size(); ++i) {
    BYTE* e = out.data() + 12 + 16 * (i + 1);
    std::memcpy(e, tags[i], 4);
    put32(e + 4, tt_checksum(tables[i].data, tables[i].length));
    put32(e + 8, at);
    put32(e + 12, tables[i].length);
    std::memcpy(out.data() + at, tables[i].data, tables[i].length);
    at += (tables[i].length + 3) & ~3u;
  }
  return out;
}

void append_segment(std::vector<BYTE>& out, const char* id, const BYTE* data, DWORD size) {
  const BYTE head[4] = {static_cast<BYTE>(id[0]), static_cast<BYTE>(id[1]), static_cast<BYTE>(size >> 8),
                        static_cast<BYTE>(size)};
  out.insert(out.end(), head, head + 4);
  out.insert(out.end(), data, data + size);
}

// The segments after the header, ending with the null segment and the
// checksum that makes header bytes 64-71 and all segment bytes sum to 0.
bool segments(const TrueTypeFile& f, const BYTE* header, std::vector<BYTE>* out) {
  TrueTypeTable os2{};
  if (tt_table(f, "OS/2", &os2) && os2.length >= kOs2PanoseMinimum) append_segment(*out, "PA", os2.data + 32, 10);
  const std::vector<BYTE> gt = table_file(f);
  if (gt.empty() || gt.size() > kMaxSegment) return false;
  append_segment(*out, "GT", gt.data(), static_cast<DWORD>(gt.size()));
  const BYTE null[5] = {0xFF, 0xFF, 0, 0, 0};
  out->insert(out->end(), null, null + 5);
  DWORD sum = 0;
  for (DWORD i = 64; i < kHeaderSize; ++i) sum += header[i];
  for (BYTE b : *out) sum += b;
  out->push_back(static_cast<BYTE>((256 - sum % 256) % 256));
  return true;
}

enum class GlyphResult { Sent, Missing, Failed };

GlyphResult send_record(DriverPdev* pdev, const TrueTypeFile& f, WORD fontId, DWORD index, DWORD code,
                        DWORD offset, DWORD length) {
  if (!soft_font_make_room(pdev, fontId, length)) return GlyphResult::Failed;
  BYTE head[8] = {15, 0, 2, 15};
  put16(head + 4, length + 4);
  put16(head + 6, index);
  DWORD sum = head[4] + head[5] + head[6] + head[7];
  for (DWORD i = 0; i < length; ++i) sum += f.bytes[offset + i];
  const BYTE tail[2] = {0, static_cast<BYTE>((256 - sum % 256) % 256)};
  if (!soft_font_escape(pdev, '*', 'c', static_cast<LONG>(code), 'E') ||
      !soft_font_escape(pdev, '(', 's', static_cast<LONG>(length + 10), 'W') || !output_write(pdev, head, 8) ||
      !output_write(pdev, f.bytes + offset, length) || !output_write(pdev, tail, 2))
    return GlyphResult::Failed;
  soft_font_spend(pdev, soft_font_by_id(pdev, fontId), length + 10);
  return GlyphResult::Sent;
}

// `chain` holds the glyphs whose components are being sent, outermost
// first, to refuse cycles.
GlyphResult send_tree(DriverPdev* pdev, const TrueTypeFile& f, WORD fontId, DWORD index, DWORD code,
                      std::vector<DWORD>& chain) {
  DWORD offset = 0, length = 0;
  if (!tt_glyph_location(f, index, &offset, &length)) return GlyphResult::Missing;
  if (length > 0 && length < 10) return GlyphResult::Missing;
  if (length >= 10 && static_cast<SHORT>(tt_u16(f.bytes + offset)) < 0) {
    WORD parts[kMaxComponents];
    const int n = tt_components(f.bytes + offset, length, parts, kMaxComponents);
    if (n < 0 || chain.size() >= kMaxCompositeDepth) return GlyphResult::Missing;
    chain.push_back(index);
    for (int i = 0; i < n; ++i) {
      for (DWORD up : chain)
        if (up == parts[i]) return GlyphResult::Missing;
      const GlyphResult r = send_tree(pdev, f, fontId, parts[i], kComponentCode, chain);
      if (r != GlyphResult::Sent) return r;
    }
    chain.pop_back();
  }
  // The record's length is 16-bit.
  if (length + 4 > 0xFFFF) return GlyphResult::Missing;
  return send_record(pdev, f, fontId, index, code, offset, length);
}

}  // namespace

HeaderResult send_outline_header(DriverPdev* pdev, FONTOBJ* font, WORD fontId) {
  TrueTypeFile f{};
  if (!open_font(font, &f)) return HeaderResult::Unusable;
  BYTE h[kHeaderSize] = {};
  fill_header(pdev, font, f, h);
  std::vector<BYTE> segs;
  if (!segments(f, h, &segs)) return HeaderResult::Unusable;
  const auto n = static_cast<DWORD>(segs.size());
  if (pdev->printerMemory < static_cast<LONGLONG>(n)) purge_soft_fonts(pdev, soft_font_page(pdev));
  if (!soft_font_give_id(pdev, fontId) || !soft_font_escape(pdev, ')', 's', static_cast<LONG>(kHeaderSize + n), 'W') ||
      !output_write(pdev, h, kHeaderSize) || !output_write(pdev, segs.data(), n))
    return HeaderResult::Failed;
  if (SoftFontRecord* r = soft_font_by_id(pdev, fontId)) {
    soft_font_spend(pdev, r, n);
    r->glyphTotal = f.numGlyphs;
    r->longOffsets = f.indexToLocFormat ? 1 : 0;
  }
  return HeaderResult::Sent;
}

BOOL send_outline_glyph(DriverPdev* pdev, FONTOBJ* font, WORD fontId, HGLYPH glyph) {
  TrueTypeFile f{};
  SoftFontRecord* r = soft_font_by_id(pdev, fontId);
  if (!r || !open_font(font, &f)) return TRUE;
  const DWORD code = soft_font_code(*r, glyph);
  const LONG slot = soft_font_slot(*r, glyph);
  DWORD index = glyph;
  if (slot < 0 || (r->blockBase == kNoBlock && !tt_glyph_for_code(f, code, &index))) return TRUE;
  std::vector<DWORD> chain;
  const GlyphResult result = send_tree(pdev, f, fontId, index, code, chain);
  if (result == GlyphResult::Failed) return FALSE;
  if (result == GlyphResult::Sent) {
    if (SoftFontRecord* again = soft_font_by_id(pdev, fontId)) {
      mark_downloaded(*again, static_cast<DWORD>(slot));
      again->lastPage = soft_font_page(pdev);
    }
  }
  return TRUE;
}

BOOL soft_font_outline_width(const DriverPdev* pdev, FONTOBJ* font, HGLYPH glyph, int code, WORD* width, WORD* em) {
  TrueTypeFile f{};
  if (!pdev || !font || !width || !em || !open_font(font, &f) || !f.haveHead || f.unitsPerEm == 0) return FALSE;
  DWORD index = glyph;
  if (!pdev->text.blockMode && (code < 0 || !tt_glyph_for_code(f, static_cast<DWORD>(code), &index))) return FALSE;
  *width = tt_advance_width(f, index);
  *em = f.unitsPerEm;
  return TRUE;
}
