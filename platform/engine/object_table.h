// Private to the engine: a table of live engine objects (surfaces,
// palettes, devices) under handle values of their own. Values start at a
// per-table base, step by 4 and are never reused, so a stale or foreign
// handle is refused rather than reaching a newer object. Objects are
// shared: one removed while a caller still holds it lives until released.
#pragma once

#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

#include "kernel/windef.h"

template <typename T>
class KlObjectTable {
 public:
  explicit KlObjectTable(ULONG_PTR base) : next_(base) {}

  // The new handle value, or 0 when the table cannot grow.
  ULONG_PTR add(std::shared_ptr<T> object) {
    std::lock_guard<std::mutex> lock(mutex_);
    try {
      ULONG_PTR value = next_;
      objects_.emplace(value, std::move(object));
      next_ += 4;
      return value;
    } catch (const std::bad_alloc&) {
      return 0;
    }
  }

  std::shared_ptr<T> get(ULONG_PTR value) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = objects_.find(value);
    return it == objects_.end() ? nullptr : it->second;
  }

  // The object that was under `value`, or null when there was none.
  std::shared_ptr<T> remove(ULONG_PTR value) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = objects_.find(value);
    if (it == objects_.end()) return nullptr;
    std::shared_ptr<T> object = std::move(it->second);
    objects_.erase(it);
    return object;
  }

 private:
  mutable std::mutex mutex_;
  std::unordered_map<ULONG_PTR, std::shared_ptr<T>> objects_;
  ULONG_PTR next_;
};

// A new object of type T, or null when memory is short (the engine reports
// that as ERROR_NOT_ENOUGH_MEMORY rather than throwing).
template <typename T>
std::shared_ptr<T> kl_engine_new_object() {
  try {
    return std::make_shared<T>();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

template <typename H>
H kl_engine_handle(ULONG_PTR value) {
  return reinterpret_cast<H>(value);
}

template <typename H>
ULONG_PTR kl_engine_handle_value(H handle) {
  return reinterpret_cast<ULONG_PTR>(handle);
}
