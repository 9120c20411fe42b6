// Which graphics module prints for a printer.
//
// The printer's driver names its graphics module (DRIVER_INFO_2
// pDriverPath, a file in the driver directory's version folder). When that
// file is there, it is the module, as on an installed system. Printers
// added by klprint register the module by name without copying a file
// there, so otherwise the module of this build is used: the file named by
// the environment variable KL_GRAPHICS_MODULE when set, else the
// libKLGR64.so this host was built with. POSIX paths are handed to the
// loader as Windows paths (Z:\...).
#pragma once

#include <string>

#include "kernel/windef.h"

// The module's Windows path; `origin` (when given) says which rule chose
// it. Empty with a message when none can be found.
std::u16string graphics_module_path(HANDLE printer, std::string* origin, std::string* error);

// The module of this build (KL_GRAPHICS_MODULE or the built-in path).
std::u16string build_graphics_module_path();

// The spooler sends a printer's events to its driver's interface module; a
// driver registered by file name without the file installed is served by
// the module KL_INTERFACE_MODULE names. Points it at this build's KLUI64
// unless it is set already.
void use_build_interface_module();
