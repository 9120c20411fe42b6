// DOCUMENTEVENT_CREATEDCPRE: the driver's own settings record, checked and
// completed before GDI enables the graphics module with it. A record that
// is not the driver's (size, private size or signature) is left alone.
//   - macroId keeps 15 bits; the five file and macro names are terminated
//     at their last character;
//   - with sleepMode 0, the job interval and automatic sleep time from the
//     job history (job_history.h), and the record becomes the output
//     record so GDI uses it;
//   - a job that saves a printer macro has it listed (macro_record.h).
// The status monitor is a program outside this system; it is not started
// from here.
#pragma once

#include "kernel/windef.h"

struct DEVMODEW;

// The record to hand back as CREATEDCPRE's output, or NULL.
DEVMODEW* createdc_prepare(HANDLE printer, DEVMODEW* record);
