// Arbitrary bytes as a font file to the soft-font TrueType reader: every
// table, every glyph (and the components of composites, followed with a
// depth limit and a cycle guard as the download does), every code of the
// character map and every advance width. Nothing may be read outside the
// input; the answers must lie inside it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "softfont/truetype_file.h"

namespace {

constexpr int kMaxDepth = 8;

void walk(const TrueTypeFile& f, DWORD glyph, std::vector<DWORD>& chain) {
  DWORD offset = 0, length = 0;
  if (!tt_glyph_location(f, glyph, &offset, &length)) return;
  if (offset > f.size || length > f.size - offset) __builtin_trap();
  if (length < 10 || static_cast<SHORT>(tt_u16(f.bytes + offset)) >= 0) return;
  WORD parts[64];
  const int n = tt_components(f.bytes + offset, length, parts, 64);
  if (n < 0 || static_cast<int>(chain.size()) >= kMaxDepth) return;
  chain.push_back(glyph);
  for (int i = 0; i < n; ++i) {
    bool cycle = false;
    for (DWORD up : chain) cycle = cycle || up == parts[i];
    if (!cycle) walk(f, parts[i], chain);
  }
  chain.pop_back();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TrueTypeFile f{};
  if (!tt_open(data, static_cast<ULONG>(size), &f)) return 0;
  const char* tags[] = {"cvt ", "fpgm", "head", "hhea", "hmtx", "maxp", "prep", "OS/2", "PCLT", "cmap", "loca", "glyf"};
  for (const char* tag : tags) {
    TrueTypeTable t{};
    if (!tt_table(f, tag, &t)) continue;
    if (t.offset > size || t.length > size - t.offset) __builtin_trap();
    (void)tt_checksum(t.data, t.length);
  }
  const DWORD glyphs = f.numGlyphs < 4096 ? f.numGlyphs : 4096;
  std::vector<DWORD> chain;
  for (DWORD g = 0; g <= glyphs; ++g) {
    walk(f, g, chain);
    (void)tt_advance_width(f, g);
  }
  for (DWORD code = 0; code < 256; ++code) {
    DWORD g = 0;
    if (tt_glyph_for_code(f, code, &g) && g > 0xFFFF) __builtin_trap();
  }
  return 0;
}
