// SoftFontTable: the soft fonts downloaded in this document, one record
// each, owned by the device context (DriverPdev::downloadList) and carried
// to the next device context by a reset. Records, their array and their
// glyph lists are GlobalAlloc blocks owned by the table, so the table
// outlives the pool of the device context that made it.
//
// Font IDs are handed out in increasing order from 16385 and are never
// given twice in a document while the printer may hold a font under them:
// a purged font's ID is not reused by the next font.
#pragma once

#include "engine/winddi.h"

struct DriverPdev;

inline constexpr DWORD kSoftFontBitmapKind = 0x1;
inline constexpr LONG kNoBlock = 0xFFFF;
inline constexpr DWORD kDirectGlyphs = 256;
inline constexpr DWORD kBlockGlyphs = 224;
inline constexpr DWORD kBlockFirstCode = 32;
inline constexpr WORD kFirstSoftFontId = 16385;
inline constexpr WORD kLastSoftFontId = 32767;
inline constexpr DWORD kInitialSoftFontRecords = 10;

struct SoftFontRecord {
  ULONG realization;      // FONTOBJ::iUniq of the font that made it
  ULONG_PTR fileIdentity; // FONTOBJ::iTTUniq
  DWORD kind;             // FO_SIM_BOLD | FO_SIM_ITALIC | kSoftFontBitmapKind
  DWORD glyphCount;
  HGLYPH* glyphs;         // the handles covered; a handle's position is its slot
  ULONG pointSize;        // 24.8, when the font was made
  DWORD downloaded[8];    // one bit per slot
  WORD fontId;
  DWORD bytesUsed;        // header, descriptors and glyph data sent
  SHORT lastPage;         // page of the last download into it; 0: none yet
  WORD glyphTotal;        // maxp.numGlyphs (outline fonts)
  WORD longOffsets;       // head.indexToLocFormat (outline fonts)
  LONG blockBase;         // first handle of its block, kNoBlock in direct mode
};

struct SoftFontTable {
  DWORD count;
  DWORD capacity;
  SoftFontRecord* records;
  WORD nextId;
  LONG lastGivenId;  // the font ID the printer was last told with ESC*c#D; -1 unknown
};

// What a lookup asks for.
struct SoftFontKey {
  ULONG realization;
  ULONG_PTR fileIdentity;
  DWORD simulations;  // FO_SIM_BOLD | FO_SIM_ITALIC of the FONTOBJ
  bool bitmap;
  LONG blockBase;
};

SoftFontKey soft_font_key(const FONTOBJ* font, BOOL outline, LONG blockBase);

// The table of the device context, made on first use; null when it
// cannot be allocated.
SoftFontTable* soft_font_table(DriverPdev* pdev);
SoftFontRecord* soft_font_find(DriverPdev* pdev, const SoftFontKey& key);
// A new record at the end of the table with its ID given; null when no
// memory can be had even after emptying the table.
SoftFontRecord* soft_font_add(DriverPdev* pdev);
// Removes record i, freeing its glyph list and closing the gap.
void soft_font_remove(SoftFontTable* table, DWORD i);

// The slot of a handle in the record, or -1.
LONG soft_font_slot(const SoftFontRecord& record, HGLYPH glyph);
inline bool slot_downloaded(const SoftFontRecord& r, DWORD slot) {
  return (r.downloaded[slot / 32] >> (slot % 32)) & 1;
}
inline void mark_downloaded(SoftFontRecord& r, DWORD slot) { r.downloaded[slot / 32] |= 1u << (slot % 32); }

// The code a slot's glyph is printed with.
DWORD soft_font_code(const SoftFontRecord& record, HGLYPH glyph);

// Forgets every record without a printer command (a new document: the
// printer's soft fonts ended with the last job), and frees the table.
void soft_font_table_free(DriverPdev* pdev);
void soft_font_table_reset(DriverPdev* pdev);

// Tells the printer which font the next download or delete is for, unless
// it was the last one named.
BOOL soft_font_give_id(DriverPdev* pdev, WORD id);
