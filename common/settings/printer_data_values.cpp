// Typed printer-data access; see printer_data_values.h.
#include "common/settings/printer_data_values.h"

#include <cstring>

#include "kernel/errors.h"
#include "registry/winreg.h"
#include "spooler/winspool.h"

BOOL get_printer_dword(HANDLE printer, LPCWSTR name, DWORD* value) {
  if (printer == nullptr) return FALSE;
  // A 4-byte buffer: a value longer than 4 bytes makes the call fail, so it reads as missing.
  BYTE data[4];
  DWORD type = 0, needed = 0;
  if (GetPrinterDataW(printer, name, &type, data, sizeof data, &needed) != ERROR_SUCCESS) return FALSE;
  if (type != REG_DWORD || needed != sizeof data) return FALSE;
  // Copied out of the byte array so `value` is written without relying on the buffer's alignment.
  std::memcpy(value, data, sizeof data);
  return TRUE;
}

DWORD set_printer_dword(HANDLE printer, LPCWSTR name, DWORD value) {
  if (printer == nullptr) return ERROR_INVALID_HANDLE;
  return SetPrinterDataW(printer, name, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

BOOL get_printer_bytes(HANDLE printer, LPCWSTR name, std::vector<BYTE>& out, DWORD* type) {
  if (printer == nullptr) return FALSE;
  DWORD t = 0, needed = 0;
  // The first call passes no buffer and only learns the size; any error other than ERROR_MORE_DATA
  // means the value cannot be read.
  DWORD rc = GetPrinterDataW(printer, name, &t, nullptr, 0, &needed);
  if (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA) return FALSE;
  // The value may change between the two calls; ask again while it grows.
  for (int attempt = 0; attempt < 4; ++attempt) {
    // A zero-length value still gets a one-byte buffer so the call has storage to write into.
    out.assign(needed != 0 ? needed : 1, 0);
    rc = GetPrinterDataW(printer, name, &t, out.data(), static_cast<DWORD>(out.size()), &needed);
    if (rc == ERROR_SUCCESS) {
      // Trimmed to the bytes the spooler reports written.
      out.resize(needed);
      if (type != nullptr) *type = t;
      return TRUE;
    }
    if (rc != ERROR_MORE_DATA) return FALSE;
  }
  return FALSE;
}
