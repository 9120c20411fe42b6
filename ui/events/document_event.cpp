// DrvDocumentEvent: GDI's calls at fixed points of every device context and
// document, in the printing process (gdi/document_events.h says where).
//   CREATEDCPRE   the settings record checked, the job interval and sleep
//   CREATEDCPOST  the device-context environment variable set
//   STARTDOC      the "PORT" record; the job history's waiting interval
//   ENDDOC        the job history updated for the end of a job
//   ENDDOCPOST    the manual-duplex second pass started; "PORT" released
//   ABORTDOC      "PORT" released
//   DELETEDC      the environment variable removed; "PORT" released
// Every failure is silent and the answer is always success: the job goes
// on without what could not be done.
#include "events/createdc_record.h"
#include "events/dc_environment.h"
#include "events/job_history.h"
#include "events/port_record.h"
#include "events/second_pass_launch.h"
#include "gdi/gdi_types.h"
#include "kernel/export.h"
#include "spooler/document_event.h"

namespace {

const DOCINFOW* document_of(ULONG size, PVOID input) {
  if (!input || size < sizeof(const DOCINFOW*)) return nullptr;
  return *static_cast<const DOCINFOW* const*>(input);
}

void create_dc_pre(HANDLE printer, ULONG inSize, PVOID input, ULONG outSize, PVOID output) {
  if (!input || inSize < sizeof(DOCEVENT_CREATEDCPRE)) return;
  const auto* pre = static_cast<const DOCEVENT_CREATEDCPRE*>(input);
  DEVMODEW* use = createdc_prepare(printer, pre->pdm);
  if (use && output && outSize >= sizeof(DEVMODEW*)) *static_cast<DEVMODEW**>(output) = use;
}

void start_doc(HANDLE printer, ULONG size, PVOID input) {
  const DOCINFOW* doc = document_of(size, input);
  if (doc && doc->lpszOutput && *doc->lpszOutput) port_record_create(printer, doc->lpszOutput);
  job_history_start(printer);
}

}  // namespace

KL_EXPORT INT DrvDocumentEvent(HANDLE printer, HDC dc, INT event, ULONG inSize, PVOID input, ULONG outSize,
                               PVOID output) {
  switch (event) {
    case DOCUMENTEVENT_CREATEDCPRE: create_dc_pre(printer, inSize, input, outSize, output); break;
    case DOCUMENTEVENT_CREATEDCPOST:
      if (dc) dc_environment_set(printer, dc);
      break;
    case DOCUMENTEVENT_STARTDOC: start_doc(printer, inSize, input); break;
    case DOCUMENTEVENT_ENDDOC: job_history_end(printer); break;
    case DOCUMENTEVENT_ENDDOCPOST:
      port_record_release(printer);
      second_pass_launch(printer);
      break;
    case DOCUMENTEVENT_ABORTDOC: port_record_release(printer); break;
    case DOCUMENTEVENT_DELETEDC:
      port_record_release(printer);
      dc_environment_remove(printer);
      break;
    default: break;
  }
  return DOCUMENTEVENT_SUCCESS;
}
