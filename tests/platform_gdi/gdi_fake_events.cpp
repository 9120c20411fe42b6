// A stand-in interface module: DrvDocumentEvent writes each event into the
// log of the stand-in graphics driver ("Event:NAME"), so a test sees the
// events among the DDI calls in the order GDI made them. At CREATEDCPRE it
// hands back a settings record of its own, which GDI must then give
// DrvEnablePDEV; a failure answer at STARTDOC can be asked for.
#include <string>
#include <vector>

#include "engine/wingdi.h"
#include "kernel/export.h"
#include "spooler/document_event.h"

namespace {

std::vector<std::string>* g_log = nullptr;
bool g_fail_start = false;
DEVMODEW g_record{};

const char* name_of(INT event) {
  static const char* const kNames[] = {"?",       "CREATEDCPRE", "CREATEDCPOST", "RESETDCPRE", "RESETDCPOST",
                                       "STARTDOC", "STARTPAGE",  "ENDPAGE",      "ENDDOC",     "ABORTDOC",
                                       "DELETEDC", "ESCAPE",     "ENDDOCPOST",   "STARTDOCPOST"};
  return event > 0 && event < 14 ? kNames[event] : "?";
}

}  // namespace

KL_EXPORT void GdiFakeEventsAttach(std::vector<std::string>* log, bool failStartDoc) {
  g_log = log;
  g_fail_start = failStartDoc;
}

KL_EXPORT INT DrvDocumentEvent(HANDLE printer, HDC dc, INT event, ULONG inSize, PVOID input, ULONG outSize,
                               PVOID output) {
  if (!g_log) return DOCUMENTEVENT_SUCCESS;
  std::string entry = std::string("Event:") + name_of(event);
  // Which events carry the device context.
  if (dc) entry += "(dc)";
  if (!printer) entry += "(no printer)";
  g_log->push_back(entry);
  if (event == DOCUMENTEVENT_CREATEDCPRE && inSize >= sizeof(DOCEVENT_CREATEDCPRE) && output &&
      outSize >= sizeof(DEVMODEW*)) {
    g_record = DEVMODEW{};
    g_record.dmSize = sizeof(DEVMODEW);
    *static_cast<DEVMODEW**>(output) = &g_record;
  }
  if (event == DOCUMENTEVENT_STARTDOC && g_fail_start) return DOCUMENTEVENT_FAILURE;
  (void)input;
  return DOCUMENTEVENT_SUCCESS;
}
