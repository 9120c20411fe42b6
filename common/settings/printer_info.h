// The spooler's information about a printer and its driver, read into a
// buffer that holds the strings and records the structures point at.
#pragma once

#include <vector>

#include "kernel/windef.h"

struct DEVMODEW;

// GetPrinterW / GetPrinterDriverW at `level` into a buffer whose start is
// the structure; empty when the call fails.
std::vector<BYTE> read_printer_info(HANDLE printer, DWORD level);
std::vector<BYTE> read_driver_info(HANDLE printer, DWORD level);

// `record` when it points into `buffer` and the whole record
// (dmSize + dmDriverExtra bytes) lies within it, else NULL.
const DEVMODEW* record_within(const std::vector<BYTE>& buffer, const DEVMODEW* record);
