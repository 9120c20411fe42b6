// DrvStartDoc: the start of a document and the choice of how it is
// produced.
//
// Job flags (owned here, with start_page.cpp and end_doc.cpp):
//   0x4        in a document            DrvStartDoc .. DrvEndDoc
//   0x8        write error              output stream .. next DrvStartDoc
//   0x4000     job started              first DrvStartPage .. DrvEndDoc
//   0x8000     first page, no band yet  first DrvStartPage .. band routine
//   0x100000   replaced by a reset      DrvResetPDEV .. end of DrvStartPage
//   0x1000000  the page's eject is owed raster/N-up output .. page start, DrvEndDoc
//   0x2000000  end of job owed          job header .. DrvEndDoc
//
// Production modes, decided when no page has been started:
//   manual duplex    two-sided without the unit: the body goes to the temp
//                    file only (target 2)
//   driver collation the driver makes collated copies: spooler and file (3)
//   copy replay      HBP: each page repeated from the file
//   none             straight to the spooler (1)
// A temp file that cannot be created: driver collation gives way to
// copies the printer makes (uncollated, but every copy); manual duplex and
// HBP page copies fail the document, since a job that silently printed
// one-sided or once would look like success.
#include <cstring>

#include "common/settings/printer_settings.h"
#include "entry/ddi.h"
#include "job/job_state.h"
#include "job/nup_steps.h"
#include "job/pjl_header.h"
#include "job/spool_steps.h"
#include "job/text_steps.h"
#include "kernel/errors.h"
#include "kernel/handles.h"
#include "kernel/memory.h"
#include "kernel/strings.h"
#include "output/output_stream.h"
#include "pdev/pdev_check.h"
#include "pdev/pdev_pool.h"
#include "pdev/settings_derivation.h"
#include "spooler/winspool.h"

