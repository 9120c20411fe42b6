// The temp-file side of the output stream: pages kept for driver-made
// copies and manual duplex. The spool file itself (its chunks, replay and
// hand-off) is job/spool_file.h; the output stream only appends bytes to
// the open chunk and, when a write fails, gives the file up.
#pragma once

#include "kernel/windef.h"

struct DriverPdev;

// Appends all `length` bytes to the device context's temp file; FALSE when
// there is no temp file or the write fails or is short.
BOOL temp_file_append(DriverPdev* pdev, const void* bytes, DWORD length);
// After a failed write: deletes the temp file, records the failure and
// stops spooling to it. A job that lost bytes of its file cannot make its
// copies or its second side, so the output stream fails the job as well.
void temp_file_drop(DriverPdev* pdev);
