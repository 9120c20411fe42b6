// DrvConvertDevMode: copying a settings record between the sizes the
// spooler keeps (the current one, the 300-byte form of old spoolers) and
// handing out the driver's default record.
#pragma once

#include "kernel/windef.h"

struct DEVMODEW;

// Size of the old spoolers' record: 188 public bytes and 112 private.
constexpr LONG kConvert351Size = 300;

// `strings` is the module whose string table the defaults read.
BOOL convert_devmode(LPCWSTR printerName, const DEVMODEW* in, DEVMODEW* out, LONG* size, DWORD mode,
                     HMODULE strings);
