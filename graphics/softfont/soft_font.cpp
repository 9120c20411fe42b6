// ensure_soft_font and lookup_code: the text path's entry to soft fonts.
// A run is handled per block (one part in direct mode): its font is found
// or made with its header, the run's glyphs it lacks are downloaded, and
// the font is selected on the run's destination.
//
// Before the first download of each call the font is named to the printer
// again (ESC*c#D): bytes the driver did not write, such as an
// application's pass-through data, may have named another font since.
#include "softfont/soft_font.h"

#include "kernel/memory.h"
#include "kernel/strings.h"
#include "output/command_format.h"
#include "output/output_stream.h"
#include "pdev/driver_pdev.h"
#include "softfont/soft_font_output.h"
#include "softfont/soft_font_private.h"

namespace {

// The glyph list of a direct-mode font: the first 256 handles of the font.
bool fill_direct_glyphs(FONTOBJ* font, SoftFontRecord* r) {
  // The first call, with no buffer, only counts the handles; the second fills a buffer of that
  // size.
  const ULONG all = FONTOBJ_cGetAllGlyphHandles(font, nullptr);
  if (all == 0) return true;
  auto* handles = static_cast<HGLYPH*>(GlobalAlloc(GMEM_FIXED, all * sizeof(HGLYPH)));
  if (!handles) return false;
  const ULONG got = FONTOBJ_cGetAllGlyphHandles(font, handles);
  // Only the first 256 handles get slots, one per bit of downloaded: a font of 600 handles gets
  // slots 0 to 255, and the rest have no slot.
  const DWORD n = got < kDirectGlyphs ? got : kDirectGlyphs;
  r->glyphs = static_cast<HGLYPH*>(GlobalAlloc(GMEM_FIXED, (n ? n : 1) * sizeof(HGLYPH)));
  if (r->glyphs)
    for (DWORD i = 0; i < n; ++i) r->glyphs[i] = handles[i];
  GlobalFree(handles);
  if (!r->glyphs) return false;
  r->glyphCount = n;
  return true;
}

// A block covers its 224 handles, up to the font's last glyph.
void fill_block(FONTOBJ* font, LONG base, SoftFontRecord* r) {
  // Block mode keeps no handle list, since a slot is the handle minus blockBase. With 500 glyphs
  // supported, base 224 covers 224 slots and base 448 covers 52.
  FONTINFO info{};
  FONTOBJ_vGetInfo(font, sizeof info, &info);
  const DWORD total = info.cGlyphsSupported;
  const DWORD first = static_cast<DWORD>(base);
  r->blockBase = base;
  r->glyphCount = total > first ? (total - first < kBlockGlyphs ? total - first : kBlockGlyphs) : 0;
}

// Unusable: no header could be made, and the run is passed over without error. Failed: a list,
// record or write failed.
enum class Made { Ready, Unusable, Failed };

Made create_font(DriverPdev* pdev, FONTOBJ* font, BOOL outline, LONG base, WORD* id) {
  SoftFontRecord* r = soft_font_add(pdev);
  if (!r) return Made::Failed;
  const SoftFontKey key = soft_font_key(font, outline, base);
  r->realization = key.realization;
  r->fileIdentity = key.fileIdentity;
  r->kind = key.simulations | (outline ? 0 : kSoftFontBitmapKind);
  r->pointSize = pdev->text.pointSize;
  *id = r->fontId;
  bool listed = true;
  if (base == kNoBlock) listed = fill_direct_glyphs(font, r);
  else fill_block(font, base, r);
  if (!listed) {
    soft_font_remove(soft_font_table(pdev), static_cast<DWORD>(r - soft_font_table(pdev)->records));
    return Made::Failed;
  }
  const HeaderResult h = outline ? send_outline_header(pdev, font, *id) : send_bitmap_header(pdev, font, *id);
  if (h == HeaderResult::Sent) return Made::Ready;
  // Records shift when purge_soft_fonts removes one, so r is not relied on after the header; the
  // record is looked up again by ID and removed only if still there.
  if (SoftFontRecord* again = soft_font_by_id(pdev, *id)) {
    SoftFontTable* table = soft_font_table(pdev);
    soft_font_remove(table, static_cast<DWORD>(again - table->records));
  }
  return h == HeaderResult::Unusable ? Made::Unusable : Made::Failed;
}

BOOL download_missing(DriverPdev* pdev, FONTOBJ* font, BOOL outline, WORD id, const GLYPHPOS* run, ULONG count) {
  // The record is found again for each glyph, as a download can purge and shift records; if the
  // font is gone, the rest of the run stays unfound.
  for (ULONG i = 0; i < count; ++i) {
    SoftFontRecord* r = soft_font_by_id(pdev, id);
    if (!r) return TRUE;
    const LONG slot = soft_font_slot(*r, run[i].hg);
    if (slot < 0 || slot_downloaded(*r, static_cast<DWORD>(slot))) continue;
    if (!soft_font_give_id(pdev, id)) return FALSE;
    const BOOL ok = outline ? send_outline_glyph(pdev, font, id, run[i].hg) : send_bitmap_glyph(pdev, font, id, run[i].hg);
    if (!ok) return FALSE;
  }
  return TRUE;
}

BOOL send_height(DriverPdev* pdev, SoftFontSelection& s, LONG hundredths, ULONG key, WORD id) {
  // s.height caches the last height key written to this stream, so an unchanged height writes
  // nothing; 1225 hundredths is written as 12.25.
  if (s.height == key) return TRUE;
  if (output_printf(pdev, "\x1b(s%d.%02dV", static_cast<int>(hundredths / 100), static_cast<int>(hundredths % 100)) < 0)
    return FALSE;
  s.height = key;
  return s.fontId == id ? soft_font_select_id(pdev, id) : TRUE;
}

BOOL select_font(DriverPdev* pdev, BOOL outline, WORD id) {
  // While text is diverted into the overlay, the overlay stream's selection is kept as well, and
  // an outline font's height goes there rather than to the main stream.
  const bool overlay = pdev->out.divert && pdev->out.overlay;
  const LONG hundredths = soft_font_hundredths(pdev->text.pointSize);
  // 12 points at 600 dpi gives a key of MulDiv(1200, 600, 72) + 50 = 10050.
  const auto key = static_cast<ULONG>(MulDiv(hundredths, pdev->settings.dm.dmPrintQuality, 72) + 50);
  {
    MainStream main(pdev);
    SoftFontSelection& s = pdev->text.mainSelection;
    if (outline && !overlay && !send_height(pdev, s, hundredths, key, id)) return FALSE;
    if (s.fontId != id) {
      // Cleared so that soft_font_give_id writes the ID after the selection even if it was the
      // last one named.
      soft_font_table(pdev)->lastGivenId = -1;
      if (!soft_font_select_id(pdev, id) || !soft_font_give_id(pdev, id)) return FALSE;
      s.fontId = id;
    }
  }
  if (!overlay) return TRUE;
  SoftFontSelection& s = pdev->text.overlaySelection;
  if (outline && !send_height(pdev, s, hundredths, key, id)) return FALSE;
  if (s.fontId != id) {
    if (!soft_font_select_id(pdev, id)) return FALSE;
    s.fontId = id;
  }
  return TRUE;
}

BOOL ensure_part(DriverPdev* pdev, FONTOBJ* font, BOOL outline, LONG base, const GLYPHPOS* run, ULONG count) {
  WORD id = 0;
  {
    // Finding, making and downloading go to the main stream; select_font handles both streams
    // itself.
    MainStream main(pdev);
    if (SoftFontRecord* r = soft_font_find(pdev, soft_font_key(font, outline, base))) {
      id = r->fontId;
    } else {
      const Made made = create_font(pdev, font, outline, base, &id);
      if (made == Made::Unusable) return TRUE;
      if (made == Made::Failed) return FALSE;
    }
    if (!download_missing(pdev, font, outline, id, run, count)) return FALSE;
  }
  return select_font(pdev, outline, id);
}

}  // namespace

