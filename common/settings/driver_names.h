// Names by which the driver package reaches the parts of itself that live
// outside these modules. Each is used by the code that needs it.
#pragma once

#include "kernel/windef.h"

// The package's print processor, and its default file (FileList
// "PrintProcessor").
inline constexpr WCHAR kPrintProcessorName[] = u"KvPrint";
inline constexpr WCHAR kPrintProcessorFileDefault[] = u"KLSPOOL.EXE";
// The print processor's settings key under HKEY_LOCAL_MACHINE.
inline constexpr WCHAR kPrintProcessorKey[] = u"SOFTWARE\\velmora\\klsplprc";
