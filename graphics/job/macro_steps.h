// The printer-macro steps of the job (saving the document as a macro and
// calling a stored one), called at their places in the job and page flow.
// They write nothing until the macro work fills them in.
#pragma once

#include "kernel/windef.h"

struct DriverPdev;

// Job header: the banner and the start of the definition (macroMode 0x80).
void macro_header(DriverPdev* pdev);
// The end of the definition owed at the end of a saved page.
void macro_end(DriverPdev* pdev);
// The call of the stored macro at the top (macroMode 0x4) or the end of a
// page or sheet.
void macro_call(DriverPdev* pdev);
