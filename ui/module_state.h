// What KLUI64's module entry sets up for the rest of the module: its own
// instance (string table, folder) and its one critical section, which
// guards the ModelData cache and the whole upgrade of a printer.
#pragma once

#include "kernel/sync.h"
#include "kernel/windef.h"

HINSTANCE ui_module_instance();
LPCRITICAL_SECTION ui_module_lock();
// The module whose string table supplies display texts: the language
// module when it is loaded, else KLUI64 itself.
HMODULE ui_string_module();
