// The printer-macro steps of the job: saving the document as macro
// `macroId` (optionally on the memory card) and calling a stored one, at
// their places in the job and page flow, and the printer's copies escape.
//
// macroMode bits: 0x1 the definition ends in the card form, 0x2 save the
// job (copied into 0x80 when the device context is made), 0x4 call at the
// top of the page (else at its end), 0x10 call only on page (or N-up
// sheet) `macroOption`, 0x20 call the macro, 0x80 saving in progress.
// The definition is open from macro_header to macro_end (JobState's
// macroInProgress); macro_end clears 0x80, so only the first page is
// saved.
#pragma once

#include "kernel/windef.h"

struct DriverPdev;

// Job header: the banner and the start of the definition (macroMode 0x80).
void macro_header(DriverPdev* pdev);
// The end of the definition owed at the end of a saved page.
void macro_end(DriverPdev* pdev);
// The call of the stored macro at the top (macroMode 0x4) or the end of a
// page or sheet. `page` is the number of that page counted from 1; with
// N-up its sheet's number is what macroOption chooses.
void macro_call(DriverPdev* pdev, DWORD page);
// "\e~l", the last two decimal digits of `copies`, "X".
void copies_escape(DriverPdev* pdev, LONG copies);
