// Small typed access to a printer's printer data (the spooler's per-printer
// values), for the settings code.
#pragma once

#include <vector>

#include "kernel/windef.h"

// A REG_DWORD value (4 bytes). FALSE when missing, of another type or size.
BOOL get_printer_dword(HANDLE printer, LPCWSTR name, DWORD* value);
// Writes a REG_DWORD value; the spooler's error code (ERROR_SUCCESS on success).
DWORD set_printer_dword(HANDLE printer, LPCWSTR name, DWORD value);
// A value of any type, whole; FALSE when missing. `type` may be NULL.
BOOL get_printer_bytes(HANDLE printer, LPCWSTR name, std::vector<BYTE>& out, DWORD* type);
