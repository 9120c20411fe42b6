// DOCUMENTEVENT_ENDDOCPOST: when the graphics module left a "FILE_NAME"
// record for this printer handle (the first pass of a manual two-sided
// job has been spooled), KLDUPLEX is started from this module's folder
// with the command line "<language number> <spool file path>" (string
// 4300 and the path from the record), in this process's identity, which
// is the job owner's. Nothing is reported: the job has been spooled
// either way.
#pragma once

#include <string>

#include "kernel/windef.h"

// The path in the printer handle's "FILE_NAME" record; false without one.
bool second_pass_file(HANDLE printer, std::u16string* path);
void second_pass_launch(HANDLE printer);
