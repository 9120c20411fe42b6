// Loading the interface module for a device context and sending it the
// document events (gdi/document_events.h).
#include "gdi/document_events.h"

#include "kernel/errors.h"
#include "spooler/interface_module.h"

// Keeps the interface module's type out of the header.
struct DocumentEvents::Module {
  kl::spool::InterfaceModule module;
};

DocumentEvents::DocumentEvents() = default;
DocumentEvents::~DocumentEvents() = default;

void DocumentEvents::load(HANDLE printer) {
  // Loading may change the last error, so the caller's value is saved and restored. If the load
  // fails, the module and the entry stay null and send answers DOCUMENTEVENT_UNSUPPORTED.
  const DWORD kept = GetLastError();
  auto m = std::make_unique<Module>();
  if (m->module.load_for_printer(printer)) {
    // The entry can be null even when the module loaded; send then reports that the event is
    // unsupported.
    entry_ = m->module.entry<PFN_DrvDocumentEvent>("DrvDocumentEvent");
    module_ = std::move(m);
  }
  SetLastError(kept);
}

INT DocumentEvents::send(HANDLE printer, HDC dc, INT event, ULONG inputSize, PVOID input, ULONG outputSize,
                         PVOID output) const {
  if (!entry_) return DOCUMENTEVENT_UNSUPPORTED;
  const DWORD kept = GetLastError();
  // The driver's call may set the last error, so the caller's value is restored afterwards.
  const INT answer = entry_(printer, dc, event, inputSize, input, outputSize, output);
  SetLastError(kept);
  return answer;
}
