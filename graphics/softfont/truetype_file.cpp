// The bounded TrueType reader behind soft-font download. Each read names
// the range it needs and the range is checked against what holds it (the
// file, the table, the subtable) first; nothing is read on trust of a
// length or offset stored in the file.
#include "softfont/truetype_file.h"

#include <cstring>

#include "softfont/cp1252_upper.h"

namespace {

constexpr DWORD kOffsetTableSize = 12;
constexpr DWORD kDirectoryEntrySize = 16;
// Each minimum reaches the end of the last field read: head's last read ends at byte 52, hhea's at
// 36, maxp's at 6.
constexpr DWORD kHeadMinimum = 54;
constexpr DWORD kHheaMinimum = 36;
constexpr DWORD kMaxpMinimum = 6;
constexpr WORD kPlatformWindows = 3;
constexpr DWORD kSymbolCodeLimit = 0xFF;

// [at, at + need) lies inside [0, size).
bool fits(DWORD size, DWORD at, DWORD need) { return at <= size && need <= size - at; }

SHORT s16(const BYTE* p) { return static_cast<SHORT>(tt_u16(p)); }

// haveHead is set only for a table long enough; otherwise the fields keep the zeros tt_open reset
// them to.
void read_head(TrueTypeFile* f) {
  TrueTypeTable t{};
  if (!tt_table(*f, "head", &t) || t.length < kHeadMinimum) return;
  f->haveHead = true;
  f->unitsPerEm = tt_u16(t.data + 18);
  f->xMin = s16(t.data + 36);
  f->yMin = s16(t.data + 38);
  f->xMax = s16(t.data + 40);
  f->yMax = s16(t.data + 42);
  f->indexToLocFormat = s16(t.data + 50);
}

void read_hhea(TrueTypeFile* f) {
  TrueTypeTable t{};
  if (!tt_table(*f, "hhea", &t) || t.length < kHheaMinimum) return;
  f->haveHhea = true;
  f->advanceWidthMax = tt_u16(t.data + 10);
  f->numberOfHMetrics = tt_u16(t.data + 34);
}

void read_maxp(TrueTypeFile* f) {
  TrueTypeTable t{};
  if (tt_table(*f, "maxp", &t) && t.length >= kMaxpMinimum) f->numGlyphs = tt_u16(t.data + 4);
}

// A subtable of cmap as a bounded range of the cmap table.
struct Subtable {
  const BYTE* data;
  DWORD length;
};

bool find_subtable(const TrueTypeTable& cmap, Subtable* out) {
  if (cmap.length < 4) return false;
  // Encoding records are 8 bytes from offset 4, with the platform ID first and the subtable's
  // offset at +4. The first Windows record is chosen, otherwise the last record.
  const DWORD count = tt_u16(cmap.data + 2);
  if (!fits(cmap.length, 4, count * 8) || count == 0) return false;
  DWORD chosen = count - 1;
  for (DWORD i = 0; i < count; ++i) {
    if (tt_u16(cmap.data + 4 + i * 8) == kPlatformWindows) {
      chosen = i;
      break;
    }
  }
  const DWORD offset = tt_u32(cmap.data + 4 + chosen * 8 + 4);
  if (!fits(cmap.length, offset, 4)) return false;
  // The stored length is believed only as far as the table reaches.
  DWORD length = tt_u16(cmap.data + offset + 2);
  // At least format and length must lie in the table. With cmap length 1000, offset 900 and a
  // stored length of 200, the length becomes 100.
  if (!fits(cmap.length, offset, length)) length = cmap.length - offset;
  *out = {cmap.data + offset, length};
  return true;
}

bool format0_glyph(const Subtable& s, DWORD code, DWORD* glyph) {
  if (code > 255 || !fits(s.length, 6 + code, 1)) return false;
  *glyph = s.data[6 + code];
  return *glyph != 0;
}

DWORD format4_segments(const Subtable& s) {
  if (s.length < 14) return 0;
  // segCountX2 halved; four arrays of count entries plus the 2-byte pad need count * 8 + 2 bytes
  // from 14, so 4 segments need a length of at least 48.
  const DWORD count = tt_u16(s.data + 6) / 2;
  // endCode, pad, startCode, idDelta, idRangeOffset.
  return fits(s.length, 14, count * 8 + 2) ? count : 0;
}

DWORD symbol_shift(const Subtable& s, DWORD segments) {
  // The first startCode follows the endCodes and the pad. Its high byte, when nonzero, moves every
  // code into that page: start 0xF020 maps code 0x41 to 0xF041.
  const WORD firstStart = tt_u16(s.data + 16 + segments * 2);
  return firstStart & 0xFF00;
}

bool format4_glyph(const Subtable& s, DWORD code, bool text, DWORD* glyph) {
  const DWORD segments = format4_segments(s);
  if (segments == 0) return false;
  const DWORD shift = symbol_shift(s, segments);
  if (shift) {
    code += shift;
  } else if (text && code == 127) {
    return false;
  } else if (text && code >= kCp1252FirstCode && code <= kCp1252LastCode) {
    code = kCp1252Upper[code - kCp1252FirstCode];
  }
  const DWORD ends = 14, starts = ends + segments * 2 + 2;
  const DWORD deltas = starts + segments * 2, ranges = deltas + segments * 2;
  for (DWORD i = 0; i < segments; ++i) {
    const DWORD end = tt_u16(s.data + ends + i * 2);
    // The first segment whose endCode reaches the code decides; if it ends at 0xFFFF or starts
    // above the code, there is no glyph.
    if (end < code) continue;
    const DWORD start = tt_u16(s.data + starts + i * 2);
    if (end == 0xFFFF || start > code) return false;
    const WORD delta = tt_u16(s.data + deltas + i * 2);
    const DWORD rangeOffset = tt_u16(s.data + ranges + i * 2);
    DWORD g = 0;
    if (rangeOffset == 0) {
      // Arithmetic is modulo 65536: code 0x41 with delta 0xFFE3 gives glyph 0x24.
      g = (code + delta) & 0xFFFF;
    } else {
      // The offset counts from this segment's own idRangeOffset entry, then two bytes per code
      // past start.
      const DWORD at = ranges + i * 2 + rangeOffset + (code - start) * 2;
      if (!fits(s.length, at, 2)) return false;
      g = tt_u16(s.data + at);
      // The delta applies to a mapped entry as well; 0 stays missing.
      if (g != 0) g = (g + delta) & 0xFFFF;
    }
    *glyph = g;
    return g != 0;
  }
  return false;
}

}  // namespace

