// KLSPOOL's state, one set per process (the library serves one dialog at a
// time, modal): its own module (pictures, message boxes), the language
// module (templates and texts; KLSPOOL itself when there is none), the
// instance the picture class is registered under, the time-outs, and the
// dialog on screen.
#pragma once

#include "dialog_timeouts.h"
#include "kernel/windef.h"
#include "picture_choice.h"

namespace spool_dialogs {

struct CurrentDialog {
  DialogChoice choice;
  WORD defaultSource = 0;
  const BYTE* processorBlock = nullptr;
};

struct SpoolState {
  HINSTANCE own = nullptr;
  HINSTANCE language = nullptr;
  HINSTANCE classInstance = nullptr;
  DialogTimeouts timeouts;
  CurrentDialog dialog;
};

SpoolState& spool_state();

}  // namespace spool_dialogs