LONG soft_font_block_base(const DriverPdev* pdev, HGLYPH glyph) {
  if (!pdev->text.blockMode) return kNoBlock;
  // Rounds down to a multiple of 224: handle 500 is in the block based at 448.
  return static_cast<LONG>(glyph / kBlockGlyphs * kBlockGlyphs);
}

BOOL ensure_soft_font(DriverPdev* pdev, FONTOBJ* font, STROBJ*, BOOL outline, const GLYPHPOS* run, ULONG count) {
  if (!pdev || !font || (count && !run)) return FALSE;
  SoftFontTable* table = soft_font_table(pdev);
  if (!table) return FALSE;
  table->lastGivenId = -1;
  // A part is a stretch of consecutive glyphs in one block: handles 10, 230, 231, 5 give parts
  // based at 0, 224 and 0. In direct mode the run is one part.
  for (ULONG i = 0; i < count;) {
    const LONG base = soft_font_block_base(pdev, run[i].hg);
    ULONG j = i + 1;
    while (j < count && soft_font_block_base(pdev, run[j].hg) == base) ++j;
    if (!ensure_part(pdev, font, outline, base, run + i, j - i)) return FALSE;
    i = j;
  }
  return TRUE;
}

int lookup_code(DriverPdev* pdev, FONTOBJ* font, BOOL outline, LONG blockBase, HGLYPH glyph) {
  if (!pdev || !font) return kSoftFontCodeNotFound;
  const SoftFontRecord* r = soft_font_find(pdev, soft_font_key(font, outline, blockBase));
  if (!r) return kSoftFontCodeNotFound;
  const LONG slot = soft_font_slot(*r, glyph);
  // Found only when a font exists for this key and block and the glyph's slot is marked
  // downloaded.
  if (slot < 0 || !slot_downloaded(*r, static_cast<DWORD>(slot))) return kSoftFontCodeNotFound;
  const DWORD code = soft_font_code(*r, glyph);
  // In block mode codes run from 32 to 255 (handle 500 prints as 84); in direct mode the code is
  // the handle itself, so a handle above 255 has none.
  return code <= 255 ? static_cast<int>(code) : kSoftFontCodeNotFound;
}
