// What the printer offers applications (DrvDeviceCapabilities): papers,
// trays, resolutions, extents and the record's sizes and versions, each
// answered from the printer's model and a working record (the defaults
// with the caller's record merged over them).
//
// Lists are written to `output` only when it is given: papers as WORD
// codes, sizes as POINTs in tenths of a millimetre, paper names 64 and tray
// names 24 characters wide (a name that fills its width has no
// terminator), resolutions as LONG pairs. The result is a count or a
// value, or (DWORD)-1 when the model cannot be loaded, the working record
// cannot be built or the capability is not answered.
#pragma once

#include "kernel/windef.h"

struct DEVMODEW;

constexpr DWORD kCapabilityFailed = static_cast<DWORD>(-1);

// `strings` is the module whose string table names papers and trays.
DWORD device_capabilities(HANDLE printer, LPCWSTR deviceName, WORD capability, void* output,
                          const DEVMODEW* devmode, HMODULE strings);
