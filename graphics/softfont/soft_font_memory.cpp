// The driver's account of the printer's memory for soft fonts, and
// purge_soft_fonts. The counter is a belief, not a measure: it starts at
// the printer's configured free memory, every byte sent for a font is
// taken from it, and deleting a font gives its bytes back. When it runs
// short, fonts not used on the current page are deleted; the download
// goes on even when the counter falls below zero.
#include <algorithm>

#include "kernel/strings.h"
#include "output/output_stream.h"
#include "pdev/driver_pdev.h"
#include "softfont/soft_font.h"
#include "softfont/soft_font_output.h"
#include "softfont/soft_font_private.h"

LONG soft_font_hundredths(ULONG pointSize) {
  const LONG v = MulDiv(static_cast<int>(pointSize & 0xFF), 100, 256) + static_cast<LONG>(pointSize >> 8) * 100;
  const LONG r = v % 25;
  return r >= 13 ? v - r + 25 : v - r;
}

SHORT soft_font_page(const DriverPdev* pdev) {
  return static_cast<SHORT>(std::min<DWORD>(pdev->pageNumber, 0x7FFF));
}

void soft_font_spend(DriverPdev* pdev, SoftFontRecord* record, DWORD bytes) {
  pdev->printerMemory -= bytes;
  if (record) record->bytesUsed += bytes;
}

SoftFontRecord* soft_font_by_id(DriverPdev* pdev, WORD fontId) {
  auto* table = static_cast<SoftFontTable*>(pdev->downloadList);
  if (!table) return nullptr;
  for (DWORD i = 0; i < table->count; ++i)
    if (table->records[i].fontId == fontId) return &table->records[i];
  return nullptr;
}

SoftFontRecord* soft_font_make_room(DriverPdev* pdev, WORD fontId, DWORD need) {
  SoftFontRecord* r = soft_font_by_id(pdev, fontId);
  if (!r || pdev->printerMemory >= static_cast<LONGLONG>(need)) return r;
  r->lastPage = soft_font_page(pdev);
  purge_soft_fonts(pdev, r->lastPage);
  if (!soft_font_give_id(pdev, fontId)) return nullptr;
  return soft_font_by_id(pdev, fontId);
}

void purge_soft_fonts(DriverPdev* pdev, LONG currentPage) {
  auto* table = static_cast<SoftFontTable*>(pdev ? pdev->downloadList : nullptr);
  if (!table) return;
  MainStream main(pdev);
  for (DWORD i = 0; i < table->count;) {
    const SoftFontRecord& r = table->records[i];
    if (r.lastPage == 0 || r.lastPage == currentPage) {
      ++i;
      continue;
    }
    // A failed write leaves the job failed; the record goes all the same,
    // since nothing further reaches the printer.
    if (soft_font_give_id(pdev, r.fontId)) output_write_string(pdev, "\x1b*c2F");
    for (SoftFontSelection* s : {&pdev->text.mainSelection, &pdev->text.overlaySelection})
      if (s->fontId == r.fontId) *s = {-1, 0};
    pdev->printerMemory += r.bytesUsed;
    soft_font_remove(table, i);
  }
}
