// The Windows error code for a POSIX errno value, for platform code that
// reports a failed system call through the last error.
#pragma once

#include "kernel/windef.h"

DWORD kl_error_from_errno(int error);
// SetLastError(kl_error_from_errno(error)).
void kl_set_error_from_errno(int error);
