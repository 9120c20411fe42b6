// DrvResetPDEV: GDI replaces a device context in the middle of a document
// (the application changed settings between pages). The new context takes
// over the job state of the old one, and records what the change means for
// the next page: a new page setup, only a new orientation, or a new
// resolution.
//
// The old context's buffered bytes are flushed before its spool-file state
// moves, so they still go where the old context was sending them and no
// record is left half-written behind the new context's.
#include <cstring>

#include "entry/ddi.h"
#include "softfont/soft_font_table.h"
#include "kernel/memory.h"
#include "kernel/strings.h"
#include "output/output_stream.h"
#include "pdev/pdev_check.h"
#include "pdev/pdev_pool.h"
#include "pdev/settings_derivation.h"

namespace {

constexpr DWORD kCarriedJobFlags = 0x4 | 0x100 | 0x4000 | 0x10000 | 0x80000 | 0x1000000 |
                                   0x2000000 | 0x4000000;
constexpr DWORD kFontSwitches = PRIV_USE_DEVICE_FONTS | PRIV_TT_OUTLINE | PRIV_TT_BITMAP;
constexpr std::size_t kJobIdentityBytes = 586;
static_assert(offsetof(PrivateSettings, processorCopies) + sizeof(WORD) -
                  offsetof(PrivateSettings, mopyFlags) ==
              kJobIdentityBytes);

WORD media_of(const DriverDevmode& s) {
  return s.dm.dmPaperSize == 43 ? s.priv.postcardMedia : s.priv.MediaType;
}

bool same_paper(const DEVMODEW& a, const DEVMODEW& b) {
  const DWORD userBits = DM_PAPERLENGTH | DM_PAPERWIDTH;
  if (a.dmPaperSize == DMPAPER_USER && b.dmPaperSize == DMPAPER_USER &&
      (a.dmFields & userBits) == userBits && (b.dmFields & userBits) == userBits)
    return a.dmPaperLength == b.dmPaperLength && a.dmPaperWidth == b.dmPaperWidth;
  if ((a.dmFields & DM_PAPERSIZE) && (b.dmFields & DM_PAPERSIZE))
    return a.dmPaperSize == b.dmPaperSize;
  if ((a.dmFields & DM_FORMNAME) && (b.dmFields & DM_FORMNAME))
    return std::memcmp(a.dmFormName, b.dmFormName, sizeof a.dmFormName) == 0;
  return false;
}

DWORD page_setup_flags(const DriverPdev* from, const DriverPdev* to) {
  const DEVMODEW& a = from->settings.dm;
  const DEVMODEW& b = to->settings.dm;
  bool paper = same_paper(a, b);
  bool layout = from->pagesPerSheet == to->pagesPerSheet;
  if (!pdev_is_pcl(to)) {
    bool needPaper = to->settings.priv.printerCaps & 0x80;
    return layout && (!needPaper || paper) ? JOB_PAGE_SETUP_UNCHANGED : 0;
  }
  bool others = paper && a.dmDefaultSource == b.dmDefaultSource &&
                media_of(from->settings) == media_of(to->settings) && layout;
  if (!others) return 0;
  return a.dmOrientation == b.dmOrientation ? JOB_PAGE_SETUP_UNCHANGED : JOB_ORIENTATION_ONLY;
}

void copy_document_name(const DriverPdev* from, DriverPdev* to) {
  if (!from->documentName) return;
  std::size_t n = static_cast<std::size_t>(lstrlenW(from->documentName)) + 1;
  auto* copy = static_cast<WCHAR*>(pool_alloc(to->pool, n * sizeof(WCHAR)));
  if (!copy) return;
  std::memcpy(copy, from->documentName, n * sizeof(WCHAR));
  to->documentName = copy;
}

void carry_fonts(DriverPdev* from, DriverPdev* to) {
  bool sameFonts = from->deviceFontCount == to->deviceFontCount &&
                   (from->settings.priv.privFlags & kFontSwitches) ==
                       (to->settings.priv.privFlags & kFontSwitches);
  if (sameFonts && from->fontBits[1] && to->fontBits[1])
    std::memcpy(to->fontBits[1], from->fontBits[1], 4 + (to->deviceFontCount + 7) / 8);
  soft_font_table_free(to);
  to->downloadList = from->downloadList;
  from->downloadList = nullptr;
  // The printer still holds the fonts: its memory is as used as before.
  if (to->downloadList) to->printerMemory = from->printerMemory;
}

void carry_document_state(DriverPdev* from, DriverPdev* to) {
  copy_document_name(from, to);
  to->pageNumber = from->pageNumber;
  to->copiesEscape = from->copiesEscape;
  to->marks.jobTime = from->marks.jobTime;
  std::memcpy(to->marks.stampText, from->marks.stampText, sizeof to->marks.stampText);
  to->jobFlags |= JOB_RESET_WITHIN_DOC | (from->jobFlags & kCarriedJobFlags);
  if (from->settings.dm.dmPrintQuality != to->settings.dm.dmPrintQuality)
    to->jobFlags |= JOB_RESOLUTION_CHANGED;
  to->jobFlags |= page_setup_flags(from, to);
  carry_fonts(from, to);
  PrivateSettings& tp = to->settings.priv;
  const PrivateSettings& fp = from->settings.priv;
  std::memcpy(&tp.mopyFlags, &fp.mopyFlags, kJobIdentityBytes);
  tp.autoSleepTime = fp.autoSleepTime;
  to->settings.dm.dmDuplex = from->settings.dm.dmDuplex;
  tp.MDuplex = fp.MDuplex;
  tp.MEdge = fp.MEdge;
}

}  // namespace

KL_EXPORT BOOL DrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew) {
  DriverPdev* from = checked_pdev(dhpdevOld);
  DriverPdev* to = from ? checked_pdev(dhpdevNew) : nullptr;
  if (!to) return FALSE;
  if (from->jobFlags & JOB_IN_DOCUMENT) carry_document_state(from, to);
  output_flush(from);
  to->spool = from->spool;
  to->out.target = from->out.target;
  // An open N-up sheet goes on in the new context (its settings snapshot
  // decides at the next page whether it is sent first).
  to->sheet = from->sheet;
  to->nupRotationInForce = from->nupRotationInForce;
  from->sheet = SheetState{};
  // The temp file now belongs to the new context.
  from->spool.tempFileExists = 0;
  from->spool.tempFileName[0] = 0;
  return TRUE;
}
