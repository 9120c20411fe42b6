// The preparation of a printer's stored data when the spooler initialises
// the printer or refreshes its cache:
//   1. with the model loaded afresh: at initialisation the PrinterSettings
//      (with the install-time defaults) are written; the model's forms are
//      added when not yet done;
//   2. the print processor's settings key is deleted;
//   3. the printer's watermarks are installed into the shared watermark
//      file: the model's default watermarks when the model defaults file
//      chooses one, else the driver's watermark file merged in;
//   4. every account gets read and write access to the shared watermark
//      file and to the driver's watermark file, so that the watermark
//      editor can change them from any account.
// Each step stands alone: a failure is ignored and the next step runs.
//
// The model defaults file and the watermark file of step 4 lie in the
// interface module's folder, taken as the folder of the driver's
// registered interface module (DRIVER_INFO_2 pConfigFile), which is where
// an installed module lives.
#pragma once

#include "kernel/windef.h"

enum class PreparationKind { Initialize, CacheRefresh };

void prepare_printer(HANDLE printer, PreparationKind kind);