bool tt_open(const void* bytes, ULONG size, TrueTypeFile* file) {
  *file = {};
  // The file is reset first, so a failed open leaves nothing set. CFF outlines (OTTO) and
  // collections (ttcf) are refused.
  if (!bytes || size < kOffsetTableSize) return false;
  const auto* b = static_cast<const BYTE*>(bytes);
  if (std::memcmp(b, "OTTO", 4) == 0 || std::memcmp(b, "ttcf", 4) == 0) return false;
  const DWORD version = tt_u32(b);
  if (version != 0x00010000 && std::memcmp(b, "true", 4) != 0) return false;
  file->bytes = b;
  file->size = size;
  file->tableCount = tt_u16(b + 4);
  if (!fits(size, kOffsetTableSize, DWORD{file->tableCount} * kDirectoryEntrySize)) return false;
  read_head(file);
  read_hhea(file);
  read_maxp(file);
  return true;
}

bool tt_table(const TrueTypeFile& file, const char* tag, TrueTypeTable* table) {
  *table = {};
  for (DWORD i = 0; i < file.tableCount; ++i) {
    const BYTE* entry = file.bytes + kOffsetTableSize + i * kDirectoryEntrySize;
    if (std::memcmp(entry, tag, 4) != 0) continue;
    const DWORD offset = tt_u32(entry + 8), length = tt_u32(entry + 12);
    if (!fits(file.size, offset, length)) return false;
    *table = {file.bytes + offset, offset, length};
    return true;
  }
  return false;
}

