// The Windows error code for a POSIX errno value, for platform code that
// reports a failed system call through the last error, and a write of a
// whole buffer that answers with one.
#pragma once

#include <cstddef>

#include "kernel/windef.h"

DWORD kl_error_from_errno(int error);
// SetLastError(kl_error_from_errno(error)).
void kl_set_error_from_errno(int error);
// Writes all `size` bytes to `fd`, retrying interrupted and short writes;
// ERROR_SUCCESS, or the error of the write that failed.
DWORD kl_write_all(int fd, const void* data, size_t size);
