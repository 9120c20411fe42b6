// The handle table: a map from handle value to (kind, object), behind one
// lock. Objects are reference counted; removing a handle drops the table's
// reference outside the lock, so an object's close work never runs under it.
#include "kernel/handles.h"

#include <mutex>
#include <unordered_map>

#include "kernel/errors.h"
#include "kernel/fault.h"

namespace {

// Keys the table by values from a counter that rises by 4. Each Entry pairs a kind with a
// type-erased shared_ptr, so kl_handle_get_as can cast back, and a lookup with the wrong kind
// fails just like an unknown handle. Lookups copy the shared_ptr under g_mutex, so the caller
// keeps the object alive even if another thread removes the handle meanwhile.
struct Entry {
  KlHandleKind kind;
  std::shared_ptr<void> object;
};

std::mutex g_mutex;
std::unordered_map<ULONG_PTR, Entry>& table() {
  static auto* t = new std::unordered_map<ULONG_PTR, Entry>();  // outlives static destructors
  return *t;
}
// Advanced only under g_mutex.
ULONG_PTR g_next = 0x104;

ULONG_PTR key_of(HANDLE h) { return reinterpret_cast<ULONG_PTR>(h); }

}  // namespace

HANDLE kl_handle_add(KlHandleKind kind, std::shared_ptr<void> object) {
  // A null object is refused with the same error as a failed allocation.
  if (!object || KlFaultHit(KlFault::Memory)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::lock_guard lock(g_mutex);
  ULONG_PTR value = g_next;
  g_next += 4;
  table().emplace(value, Entry{kind, std::move(object)});
  return reinterpret_cast<HANDLE>(value);
}

HANDLE kl_handle_add(KlHandleKind kind, void* object, void (*close)(void*)) {
  // The close function becomes the shared_ptr's deleter, so it runs once, when the last copy is
  // destroyed.
  std::shared_ptr<void> holder(object, close);
  return kl_handle_add(kind, std::move(holder));
}

std::shared_ptr<void> kl_handle_get(HANDLE handle, KlHandleKind kind) {
  std::lock_guard lock(g_mutex);
  auto it = table().find(key_of(handle));
  if (it == table().end() || it->second.kind != kind) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return it->second.object;
}

bool kl_handle_remove(HANDLE handle, KlHandleKind kind) {
  std::shared_ptr<void> released;
  {
    std::lock_guard lock(g_mutex);
    auto it = table().find(key_of(handle));
    if (it == table().end() || it->second.kind != kind) {
      SetLastError(ERROR_INVALID_HANDLE);
      return false;
    }
    // Moved out under the lock and destroyed when the function returns, so a destructor that takes
    // other locks, such as KlFile's, does not run while g_mutex is held.
    released = std::move(it->second.object);
    table().erase(it);
  }
  return true;  // `released` lets go here, outside the lock
}

HANDLE kl_handle_duplicate(HANDLE handle) {
  KlHandleKind kind;
  // The kind and the object are looked up under two separate locks. The duplicate shares the
  // object, which goes away only after both handles are closed.
  if (!kl_handle_kind(handle, kind)) return nullptr;
  std::shared_ptr<void> object = kl_handle_get(handle, kind);
  if (!object) return nullptr;
  return kl_handle_add(kind, std::move(object));
}

bool kl_handle_kind(HANDLE handle, KlHandleKind& kind) {
  std::lock_guard lock(g_mutex);
  auto it = table().find(key_of(handle));
  if (it == table().end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  kind = it->second.kind;
  return true;
}

extern "C" BOOL CloseHandle(HANDLE handle) {
  KlHandleKind kind;
  // FindFile handles are refused here, so listings close only through FindClose.
  if (!kl_handle_kind(handle, kind) || kind == KlHandleKind::FindFile) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return kl_handle_remove(handle, kind) ? TRUE : FALSE;
}
