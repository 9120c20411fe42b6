// Printer data: named values of a printer, kept as registry values under
// the printer's key "PrinterDriverData" below HKEY_LOCAL_MACHINE
// SYSTEM\CurrentControlSet\Control\Print\Printers. Reading needs any handle to the printer;
// writing needs PRINTER_ACCESS_ADMINISTER. The functions return their
// error code, as Windows' do.
#include <algorithm>
#include <cstring>

#include "registry/reg_tree.h"
#include "registry/store.h"
#include "spooler/spooler_internal.h"

using namespace kl::spool;
using kl::store::Mode;

namespace {

// A null value name becomes an empty view. The registry calls below then never see a null pointer.
std::u16string_view name_of(LPCWSTR s) { return s ? std::u16string_view(s) : std::u16string_view(); }

// Runs body on the printer's data key (created when writing).
DWORD with_data_key(HANDLE hPrinter, bool write, const std::function<DWORD(sqlite3*, std::int64_t)>& body) {
  PrinterHandle h;
  // Checks run in this order before any store access: the handle is valid, it is not a server
  // handle, and a write has PRINTER_ACCESS_ADMINISTER.
  if (!get_handle(hPrinter, &h)) return ERROR_INVALID_HANDLE;
  if (h.server) return ERROR_NOT_SUPPORTED;
  if (write && (h.access & PRINTER_ACCESS_ADMINISTER) == 0) return ERROR_ACCESS_DENIED;
  // A write runs in a write transaction, so creating the data key and changing the value happen
  // together.
  return kl::store::transact(write ? Mode::Write : Mode::Read, [&](sqlite3* db) {
    PrinterRow row;
    DWORD rc = load_printer(db, h.printer, &row);
    if (rc != ERROR_SUCCESS) return rc;
    std::int64_t key = 0;
    // Only a write asks for the key to be created. A read of a printer that has never stored data
    // gets ERROR_FILE_NOT_FOUND.
    rc = printer_data_key(db, row.name, write, &key);
    if (rc == ERROR_FILE_NOT_FOUND) return rc;  // no data yet: the value is missing
    return rc == ERROR_SUCCESS ? body(db, key) : rc;
  });
}

}  // namespace

extern "C" DWORD GetPrinterDataW(HANDLE hPrinter, LPCWSTR valueName, LPDWORD type, LPBYTE data, DWORD size,
                                 LPDWORD needed) {
  // Only needed is required. type may be null, and data may be null when the caller just wants the
  // size.
  if (!needed) return ERROR_INVALID_PARAMETER;
  kl::reg::Value v;
  DWORD rc = with_data_key(hPrinter, false, [&](sqlite3* db, std::int64_t key) {
    return kl::reg::get_value(db, key, name_of(valueName), &v);
  });
  if (rc != ERROR_SUCCESS) return rc;
  if (type) *type = v.type;
  *needed = static_cast<DWORD>(v.data.size());
  if (!data || size < v.data.size()) return ERROR_MORE_DATA;
  if (!v.data.empty()) std::memcpy(data, v.data.data(), v.data.size());
  return ERROR_SUCCESS;
}

extern "C" DWORD SetPrinterDataW(HANDLE hPrinter, LPCWSTR valueName, DWORD type, const BYTE* data, DWORD size) {
  // A null data pointer is accepted only when size is zero.
  if (!data && size) return ERROR_INVALID_PARAMETER;
  return with_data_key(hPrinter, true, [&](sqlite3* db, std::int64_t key) {
    return kl::reg::set_value(db, key, name_of(valueName), type, data, size);
  });
}

extern "C" DWORD DeletePrinterDataW(HANDLE hPrinter, LPCWSTR valueName) {
  // Deleting counts as a write, so it needs PRINTER_ACCESS_ADMINISTER like SetPrinterDataW.
  return with_data_key(hPrinter, true, [&](sqlite3* db, std::int64_t key) {
    return kl::reg::delete_value(db, key, name_of(valueName));
  });
}

extern "C" DWORD EnumPrinterDataW(HANDLE hPrinter, DWORD index, LPWSTR valueName, DWORD cbValueName,
                                  LPDWORD pcbValueName, LPDWORD type, LPBYTE data, DWORD cbData,
                                  LPDWORD pcbData) {
  // Both size outputs are required because every successful path and every ERROR_MORE_DATA path
  // writes them.
  if (!pcbValueName || !pcbData) return ERROR_INVALID_PARAMETER;
  std::vector<kl::reg::Value> values;
  DWORD rc = with_data_key(hPrinter, false, [&](sqlite3* db, std::int64_t key) {
    return kl::reg::list_values(db, key, &values);
  });
  // A printer with no data key has no values. Enumeration then ends with ERROR_NO_MORE_ITEMS
  // instead of reporting a missing file.
  if (rc == ERROR_FILE_NOT_FOUND) rc = ERROR_SUCCESS;  // no data key: no values
  if (rc != ERROR_SUCCESS) return rc;
  if (cbValueName == 0 && cbData == 0) {
    // The sizing query: the largest name and data of all values.
    if (values.empty()) return ERROR_NO_MORE_ITEMS;
    // Sizes are in bytes, and each name counts its terminator. For example, names "A" and "Paper"
    // give (5+1)*2 = 12 bytes for pcbValueName.
    size_t name_max = 0, data_max = 0;
    for (const auto& v : values) {
      name_max = std::max(name_max, (v.name.size() + 1) * sizeof(WCHAR));
      data_max = std::max(data_max, v.data.size());
    }
    *pcbValueName = static_cast<DWORD>(name_max);
    *pcbData = static_cast<DWORD>(data_max);
    return ERROR_SUCCESS;
  }
  // The index counts values in the order list_values returns them.
  if (index >= values.size()) return ERROR_NO_MORE_ITEMS;
  const auto& v = values[index];
  // The name's size includes the terminating null, and so does the copy below.
  size_t name_bytes = (v.name.size() + 1) * sizeof(WCHAR);
  *pcbValueName = static_cast<DWORD>(name_bytes);
  *pcbData = static_cast<DWORD>(v.data.size());
  // Both sizes are reported first. Nothing is copied unless both buffers are present and big
  // enough, so the type is also left unset on ERROR_MORE_DATA.
  if (!valueName || cbValueName < name_bytes || !data || cbData < v.data.size()) return ERROR_MORE_DATA;
  std::memcpy(valueName, v.name.c_str(), name_bytes);
  if (type) *type = v.type;
  if (!v.data.empty()) std::memcpy(data, v.data.data(), v.data.size());
  return ERROR_SUCCESS;
}
