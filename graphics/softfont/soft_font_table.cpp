// The soft-font table: finding, adding and removing records, and the IDs
// they are given.
#include "softfont/soft_font_table.h"

#include <cstring>

#include "kernel/memory.h"
#include "pdev/driver_pdev.h"
#include "softfont/soft_font.h"
#include "softfont/soft_font_output.h"

namespace {

constexpr DWORD kSimulationBits = FO_SIM_BOLD | FO_SIM_ITALIC;

// Frees each glyph list but keeps the records array and its capacity for reuse.
void free_records(SoftFontTable* table) {
  for (DWORD i = 0; i < table->count; ++i)
    if (table->records[i].glyphs) GlobalFree(table->records[i].glyphs);
  table->count = 0;
}

bool id_in_use(const SoftFontTable& table, WORD id) {
  for (DWORD i = 0; i < table.count; ++i)
    if (table.records[i].fontId == id) return true;
  return false;
}

// The next ID in order; after the last one, the lowest ID no live font
// holds (at most 16383 fonts are live, so one is always free).
WORD next_font_id(SoftFontTable* table) {
  // A zeroed nextId starts at 16385. IDs are given in order through 32767; after that each call
  // scans for the lowest ID no live record holds.
  if (table->nextId < kFirstSoftFontId) table->nextId = kFirstSoftFontId;
  if (table->nextId <= kLastSoftFontId) return table->nextId++;
  for (DWORD id = kFirstSoftFontId; id <= kLastSoftFontId; ++id)
    if (!id_in_use(*table, static_cast<WORD>(id))) return static_cast<WORD>(id);
  return kLastSoftFontId;
}

bool grow(SoftFontTable* table) {
  // Ten records at first, then one more per growth; the old array is freed, so any record pointer
  // taken before a growth no longer points into the table.
  const DWORD capacity = table->capacity ? table->capacity + 1 : kInitialSoftFontRecords;
  auto* bigger = static_cast<SoftFontRecord*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, capacity * sizeof(SoftFontRecord)));
  if (!bigger) return false;
  if (table->count) std::memcpy(bigger, table->records, table->count * sizeof(SoftFontRecord));
  if (table->records) GlobalFree(table->records);
  table->records = bigger;
  table->capacity = capacity;
  return true;
}

// The table cannot grow: every font is deleted from the printer too, so
// none is left there under an ID the driver no longer knows.
void empty_with_deletes(DriverPdev* pdev, SoftFontTable* table) {
  // Deletes from the end so no records shift; each selection of a deleted font is cleared so the
  // next select_font writes it again, and the font's bytes return to the memory counter.
  while (table->count) {
    SoftFontRecord& r = table->records[table->count - 1];
    {
      MainStream main(pdev);
      if (soft_font_give_id(pdev, r.fontId)) output_write_string(pdev, "\x1b*c2F");
    }
    if (pdev->text.mainSelection.fontId == r.fontId) pdev->text.mainSelection = {-1, 0};
    if (pdev->text.overlaySelection.fontId == r.fontId) pdev->text.overlaySelection = {-1, 0};
    pdev->printerMemory += r.bytesUsed;
    soft_font_remove(table, table->count - 1);
  }
}

}  // namespace

SoftFontKey soft_font_key(const FONTOBJ* font, BOOL outline, LONG blockBase) {
  return {font->iUniq, font->iTTUniq, font->flFontType & kSimulationBits, outline == FALSE, blockBase};
}

SoftFontTable* soft_font_table(DriverPdev* pdev) {
  if (!pdev->downloadList) {
    auto* table = static_cast<SoftFontTable*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, sizeof(SoftFontTable)));
    if (!table) return nullptr;
    table->nextId = kFirstSoftFontId;
    table->lastGivenId = -1;
    pdev->downloadList = table;
  }
  return static_cast<SoftFontTable*>(pdev->downloadList);
}

