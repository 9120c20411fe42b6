// The temp-file side of the output stream: pages kept for driver-made
// copies and manual duplex. The spool file itself (its records, replay and
// hand-off) belongs to the spool-file code; the output stream only appends
// bytes and, when an append fails, drops the file.
#pragma once

#include "kernel/windef.h"

struct DriverPdev;

// Appends all `length` bytes to the device context's temp file; FALSE when
// there is no temp file or the write fails or is short.
BOOL temp_file_append(DriverPdev* pdev, const void* bytes, DWORD length);
// Closes and deletes the temp file and stops spooling to it.
void temp_file_drop(DriverPdev* pdev);
