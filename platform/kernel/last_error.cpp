// The per-thread last-error value.
#include "kernel/errors.h"

namespace {
// Each thread starts at ERROR_SUCCESS and sees only its own value.
thread_local DWORD t_last_error = ERROR_SUCCESS;
}

extern "C" DWORD GetLastError() { return t_last_error; }
extern "C" void SetLastError(DWORD code) { t_last_error = code; }
