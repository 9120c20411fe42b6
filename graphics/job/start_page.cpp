// DrvStartPage: the job header on the first page, the per-page preamble on
// the others, and what a settings change between pages owes the printer.
#include "band/band_flow.h"
#include "entry/ddi.h"
#include "hpgl/hpgl.h"
#include "job/job_header.h"
#include "job/macro_steps.h"
#include "job/nup_steps.h"
#include "job/spool_steps.h"
#include "job/text_steps.h"
#include "output/command_format.h"
#include "output/output_stream.h"
#include "page/page_setup.h"
#include "pdev/pdev_check.h"
#include "pdev/settings_derivation.h"

namespace {

constexpr DWORD kPageEndClears = JOB_RESET_WITHIN_DOC | 0x200000 | JOB_PAGE_SETUP_UNCHANGED |
                                 JOB_RESOLUTION_CHANGED | JOB_ORIENTATION_ONLY;
constexpr DWORD JOB_SUPPRESS_PAGE_START = 0x400000;

DWORD per_sheet(const DriverPdev* pdev) { return pdev->pagesPerSheet ? pdev->pagesPerSheet : 1; }

bool first_page_of_sheet(const DriverPdev* pdev) {
  return pdev->pageNumber % per_sheet(pdev) == 0;
}

bool two_sided_by_unit(const DriverPdev* pdev) {
  const DriverDevmode& s = pdev->settings;
  return s.dm.dmDuplex >= DMDUP_VERTICAL && (s.priv.MDuplex & 0x200);
}

// A sheet whose settings changed under an open N-up sheet: the sheet goes
// out before the page that changed them.
void close_changed_sheet(DriverPdev* pdev) {
  if (!nup_sheet_open(pdev) || !nup_sheet_settings_changed(pdev)) return;
  nup_emit_sheet(pdev);
  finish_sheet_output(pdev);
  nup_delete_sheet(pdev);
  pdev->jobFlags &= ~JOB_EJECT_DEFERRED;  // the sheet's eject is made
}

// After DrvResetPDEV within the document: only what changed is re-sent.
// A new resolution is announced even when the page setup is unchanged:
// raster at one resolution read at another would print at the wrong size.
void resend_after_reset(DriverPdev* pdev) {
  if (pdev->jobFlags & JOB_PAGE_SETUP_UNCHANGED) {
    if (pdev->jobFlags & JOB_RESOLUTION_CHANGED) write_resolution_change(pdev);
    return;
  }
  bool pcl = pdev_is_pcl(pdev);
  if ((pdev->jobFlags & JOB_EJECT_DEFERRED) && !pdev->pagesPerSheet) {
    eject_page(pdev);
    pdev->jobFlags &= ~JOB_EJECT_DEFERRED;
  }
  if (pcl) {
    pcl_page_setup(pdev, PAGE_SETUP_OTHER);
    if (pdev->settings.priv.gmode) hpgl_initialise(pdev);
  } else if ((pdev->settings.priv.printerCaps & 0x80) && pdev->pageNumber == 1) {
    hbp_page_setup(pdev, PAGE_SETUP_OTHER);
  }
  DWORD n = per_sheet(pdev);
  pdev->pageNumber = (pdev->pageNumber + n - 1) / n * n;
  if (pdev->jobFlags & JOB_RESOLUTION_CHANGED) write_resolution_change(pdev);
}

// traySeparateMode: the first sheet has its own source; the others switch
// at the first page of the second sheet (with the duplex unit, of the
// second sheet of paper).
void switch_to_other_tray(DriverPdev* pdev) {
  const DriverDevmode& s = pdev->settings;
  if (!s.priv.traySeparateMode) return;
  DWORD n = per_sheet(pdev);
  bool pcl = pdev_is_pcl(pdev);
  if (!pcl && !(s.priv.printerCaps & 0x80)) return;
  WORD page = 0;
  bool duplexCommand = false;
  if (two_sided_by_unit(pdev)) {
    if (s.priv.extraFlags & 0x200) {
      page = static_cast<WORD>(2 * n);
    } else {
      page = static_cast<WORD>(n);
      duplexCommand = pcl;
    }
  } else {
    page = static_cast<WORD>(n);
  }
  if (pdev->pageNumber != page) return;
  if (pcl) {
    pcl_page_setup(pdev, PAGE_SETUP_OTHER);
    if (duplexCommand) output_printf(pdev, "\x1b&l%dS", s.dm.dmDuplex - 1);
  } else {
    hbp_page_setup(pdev, PAGE_SETUP_OTHER);
  }
}

void later_page_preamble(DriverPdev* pdev) {
  if (pdev->spool.manualDuplex && pdev_is_pcl(pdev)) {
    if (first_page_of_sheet(pdev)) {
      spool_duplex_page_preamble(pdev);
      output_flush(pdev);
    }
  } else if (pdev->jobFlags & JOB_RESET_WITHIN_DOC) {
    resend_after_reset(pdev);
  } else {
    switch_to_other_tray(pdev);
  }
}

}  // namespace

KL_EXPORT BOOL DrvStartPage(SURFOBJ* pso) {
  DriverPdev* pdev = checked_pdev(pso);
  if (!pdev) return FALSE;
  if (pdev->jobFlags & JOB_WRITE_ERROR) return FALSE;
  if (pdev->jobFlags & (JOB_FIRST_PAGE_NO_BAND | JOB_SUPPRESS_PAGE_START)) return TRUE;

  pdev->band.index = 0;
  output_flush(pdev);
  pdev->out.outputEnabled = 1;
  text_reset_for_page(pdev);
  if (pdev->posterTiles) pdev->band.tileIndex = 0;

  close_changed_sheet(pdev);
  if (pdev->pagesPerSheet && !nup_sheet_open(pdev) && !nup_open_sheet(pdev)) {
    pdev->pagesPerSheet = 0;  // N-up is off for the rest of the job
  }
  spool_sheet_bookkeeping(pdev);

  if (pdev->pageNumber == 0) {
    if (pdev_is_pcl(pdev)) write_pcl_job_header(pdev);
    pdev->jobFlags |= JOB_STARTED | JOB_FIRST_PAGE_NO_BAND;
  } else {
    later_page_preamble(pdev);
  }

  if (pdev_is_pcl(pdev)) {
    hpgl_page_frame(pdev);
    registration_offsets(pdev);
    BYTE macro = pdev->settings.priv.macroMode;
    if ((macro & 0x24) == 0x24 && first_page_of_sheet(pdev) && !pdev->posterTiles)
      macro_call(pdev, pdev->pageNumber + 1);
  }

  output_flush(pdev);
  pdev->out.outputEnabled = 0;
  if (pdev->band.count < 2 && pdev->bandingMode == 0) band_reset_position(pdev);
  ++pdev->pageNumber;
  pdev->jobFlags &= ~kPageEndClears;
  return TRUE;
}
