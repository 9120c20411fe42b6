// What a driver asks of a realised font besides its glyph bitmaps: its
// glyph set (the face's cmap within 16-bit Unicode as runs of consecutive
// values), all its glyph handles in the set's order, and its file.
#include <algorithm>
#include <cstring>
#include <new>

#include "engine/font_private.h"
#include "engine/winddi.h"
#include "kernel/errors.h"

namespace {

// A single cmap entry: a code unit and the glyph index it maps to.
struct Mapping {
  WCHAR code;
  HGLYPH glyph;
};

// FreeType hands out codes in ascending order. The loop ends when the returned glyph is 0, which
// marks the end of the map, or at the first code above 0xFFFF. Characters beyond 16 bits are
// therefore left out.
std::vector<Mapping> cmap_of(FT_Face face) {
  std::vector<Mapping> out;
  FT_UInt glyph = 0;
  for (FT_ULong code = FT_Get_First_Char(face, &glyph); glyph != 0 && code <= 0xFFFF;
       code = FT_Get_Next_Char(face, code, &glyph))
    out.push_back({static_cast<WCHAR>(code), glyph});
  return out;
}

// Builds the FD_GLYPHSET block and the handle list; font->mutex held.
bool build_glyph_set(KlFont* font) {
  // A new run starts at the first entry and wherever a code is not one more than the code before
  // it. For example, codes 0x20, 0x21, 0x22, 0x41 make two runs: 0x20 with 3 glyphs and 0x41 with
  // 1.
  std::vector<Mapping> map = cmap_of(font->face);
  ULONG runs = 0;
  for (size_t i = 0; i < map.size(); ++i)
    if (i == 0 || map[i].code != map[i - 1].code + 1) ++runs;
  // At least one WCRUN slot is reserved, even for an empty map. The handle array follows the runs
  // in the same block, so each run's phg points inside it and cjThis covers both.
  size_t header = offsetof(FD_GLYPHSET, awcrun) + std::max<ULONG>(runs, 1) * sizeof(WCRUN);
  size_t total = header + map.size() * sizeof(HGLYPH);
  // Can throw std::bad_alloc, which ensure_glyph_set catches.
  std::unique_ptr<BYTE[]> block(new BYTE[total]());
  font->handles.resize(map.size());
  auto* gs = reinterpret_cast<FD_GLYPHSET*>(block.get());
  gs->cjThis = static_cast<ULONG>(total);
  gs->flAccel = GS_16BIT_HANDLES;
  gs->cGlyphsSupported = static_cast<ULONG>(map.size());
  gs->cRuns = runs;
  auto* handles = reinterpret_cast<HGLYPH*>(block.get() + header);
  WCRUN* run = nullptr;
  for (size_t i = 0; i < map.size(); ++i) {
    if (i == 0 || map[i].code != map[i - 1].code + 1) {
      // The first run is awcrun[0]. Each later run is the slot after the previous one.
      run = run ? run + 1 : gs->awcrun;
      run->wcLow = map[i].code;
      run->cGlyphs = 0;
      run->phg = handles + i;
    }
    ++run->cGlyphs;
    handles[i] = map[i].glyph;
    font->handles[i] = map[i].glyph;
  }
  // The block is never reallocated after this, so the phg pointers stay valid for as long as the
  // font keeps the set.
  font->glyph_set = std::move(block);
  return true;
}

// The glyph set, made on first use; font->mutex held.
bool ensure_glyph_set(KlFont* font) {
  // The set is built once. Later calls reuse it.
  if (font->glyph_set) return true;
  try {
    return build_glyph_set(font);
  } catch (const std::bad_alloc&) {
    // Drops any handles a partly finished build left, so an empty glyph_set always goes with an
    // empty handle list.
    font->handles.clear();
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
}

}  // namespace

extern "C" FD_GLYPHSET* FONTOBJ_pfdg(FONTOBJ* pfo) {
  KlFont* font = kl_font_of(pfo);
  if (!font) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Holding the lock means that two threads asking at once build only one set.
  std::lock_guard<std::mutex> lock(font->mutex);
  if (!ensure_glyph_set(font)) return nullptr;
  return reinterpret_cast<FD_GLYPHSET*>(font->glyph_set.get());
}

extern "C" ULONG FONTOBJ_cGetAllGlyphHandles(FONTOBJ* pfo, HGLYPH* phg) {
  KlFont* font = kl_font_of(pfo);
  if (!font) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard<std::mutex> lock(font->mutex);
  if (!ensure_glyph_set(font)) return 0;
  // phg must have room for every handle. A caller can pass null first to learn the count.
  if (phg && !font->handles.empty())
    std::memcpy(phg, font->handles.data(), font->handles.size() * sizeof(HGLYPH));
  return static_cast<ULONG>(font->handles.size());
}

extern "C" PVOID FONTOBJ_pvTrueTypeFontFile(FONTOBJ* pfo, ULONG* pcjFile) {
  KlFont* font = kl_font_of(pfo);
  if (!font) {
    SetLastError(ERROR_INVALID_PARAMETER);
    if (pcjFile) *pcjFile = 0;
    return nullptr;
  }
  if (pcjFile) *pcjFile = static_cast<ULONG>(font->file->bytes.size());
  return const_cast<BYTE*>(font->file->bytes.data());
}
