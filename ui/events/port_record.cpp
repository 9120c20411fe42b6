// The "PORT" record (port_record.h).
#include "events/port_record.h"

#include <cstring>
#include <map>
#include <mutex>

#include "events/handoff_name.h"
#include "kernel/errors.h"
#include "kernel/handles.h"
#include "kernel/mapping.h"
#include "kernel/strings.h"

namespace {

// The mapping handle is always stored as 8 bytes, whatever the pointer size. The output name is
// read to at most 32767 characters.
constexpr std::size_t kHandleBytes = 8;
constexpr std::size_t kMaxOutputChars = 32767;

// Printer handle -> our mapping handle. Plain statics: they go with the
// module when it is unloaded.
std::mutex g_lock;
std::map<HANDLE, HANDLE> g_records;
std::map<HANDLE, HANDLE>& records() { return g_records; }

}  // namespace

void port_record_create(HANDLE printer, const WCHAR* output) {
  // Any earlier record of this printer is released first, so the map holds one handle per printer.
  port_record_release(printer);
  if (!output || !*output) return;
  WCHAR name[kHandoffNameChars];
  handoff_name(printer, u"PORT", name, kHandoffNameChars);
  const std::size_t length = kl_wcsnlen(output, kMaxOutputChars);
  // The size is the 8-byte handle, then the name, then a 2-byte terminator. For example, "LPT1:"
  // with 5 characters gives 8 + 10 + 2 = 20.
  const DWORD bytes = static_cast<DWORD>(2 * length + 10);
  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, bytes, name);
  if (!mapping) return;
  // A record of that name already existed, so this handle is closed and nothing is written.
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mapping);
    return;
  }
  auto* view = static_cast<BYTE*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, bytes));
  if (!view) {
    CloseHandle(mapping);
    return;
  }
  const ULONGLONG own = reinterpret_cast<ULONG_PTR>(mapping);
  std::memcpy(view, &own, kHandleBytes);
  std::memcpy(view + kHandleBytes, output, length * sizeof(WCHAR));
  std::memset(view + kHandleBytes + length * sizeof(WCHAR), 0, sizeof(WCHAR));
  UnmapViewOfFile(view);
  std::lock_guard guard(g_lock);
  records()[printer] = mapping;
}

void port_record_release(HANDLE printer) {
  HANDLE mapping = nullptr;
  {
    std::lock_guard guard(g_lock);
    auto it = records().find(printer);
    // An unknown printer is a no-op. The handle is closed after the lock is dropped.
    if (it == records().end()) return;
    mapping = it->second;
    records().erase(it);
  }
  CloseHandle(mapping);
}
