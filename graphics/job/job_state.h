// Job state of a device context that no other concern keeps: the
// FILE_NAME mapping handed to the interface module at the end of a
// manual-duplex document, and whether a macro definition is open (from
// the macro header to its end, job/macro_steps.h). The graphics module owns that handle and closes
// it at the next document or when the surface goes; the reader closes only
// its own.
#pragma once

#include "kernel/windef.h"

struct JobState {
  HANDLE fileNameMapping;
  BYTE macroInProgress;
};
