// GDI's side of the document events: the printer's interface module,
// loaded for the device context, and DrvDocumentEvent called where GDI
// calls it:
//   CreateDCW   CREATEDCPRE (printer open, before the driver's device is
//               enabled; an output record replaces the application's),
//               CREATEDCPOST (with the new DC, or NULL when it failed)
//   ResetDCW    RESETDCPRE, RESETDCPOST
//   StartDocW   STARTDOC before the spooler's job (a failure answer fails
//               StartDocW), STARTDOCPOST after DrvStartDoc
//   StartPage   STARTPAGE before DrvStartPage;  EndPage  ENDPAGE before
//               the page is drawn
//   EndDoc      ENDDOC before DrvEndDoc, ENDDOCPOST after the job ended
//   AbortDoc    ABORTDOC;  DeleteDC  DELETEDC before the device goes
// A printer whose driver has no interface module, or a module without the
// entry, gets no events.
#pragma once

#include <memory>

#include "kernel/windef.h"
#include "spooler/document_event.h"

struct PrinterDevice;

class DocumentEvents {
 public:
  DocumentEvents();
  ~DocumentEvents();
  DocumentEvents(const DocumentEvents&) = delete;
  DocumentEvents& operator=(const DocumentEvents&) = delete;

  // Loads the interface module of the open printer; no module, no events.
  void load(HANDLE printer);
  // The driver's answer, or DOCUMENTEVENT_UNSUPPORTED without the entry.
  // The caller's last error is kept.
  INT send(HANDLE printer, HDC dc, INT event, ULONG inputSize, PVOID input, ULONG outputSize, PVOID output) const;
  INT send(HANDLE printer, HDC dc, INT event) const { return send(printer, dc, event, 0, nullptr, 0, nullptr); }

 private:
  struct Module;
  std::unique_ptr<Module> module_;
  PFN_DrvDocumentEvent entry_ = nullptr;
};
