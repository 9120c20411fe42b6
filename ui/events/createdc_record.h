// DOCUMENTEVENT_CREATEDCPRE: the driver's own settings record, checked and
// completed before GDI enables the graphics module with it. A record that
// is not the driver's (size, private size or signature) is left alone.
//   - macroId keeps 15 bits; the five file and macro names are terminated
//     at their last character;
//   - with sleepMode 0, the job interval and automatic sleep time from the
//     job history (job_history.h), and the record becomes the output
//     record so GDI uses it.
// The status monitor and the saved-macro list are started and kept by
// programs outside this system and are not touched here.
#pragma once

#include "kernel/windef.h"

struct DEVMODEW;

// The record to hand back as CREATEDCPRE's output, or NULL.
DEVMODEW* createdc_prepare(HANDLE printer, DEVMODEW* record);