namespace {

constexpr DWORD kStartDocClears = JOB_WRITE_ERROR | JOB_STARTED | JOB_FIRST_PAGE_NO_BAND |
                                  0x40000 | JOB_RESET_WITHIN_DOC | 0x400000;

void set_document_name(DriverPdev* pdev, const WCHAR* name) {
  if (pdev->documentName) pool_free(pdev->pool, pdev->documentName);
  pdev->documentName = nullptr;
  if (!name || !name[0]) return;
  std::size_t n = kl_wcsnlen(name, 32767);
  auto* copy = static_cast<WCHAR*>(pool_alloc(pdev->pool, (n + 1) * sizeof(WCHAR)));
  if (!copy) return;
  std::memcpy(copy, name, n * sizeof(WCHAR));
  copy[n] = 0;
  pdev->documentName = copy;
}

// The spooler's name for the job, else the name GDI passed.
void take_document_name(DriverPdev* pdev, const WCHAR* passed, DWORD jobId) {
  DWORD needed = 0;
  GetJobW(pdev->printer, jobId, 1, nullptr, 0, &needed);
  if (needed >= sizeof(JOB_INFO_1W)) {
    auto* info = static_cast<JOB_INFO_1W*>(LocalAlloc(LPTR, needed));
    if (info && GetJobW(pdev->printer, jobId, 1, reinterpret_cast<LPBYTE>(info), needed,
                        &needed)) {
      if (info->pDocument && info->pDocument[0]) {
        set_document_name(pdev, info->pDocument);
        LocalFree(info);
        return;
      }
    }
    if (info) LocalFree(info);
  }
  set_document_name(pdev, passed);
}

void close_file_name_mapping(DriverPdev* pdev) {
  if (pdev->job.fileNameMapping) CloseHandle(pdev->job.fileNameMapping);
  pdev->job.fileNameMapping = nullptr;
}

void new_document_state(DriverPdev* pdev, const WCHAR* docName, DWORD jobId) {
  SpoolState& spool = pdev->spool;
  // A file left by a document that never ended; a file handed to the
  // second pass was forgotten at its hand-off.
  if (spool.tempFileExists) spool_delete_temp_file(pdev);
  spool = SpoolState{};
  close_file_name_mapping(pdev);
  pdev->out.target = OUTPUT_TARGET_SPOOLER;
  pdev->jobFlags &= ~kStartDocClears;
  spool.recordCounter = 1;
  pdev->pageNumber = 0;
  pdev->marks.stampText[0] = 0;
  fonts_reset_for_document(pdev);
  pdev->cachedFontId = -1;
  text_state_forget(&pdev->text);
  DWORD memory = pdev->printerSettings ? pdev->printerSettings->freeMemory : 0;
  pdev->printerMemory = memory * 1024;
  take_document_name(pdev, docName, jobId);
}

void stop_spooling(SpoolState& spool) {
  spool.spoolToFile = 0;
  spool.driverCollation = 0;
  spool.copyReplay = 0;
  spool.copyReplayPairs = 0;
  spool.manualDuplex = 0;
}

// FALSE when spooling is wanted and no temp file can be had.
BOOL choose_production_mode(DriverPdev* pdev) {
  const DriverDevmode& s = pdev->settings;
  SpoolState& spool = pdev->spool;
  nup_reset(pdev);
  spool_reset_duplex_bookkeeping(pdev);

  spool.manualDuplex = (s.dm.dmDuplex >= DMDUP_VERTICAL && !(s.priv.MDuplex & 0x200)) ? 1 : 0;
  if (spool.manualDuplex) spool_prepare_manual_duplex(pdev);
  spool.driverCollation = (s.priv.deviceCollate ? s.dm.dmCollate : s.priv.Collate) ? 1 : 0;
  if (spool.manualDuplex) {
    spool.savedCollation = spool.driverCollation;
    spool.driverCollation = 0;
  }
  spool.copyReplay = (!pdev_is_pcl(pdev) && s.dm.dmCopies > 1 && !spool.driverCollation &&
                      !spool.manualDuplex)
                         ? 1
                         : 0;
  if (job_is_held(s) || s.dm.dmCopies <= 1) {
    spool.copyReplay = 0;
    spool.driverCollation = 0;
  }
  spool.copyReplayPairs =
      ((s.priv.MDuplex & 0x300) == 0x300 && spool.copyReplay && !pdev->posterTiles) ? 1 : 0;
  spool.spoolToFile = (spool.driverCollation || spool.copyReplay || spool.manualDuplex) ? 1 : 0;
  pdev->out.target = spool.manualDuplex      ? OUTPUT_TARGET_FILE
                     : spool.driverCollation ? OUTPUT_TARGET_BOTH
                                             : OUTPUT_TARGET_SPOOLER;

  if (spool.tempFileExists && !spool.spoolToFile) spool_delete_temp_file(pdev);
  if (spool.spoolToFile && !spool.tempFileExists && !spool_create_temp_file(pdev)) {
    const bool printer_can_copy = spool.driverCollation && !spool.copyReplay && !spool.manualDuplex;
    stop_spooling(spool);
    pdev->out.target = OUTPUT_TARGET_SPOOLER;
    if (!printer_can_copy) return FALSE;
    // The printer makes the copies instead, uncollated: every page still
    // comes out as many times as asked.
    pdev->settings.dm.dmCollate = 0;
    SetLastError(ERROR_SUCCESS);
  }
  return TRUE;
}

}  // namespace

KL_EXPORT BOOL DrvStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId) {
  DriverPdev* pdev = checked_pdev(pso);
  if (!pdev) return FALSE;
  pdev->jobFlags |= JOB_IN_DOCUMENT;
  if (!(pdev->jobFlags & JOB_RESET_WITHIN_DOC)) new_document_state(pdev, pwszDocName, dwJobId);
  pdev->band.tileIndex = 0;
  if (pdev->pageNumber == 0 && !choose_production_mode(pdev)) {
    pdev->jobFlags &= ~JOB_IN_DOCUMENT;
    return FALSE;
  }
  return TRUE;
}
