// Mutexes. A named mutex is shared by every process of one system root: it
// is an exclusive lock (flock) on a file named after the object in the
// root's lock folder, so a process that dies lets go of it, as Windows
// releases an abandoned mutex. Ownership is per thread and recursive.
#pragma once

#include "kernel/windef.h"

struct SECURITY_ATTRIBUTES;

extern "C" {
// A new or existing mutex (ERROR_ALREADY_EXISTS with an existing name);
// `initialOwner` takes it at once. NULL with the last error on failure.
HANDLE CreateMutexW(SECURITY_ATTRIBUTES* attributes, BOOL initialOwner, LPCWSTR name);
// FALSE with ERROR_NOT_OWNER when the calling thread does not own it.
BOOL ReleaseMutex(HANDLE mutex);
}
