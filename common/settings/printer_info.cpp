// Reading printer and driver information; see printer_info.h.
#include "common/settings/printer_info.h"

#include "common/settings/devmode_check.h"
#include "spooler/winspool.h"

namespace {

// The query is called twice, (buffer, size, needed): first with no buffer to learn the size, then
// with a buffer of that size.
template <class Query>
std::vector<BYTE> read_info(Query query) {
  DWORD needed = 0;
  query(nullptr, 0, &needed);
  // A size of 0 means the first call failed outright, and the result is empty.
  if (needed == 0) return {};
  std::vector<BYTE> buffer(needed);
  // A failure of the second call, for instance because the data grew in between, gives an empty
  // buffer; there is no retry.
  if (!query(buffer.data(), needed, &needed)) return {};
  return buffer;
}

}  // namespace

std::vector<BYTE> read_printer_info(HANDLE printer, DWORD level) {
  return read_info([&](LPBYTE buf, DWORD size, LPDWORD needed) {
    return GetPrinterW(printer, level, buf, size, needed);
  });
}

std::vector<BYTE> read_driver_info(HANDLE printer, DWORD level) {
  return read_info([&](LPBYTE buf, DWORD size, LPDWORD needed) {
    return GetPrinterDriverW(printer, nullptr, level, buf, size, needed);
  });
}

const DEVMODEW* record_within(const std::vector<BYTE>& buffer, const DEVMODEW* record) {
  const BYTE* start = reinterpret_cast<const BYTE*>(record);
  // The record must start inside the buffer, since the info structures point into their own
  // buffer.
  if (record == nullptr || start < buffer.data() || start >= buffer.data() + buffer.size()) return nullptr;
  const size_t available = static_cast<size_t>(buffer.data() + buffer.size() - start);
  const DevmodeBytesInfo info = inspect_devmode_bytes(start, available);
  // Own and Foreign records are taken whole as inspected; a TooLong record only when its
  // recordSize still fits the remaining bytes; any other kind is rejected.
  const bool whole = info.kind == DevmodeBytesKind::Own || info.kind == DevmodeBytesKind::Foreign ||
                     (info.kind == DevmodeBytesKind::TooLong && info.recordSize <= available);
  return whole ? record : nullptr;
}
