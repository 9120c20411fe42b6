// DrvEndDoc: the last sheet and page, copies made from the temp file, the
// end of job, and the hand-off of the manual-duplex file to the interface
// module.
#include "band/band_flow.h"
#include "entry/ddi.h"
#include "job/job_header.h"
#include "job/nup_steps.h"
#include "job/port_handoff.h"
#include "job/spool_steps.h"
#include "kernel/errors.h"
#include "kernel/handles.h"
#include "output/output_stream.h"
#include "pdev/pdev_check.h"
#include "pdev/settings_derivation.h"

namespace {

// DrvEndDoc's flag for a document the application abandoned.
constexpr FLONG kAbortDoc = 1;

bool have_temp_file(const DriverPdev* pdev) { return pdev->spool.tempFileExists != 0; }

void close_open_sheet(DriverPdev* pdev) {
  if (!nup_sheet_open(pdev) || !(pdev->jobFlags & JOB_EJECT_DEFERRED)) return;
  nup_emit_sheet(pdev);
  finish_sheet_output(pdev);
  pdev->jobFlags &= ~JOB_EJECT_DEFERRED;
}

void eject_owed_page(DriverPdev* pdev) {
  if (!(pdev->jobFlags & JOB_EJECT_DEFERRED) || pdev->posterTiles) return;
  if (pdev_is_pcl(pdev)) {
    output_write_string(pdev, "\f\x1b" "E");
  } else if (!pdev->pagesPerSheet) {
    eject_page(pdev);
  }
  pdev->jobFlags &= ~JOB_EJECT_DEFERRED;
}

// Whether the manual-duplex file is complete and goes to the second pass.
bool file_for_second_pass(const DriverPdev* pdev) {
  return pdev->spool.manualDuplex && have_temp_file(pdev) && !spool_write_failed(pdev) &&
         !(pdev->jobFlags & JOB_WRITE_ERROR);
}

// The port name the interface module recorded, then the manual-duplex
// records and the FILE_NAME mapping. From then on the file belongs to the
// second pass and is forgotten here; a hand-off that cannot be completed
// fails the job and deletes the file.
void hand_off(DriverPdev* pdev) {
  WCHAR port[kPortNameChars];
  read_port_mapping(pdev->printer, port, kPortNameChars);
  if (!file_for_second_pass(pdev)) return;
  if (!spool_printer_info_record(pdev, port) || !spool_file_name_record(pdev)) return;
  if (pdev->job.fileNameMapping) CloseHandle(pdev->job.fileNameMapping);
  pdev->job.fileNameMapping = create_file_name_mapping(pdev->printer, pdev->spool.tempFileName);
  if (!pdev->job.fileNameMapping) {
    spool_fail(pdev);
    return;
  }
  pdev->spool.tempFileExists = 0;
  pdev->spool.tempFileName[0] = 0;
}

}  // namespace

// Returns FALSE when the document failed (a write to the spooler or the
// temp file, a replay or the hand-off): whatever it produced is not a
// complete job, and the caller must not let it print as one.
KL_EXPORT BOOL DrvEndDoc(SURFOBJ* pso, FLONG flags) {
  DriverPdev* pdev = checked_pdev(pso);
  if (!pdev) return FALSE;
  if (flags & kAbortDoc) pdev->jobFlags |= JOB_WRITE_ERROR;  // nothing more is sent
  output_flush(pdev);
  pdev->out.outputEnabled = 1;
  close_open_sheet(pdev);
  eject_owed_page(pdev);

  SpoolState& spool = pdev->spool;
  if (spool.spoolToFile && have_temp_file(pdev)) {
    output_flush(pdev);
    pdev->out.target = OUTPUT_TARGET_SPOOLER;
    spool_replay_document(pdev);
    if (spool.manualDuplex) pdev->out.target = OUTPUT_TARGET_FILE;
  }
  write_end_of_job(pdev);
  output_flush(pdev);
  if (spool.manualDuplex && have_temp_file(pdev)) {
    spool_end_document_record(pdev);
    pdev->out.target = OUTPUT_TARGET_SPOOLER;
  }
  // The second pass needs a manual-duplex file that was written whole.
  if (have_temp_file(pdev) && !file_for_second_pass(pdev)) spool_delete_temp_file(pdev);
  nup_delete_sheet(pdev);
  pdev->out.outputEnabled = 0;
  hand_off(pdev);
  pdev->jobFlags &= ~(JOB_IN_DOCUMENT | JOB_STARTED | JOB_RESET_WITHIN_DOC);
  if (pdev->jobFlags & JOB_WRITE_ERROR) {
    if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_WRITE_FAULT);
    return FALSE;
  }
  return TRUE;
}
