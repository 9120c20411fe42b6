// Manual duplex: the sheets of the first pass and their bookkeeping
// (spool_steps.h). Every sheet stands on its own, since the second pass
// prints the sheets in another order and in two jobs: each starts with the
// unit, resolution, page setup and duplex command the job header gave the
// first.
//
// Groups and sides, decided at the first page of each sheet:
//   page 0, a change of the settings that shape a sheet, or the move to
//   the other tray on the second sheet (separate first tray)
//                      -> a new group: new-group flag 1, side marker set
//   any other sheet    -> new-group flag 0, the side marker alternates
// The side marker is bit 31 of the ProcessorBlock u32 at 592, which the
// page setup reads to pick the tray of the sheet's side.
#include "common/settings/processor_block.h"
#include "job/job_header.h"
#include "job/pjl_header.h"
#include "job/pjl_text.h"
#include "job/spool_steps.h"
#include "job/text_steps.h"
#include "output/output_stream.h"
#include "page/page_setup.h"
#include "pdev/driver_pdev.h"
#include "pdev/settings_derivation.h"

namespace {

constexpr DWORD kSideMarker = 0x80000000u;
constexpr WORD kSheetPageSetup = PAGE_SETUP_FORCE_FEED | PAGE_SETUP_OTHER;

DWORD per_sheet(const DriverPdev* pdev) { return pdev->pagesPerSheet ? pdev->pagesPerSheet : 1; }

SheetShape shape_of(const DriverPdev* pdev) {
  const DriverDevmode& s = pdev->settings;
  SheetShape shape{};
  shape.pagesPerSheet = pdev->pagesPerSheet;
  shape.paperSize = s.dm.dmPaperSize;
  shape.customWidth = s.priv.customPaperWidth;
  shape.customHeight = s.priv.customPaperHeight;
  shape.source = s.dm.dmDefaultSource;
  shape.resolution = s.dm.dmPrintQuality;
  return shape;
}

bool same_shape(const SheetShape& a, const SheetShape& b) {
  return a.pagesPerSheet == b.pagesPerSheet && a.paperSize == b.paperSize &&
         a.customWidth == b.customWidth && a.customHeight == b.customHeight &&
         a.source == b.source && a.resolution == b.resolution;
}

// The second sheet of a job whose first sheet has its own tray moves to
// the other pages' tray.
bool moves_to_other_tray(DriverPdev* pdev) {
  SpoolState& spool = pdev->spool;
  PrivateSettings& p = pdev->settings.priv;
  if (!p.traySeparateMode || spool.otherTray || pdev->pageNumber != per_sheet(pdev)) return false;
  spool.otherTray = 1;
  if (p.extraFlags & 0x200) p.extraFlags = static_cast<WORD>(p.extraFlags & ~0x200u);
  // The order the sheets leave the printer in follows the tray they come from.
  DriverDevmode moved = pdev->settings;
  moved.dm.dmDefaultSource = static_cast<short>(p.AnotherTray);
  BYTE& flags = p.processor.pageFlags;
  flags = processor_page_flag_0x40(moved) ? static_cast<BYTE>(flags | 0x40)
                                          : static_cast<BYTE>(flags & ~0x40);
  return true;
}

void write_text(DriverPdev* pdev, const PjlText& t) { output_write(pdev, t.data, t.length); }

void pcl_sheet_preamble(DriverPdev* pdev) {
  const DriverDevmode& s = pdev->settings;
  const bool savingMacro = (s.priv.macroMode & 0x80) != 0;
  PjlText text;
  pjl_clear(&text);
  pcl_resolution_pair(s, s.dm.dmPrintQuality, &text);
  write_text(pdev, text);
  const bool secondPage =
      pdev->pagesPerSheet ? pdev->spool.recordCounter == 2 : pdev->pageNumber == 1;
  const bool firstMode = s.priv.traySeparateMode && (s.priv.extraFlags & 0x200) && secondPage &&
                         !pdev->spool.newGroup;
  pcl_page_setup(pdev, firstMode ? PAGE_SETUP_FIRST : kSheetPageSetup);
  pjl_clear(&text);
  pcl_duplex_row(s, &text);
  if (!savingMacro) pjl_append(&text, "\x1b&l1X");
  if (pdev->copiesEscape) pjl_appendf(&text, "\x1b~l%02dX", static_cast<int>(s.dm.dmCopies % 100));
  write_text(pdev, text);
  if (s.priv.gmode) {
    hpgl_initialise(pdev);
  } else if (savingMacro && !pdev->landscapeSwap) {
    output_write_string(pdev, "\x1b*r0F");
  }
}

// Called from the band routine before the band opens the output: the
// records are written with output enabled for them, or they would be lost
// and the sheet would not stand alone.
void hbp_sheet_preamble(DriverPdev* pdev) {
  output_flush(pdev);
  const BYTE was = pdev->out.outputEnabled;
  pdev->out.outputEnabled = 1;
  hbp_page_parameters(pdev);
  if (pdev->settings.priv.printerCaps & 0x80) hbp_page_setup(pdev, kSheetPageSetup);
  output_flush(pdev);
  pdev->out.outputEnabled = was;
}

}  // namespace

void spool_reset_duplex_bookkeeping(DriverPdev* pdev) {
  SpoolState& spool = pdev->spool;
  spool.newGroup = 0;
  spool.otherTray = 0;
  spool.sheetsInGroup = 0;
  spool.groupShape = SheetShape{};
  pdev->settings.priv.processor.reserved592 &= ~kSideMarker;
}

void spool_prepare_manual_duplex(DriverPdev* pdev) {
  pdev->spool.writeFailed = 0;
  pdev->spool.lastPage = 0;
}

void spool_sheet_bookkeeping(DriverPdev* pdev) {
  SpoolState& spool = pdev->spool;
  if (!spool.manualDuplex || pdev->pageNumber % per_sheet(pdev) != 0) return;
  DWORD& marker = pdev->settings.priv.processor.reserved592;
  const SheetShape shape = shape_of(pdev);
  const bool moved = moves_to_other_tray(pdev);
  if (pdev->pageNumber == 0 || moved || !same_shape(shape, spool.groupShape)) {
    spool.newGroup = 1;
    spool.sheetsInGroup = 0;
    spool.groupShape = shape;
  } else {
    spool.newGroup = 0;
  }
  // From the count kept with the job, not from the marker itself: a reset
  // within the document brings settings of its own.
  ++spool.sheetsInGroup;
  if (spool.sheetsInGroup % 2) {
    marker |= kSideMarker;
  } else {
    marker &= ~kSideMarker;
  }
}

void spool_duplex_page_preamble(DriverPdev* pdev) {
  if (pdev_is_pcl(pdev)) {
    pcl_sheet_preamble(pdev);
  } else {
    hbp_sheet_preamble(pdev);
  }
}
