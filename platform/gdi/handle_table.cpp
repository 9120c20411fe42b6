// The handle table: a map from handle values to owned objects, guarded by
// one lock; handle values count up from a base no pointer is likely to
// take, in steps of four.
#include "gdi/handle_table.h"

#include <mutex>
#include <unordered_map>

#include "kernel/errors.h"

namespace {

struct Table {
  std::mutex lock;
  std::unordered_map<ULONG_PTR, std::unique_ptr<GdiObject>> objects;
  std::unordered_map<const GdiObject*, ULONG_PTR> handles;
  ULONG_PTR next = 0x0A000000;
};

Table& table() {
  static Table* t = new Table;  // never destroyed: handles may outlive static teardown
  return *t;
}

}  // namespace

HANDLE gdi_insert(std::unique_ptr<GdiObject> object) {
  if (!object) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  Table& t = table();
  std::lock_guard<std::mutex> guard(t.lock);
  const ULONG_PTR value = t.next;
  t.next += 4;
  t.handles[object.get()] = value;
  t.objects[value] = std::move(object);
  return reinterpret_cast<HANDLE>(value);
}

GdiObject* gdi_lookup(HANDLE handle) {
  Table& t = table();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.objects.find(reinterpret_cast<ULONG_PTR>(handle));
  return it == t.objects.end() ? nullptr : it->second.get();
}

HANDLE gdi_handle_of(const GdiObject* object) {
  Table& t = table();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.handles.find(object);
  return it == t.handles.end() ? nullptr : reinterpret_cast<HANDLE>(it->second);
}

bool gdi_erase(HANDLE handle) {
  std::unique_ptr<GdiObject> doomed;
  {
    Table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.objects.find(reinterpret_cast<ULONG_PTR>(handle));
    if (it == t.objects.end()) return false;
    doomed = std::move(it->second);
    t.objects.erase(it);
    t.handles.erase(doomed.get());
  }
  return true;  // destroyed outside the lock: a DC's teardown deselects objects
}
