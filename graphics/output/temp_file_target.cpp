// Appending to the temp file through the spool file's chunks, and giving
// the file up when a write fails.
#include "output/temp_file_target.h"

#include "job/spool_file.h"
#include "pdev/driver_pdev.h"

BOOL temp_file_append(DriverPdev* pdev, const void* bytes, DWORD length) {
  return spool_file_append(pdev, bytes, length);
}

void temp_file_drop(DriverPdev* pdev) {
  SpoolState& spool = pdev->spool;
  if (spool.tempFileExists) spool.writeFailed = 1;
  spool_file_delete(pdev);
  spool.spoolToFile = 0;
  spool.driverCollation = 0;
  spool.copyReplay = 0;
  spool.copyReplayPairs = 0;
}
