// Which graphics module prints for a printer.
//
// The printer's driver names its graphics module (DRIVER_INFO_2
// pDriverPath, a file in the driver directory's version folder). When that
// file is there, it is the module, as on an installed system. Printers
// added by klprint register the module by name without copying a file
// there, so otherwise the module named by the environment variable
// KL_GRAPHICS_MODULE (a POSIX path, which programs of this build point at
// their own libKLGR64.so) is used, handed to the loader as a Windows path
// (Z:\...).
#pragma once

#include <string>

#include "kernel/windef.h"

// The module's Windows path; `origin` (when given) says which rule chose
// it. Empty with a message when none can be found.
std::u16string graphics_module_path(HANDLE printer, std::string* origin, std::string* error);
