// The process-wide handle table. Kernel objects of every area (files,
// mappings, processes, events, ...) get their HANDLE here; CloseHandle
// removes a handle and the object goes away when its last holder lets go,
// so a call that is still using an object on another thread is safe.
//
// Handle values are multiples of 4 starting at 0x104 and are never reused,
// so a stale handle fails with ERROR_INVALID_HANDLE instead of reaching a
// newer object. NULL and INVALID_HANDLE_VALUE are never handles.
#pragma once

#include <memory>

#include "kernel/windef.h"

enum class KlHandleKind : int {
  File = 1,
  FindFile,  // FindFirstFileW; closed by FindClose, not CloseHandle
  Mapping,
  Process,
  Thread,
  Event,
  Mutex,
  Semaphore,
};

extern "C" {
BOOL CloseHandle(HANDLE handle);
}

// Adds `object` under a new handle; NULL with ERROR_NOT_ENOUGH_MEMORY when
// the table cannot grow (fault point Memory).
HANDLE kl_handle_add(KlHandleKind kind, std::shared_ptr<void> object);
// The same for an object with a plain close function, called once when the
// last holder lets go.
HANDLE kl_handle_add(KlHandleKind kind, void* object, void (*close)(void*));
// The object behind `handle` when it is of `kind`; otherwise NULL with
// ERROR_INVALID_HANDLE.
std::shared_ptr<void> kl_handle_get(HANDLE handle, KlHandleKind kind);
template <typename T>
std::shared_ptr<T> kl_handle_get_as(HANDLE handle, KlHandleKind kind) {
  return std::static_pointer_cast<T>(kl_handle_get(handle, kind));
}
// Removes a handle of `kind`; false with ERROR_INVALID_HANDLE when there is
// none. CloseHandle is this for every kind but FindFile.
bool kl_handle_remove(HANDLE handle, KlHandleKind kind);
// A second handle to the object behind `handle` (DuplicateHandle).
HANDLE kl_handle_duplicate(HANDLE handle);
// The kind of a handle, or false with ERROR_INVALID_HANDLE.
bool kl_handle_kind(HANDLE handle, KlHandleKind& kind);
