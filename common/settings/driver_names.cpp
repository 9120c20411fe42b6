// The own-processor test.
#include "common/settings/driver_names.h"

#include "kernel/strings.h"

BOOL is_own_print_processor(LPCWSTR printProcessor, LPCWSTR portName) {
  // A null port is treated as an empty name, so a printer with no port can still use the package's
  // print processor.
  const LPCWSTR port = portName != nullptr ? portName : u"";
  if (printProcessor == nullptr || lstrcmpiW(printProcessor, kPrintProcessorName) != 0) return FALSE;
  if (lstrcmpiW(port, kFilePortName) == 0 || lstrcmpiW(port, kFilePortNameBare) == 0) return FALSE;
  return TRUE;
}