SoftFontRecord* soft_font_find(DriverPdev* pdev, const SoftFontKey& key) {
  auto* table = static_cast<SoftFontTable*>(pdev->downloadList);
  if (!table) return nullptr;
  for (DWORD i = 0; i < table->count; ++i) {
    SoftFontRecord& r = table->records[i];
    // Kind and block must match first. Then the same realization matches; an outline font also
    // matches a record from the same file with the same simulations, whatever its realization.
    if (((r.kind & kSoftFontBitmapKind) != 0) != key.bitmap || r.blockBase != key.blockBase) continue;
    if (r.realization == key.realization) return &r;
    if (!key.bitmap && r.fileIdentity == key.fileIdentity && (r.kind & kSimulationBits) == key.simulations)
      return &r;
  }
  return nullptr;
}

SoftFontRecord* soft_font_add(DriverPdev* pdev) {
  SoftFontTable* table = soft_font_table(pdev);
  if (!table) return nullptr;
  // When growth fails the table is emptied, deleting its fonts from the printer; with capacity
  // left the emptied array has room, and growth is retried only when there was none.
  if (table->count == table->capacity && !grow(table)) {
    empty_with_deletes(pdev, table);
    if (table->capacity == 0 && !grow(table)) return nullptr;
  }
  SoftFontRecord& r = table->records[table->count++];
  r = {};
  r.fontId = next_font_id(table);
  r.blockBase = kNoBlock;
  return &r;
}

void soft_font_remove(SoftFontTable* table, DWORD i) {
  // An index past the end is ignored. Later records move down one place, so their indices and
  // pointers change.
  if (i >= table->count) return;
  if (table->records[i].glyphs) GlobalFree(table->records[i].glyphs);
  std::memmove(table->records + i, table->records + i + 1, (table->count - i - 1) * sizeof(SoftFontRecord));
  --table->count;
}

LONG soft_font_slot(const SoftFontRecord& record, HGLYPH glyph) {
  // In block mode the slot is computed: base 448 with 52 slots gives handle 460 slot 12 and handle
  // 510 none. In direct mode it is the handle's position in the list.
  if (record.blockBase != kNoBlock) {
    if (glyph < static_cast<HGLYPH>(record.blockBase)) return -1;
    const HGLYPH slot = glyph - static_cast<HGLYPH>(record.blockBase);
    return slot < record.glyphCount ? static_cast<LONG>(slot) : -1;
  }
  for (DWORD i = 0; i < record.glyphCount; ++i)
    if (record.glyphs[i] == glyph) return static_cast<LONG>(i);
  return -1;
}

DWORD soft_font_code(const SoftFontRecord& record, HGLYPH glyph) {
  // Block codes start at 32: a block's 224 handles print as codes 32 to 255.
  if (record.blockBase != kNoBlock) return glyph % kBlockGlyphs + kBlockFirstCode;
  return glyph;
}

// Records are forgotten and IDs restart at 16385 without a printer command; the table and its
// array are kept.
void soft_font_table_reset(DriverPdev* pdev) {
  auto* table = static_cast<SoftFontTable*>(pdev->downloadList);
  if (!table) return;
  free_records(table);
  table->nextId = kFirstSoftFontId;
  table->lastGivenId = -1;
}

void soft_font_table_free(DriverPdev* pdev) {
  auto* table = static_cast<SoftFontTable*>(pdev->downloadList);
  if (!table) return;
  free_records(table);
  if (table->records) GlobalFree(table->records);
  GlobalFree(table);
  pdev->downloadList = nullptr;
}

BOOL soft_font_give_id(DriverPdev* pdev, WORD id) {
  SoftFontTable* table = soft_font_table(pdev);
  // The last ID is recorded only after the write succeeds, so after a failed write the ID is
  // written again next time.
  if (table && table->lastGivenId == id) return TRUE;
  if (!soft_font_escape(pdev, '*', 'c', id, 'D')) return FALSE;
  if (table) table->lastGivenId = id;
  return TRUE;
}