bool tt_glyph_location(const TrueTypeFile& file, DWORD glyph, DWORD* offset, DWORD* length) {
  TrueTypeTable loca{}, glyf{};
  if (!file.haveHead || glyph >= file.numGlyphs) return false;
  if (!tt_table(file, "loca", &loca) || !tt_table(file, "glyf", &glyf)) return false;
  DWORD start = 0, end = 0;
  if (file.indexToLocFormat) {
    // The long format needs entries glyph and glyph + 1, 8 bytes; the short one stores half
    // offsets, so entries 0x10 and 0x18 give bytes 32 to 48, length 16.
    if (!fits(loca.length, glyph * 4, 8)) return false;
    start = tt_u32(loca.data + glyph * 4);
    end = tt_u32(loca.data + glyph * 4 + 4);
  } else {
    if (!fits(loca.length, glyph * 2, 4)) return false;
    start = DWORD{tt_u16(loca.data + glyph * 2)} * 2;
    end = DWORD{tt_u16(loca.data + glyph * 2 + 2)} * 2;
  }
  // An empty glyph, start equal to end, succeeds with length 0; the offset returned counts from
  // the start of the file.
  if (end < start || !fits(glyf.length, start, end - start)) return false;
  *offset = glyf.offset + start;
  *length = end - start;
  return true;
}

WORD tt_advance_width(const TrueTypeFile& file, DWORD glyph) {
  TrueTypeTable hmtx{};
  if (!file.haveHhea || !tt_table(file, "hmtx", &hmtx)) return 0;
  // Glyphs from numberOfHMetrics on get advanceWidthMax; below that each entry is 4 bytes with the
  // advance first. 0 means no width.
  if (glyph >= file.numberOfHMetrics) return file.advanceWidthMax;
  return fits(hmtx.length, glyph * 4, 2) ? tt_u16(hmtx.data + glyph * 4) : 0;
}

bool tt_glyph_for_code(const TrueTypeFile& file, DWORD code, DWORD* glyph) {
  TrueTypeTable cmap{};
  Subtable s{};
  if (code > 255 || !tt_table(file, "cmap", &cmap) || !find_subtable(cmap, &s)) return false;
  switch (tt_u16(s.data)) {
    case 0:
      return format0_glyph(s, code, glyph);
    case 4:
      return format4_glyph(s, code, true, glyph);
    default:
      return false;
  }
}

int tt_components(const BYTE* glyph, DWORD length, WORD* out, int max) {
  constexpr WORD kArgsAreWords = 0x1, kScale = 0x8, kMoreComponents = 0x20, kXYScale = 0x40,
                 kTwoByTwo = 0x80;
  // Components start after the 10-byte glyph header: flags and glyph index, 2- or 4-byte
  // arguments, then a scale of 2, 4 or 8 bytes, so flags 0x21 give 8 bytes. -1 when truncated or
  // past max.
  DWORD at = 10;
  int count = 0;
  for (;;) {
    if (!fits(length, at, 4) || count == max) return -1;
    const WORD flags = tt_u16(glyph + at);
    out[count++] = tt_u16(glyph + at + 2);
    DWORD size = 4 + ((flags & kArgsAreWords) ? 4 : 2);
    if (flags & kScale) size += 2;
    else if (flags & kXYScale) size += 4;
    else if (flags & kTwoByTwo) size += 8;
    if (!fits(length, at, size)) return -1;
    at += size;
    if (!(flags & kMoreComponents)) return count;
  }
}

DWORD tt_checksum(const BYTE* data, DWORD length) {
  DWORD sum = 0;
  DWORD i = 0;
  // Big-endian words summed modulo 2^32; a tail of 1 to 3 bytes is padded with zeros, so 6 bytes
  // sum one word and the last two bytes followed by two zeros.
  for (; i + 4 <= length; i += 4) sum += tt_u32(data + i);
  if (i < length) {
    BYTE last[4] = {0, 0, 0, 0};
    std::memcpy(last, data + i, length - i);
    sum += tt_u32(last);
  }
  return sum;
}
