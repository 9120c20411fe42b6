// Private to the kernel: the object behind a file handle, for the areas
// that work on an open file (mappings).
#pragma once

#include <sys/types.h>

#include <memory>
#include <mutex>
#include <string>

#include "kernel/windef.h"

struct KlFile {
  int fd = -1;
  std::string posix;  // the path it was opened by, for delete-on-close
  dev_t device = 0;
  ino_t inode = 0;
  bool canRead = false;
  bool canWrite = false;
  bool deleteOnClose = false;
  bool isDirectory = false;
  DWORD shareAccess = 0;  // its entry in the share table (kernel/share_modes.h)
  DWORD shareMode = 0;
  std::mutex positionMutex;  // seek + read/write pairs
  ~KlFile();
};

// The file behind `handle`, or NULL with ERROR_INVALID_HANDLE.
std::shared_ptr<KlFile> kl_file_from_handle(HANDLE handle);

// FILETIME (100 ns since 1601) of a POSIX time.
FILETIME kl_filetime_of(time_t seconds, long nanoseconds);
