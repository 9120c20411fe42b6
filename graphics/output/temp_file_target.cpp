// Appending to the temp file through the kernel's file calls. Until the
// spool-file code opens a temp file there is none, and an append fails the
// way a failed file write does.
#include "output/temp_file_target.h"

#include "kernel/files.h"
#include "kernel/handles.h"
#include "pdev/driver_pdev.h"

BOOL temp_file_append(DriverPdev* pdev, const void* bytes, DWORD length) {
  HANDLE file = pdev->spool.tempFile;
  if (!file || file == INVALID_HANDLE_VALUE) return FALSE;
  DWORD written = 0;
  if (!WriteFile(file, bytes, length, &written, nullptr)) return FALSE;
  return written == length ? TRUE : FALSE;
}

void temp_file_drop(DriverPdev* pdev) {
  SpoolState& spool = pdev->spool;
  if (spool.tempFile && spool.tempFile != INVALID_HANDLE_VALUE) {
    CloseHandle(spool.tempFile);
    if (spool.tempFileName[0]) DeleteFileW(spool.tempFileName);
  }
  spool.tempFile = nullptr;
  spool.tempFileName[0] = 0;
  spool.spoolToFile = 0;
}
