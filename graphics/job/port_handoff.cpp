// The "PORT" and "FILE_NAME" shared-memory records.
#include "job/port_handoff.h"

#include <cstring>

#include "kernel/errors.h"
#include "kernel/handles.h"
#include "kernel/mapping.h"
#include "kernel/strings.h"

namespace {

constexpr std::size_t kHandleBytes = 8;
// A port record is no longer than its handle and a full path.
constexpr SIZE_T kPortRecordMax = kHandleBytes + 2 * (kPortNameChars + 1);

// Maps the first bytes of `mapping`, as many as it has up to `maxBytes`:
// the view never reaches past the record, however short the creator made
// it. Null when nothing maps.
const BYTE* map_bounded(HANDLE mapping, SIZE_T maxBytes, SIZE_T* size) {
  if (void* v = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, maxBytes)) {
    *size = maxBytes;
    return static_cast<const BYTE*>(v);
  }
  // Shorter than the longest record: find its size (a view longer than
  // the object cannot be made).
  SIZE_T lo = 0, hi = maxBytes;  // lo maps (or is 0), hi does not
  while (hi - lo > 1) {
    SIZE_T mid = lo + (hi - lo) / 2;
    if (void* v = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, mid)) {
      UnmapViewOfFile(v);
      lo = mid;
    } else {
      hi = mid;
    }
  }
  if (lo == 0) return nullptr;
  *size = lo;
  return static_cast<const BYTE*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, lo));
}

}  // namespace

void handoff_mapping_name(HANDLE printer, const WCHAR* suffix, WCHAR* out, std::size_t cap) {
  if (cap == 0) return;
  DWORD low = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(printer) & 0xFFFFFFFFu);
  WCHAR text[kHandoffNameChars];
  wsprintfW(text, u"%x%s", low, suffix);
  kl_wcscpy(out, cap, text);
}

bool read_port_mapping(HANDLE printer, WCHAR* port, std::size_t cap) {
  if (cap) port[0] = 0;
  WCHAR name[kHandoffNameChars];
  handoff_mapping_name(printer, u"PORT", name, kHandoffNameChars);
  HANDLE mapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name);
  if (!mapping) return false;
  SIZE_T size = 0;
  const BYTE* view = map_bounded(mapping, kPortRecordMax, &size);
  bool ok = false;
  if (view && size > kHandleBytes && cap) {
    std::size_t chars = (size - kHandleBytes) / sizeof(WCHAR);
    std::size_t n = 0;
    // Read through memcpy: the record need not be aligned for WCHAR.
    for (; n < chars && n + 1 < cap; ++n) {
      WCHAR c;
      std::memcpy(&c, view + kHandleBytes + n * sizeof(WCHAR), sizeof c);
      if (c == 0) break;
      port[n] = c;
    }
    port[n] = 0;
    ok = true;
  }
  if (view) UnmapViewOfFile(view);
  // The handle stored in the record is the creator's; only ours is closed.
  CloseHandle(mapping);
  return ok;
}

HANDLE create_file_name_mapping(HANDLE printer, const WCHAR* path) {
  WCHAR name[kHandoffNameChars];
  handoff_mapping_name(printer, u"FILE_NAME", name, kHandoffNameChars);
  std::size_t length = kl_wcsnlen(path, 32767);
  DWORD bytes = static_cast<DWORD>(kHandleBytes + 2 * (length + 1));
  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, bytes, name);
  if (!mapping) return nullptr;
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    // Someone else's record of that name: its size and contents are not
    // ours to trust, and writing the path into it could hand the interface
    // module a path of another's making.
    CloseHandle(mapping);
    SetLastError(ERROR_ALREADY_EXISTS);
    return nullptr;
  }
  BYTE* view = static_cast<BYTE*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, bytes));
  if (!view) {
    CloseHandle(mapping);
    return nullptr;
  }
  ULONGLONG own = reinterpret_cast<ULONG_PTR>(mapping);
  std::memcpy(view, &own, kHandleBytes);
  std::memcpy(view + kHandleBytes, path, length * sizeof(WCHAR));
  std::memset(view + kHandleBytes + length * sizeof(WCHAR), 0, sizeof(WCHAR));
  UnmapViewOfFile(view);
  return mapping;
}
