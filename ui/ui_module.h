// KLUI64's process-wide module state, set up at process attach.
#pragma once

#include "kernel/windef.h"

// The module itself: its own resources (English texts) and file name.
HINSTANCE ui_module_instance();
// The module whose string table supplies display texts: the language
// module when it is loaded, else KLUI64 itself.
HMODULE ui_string_module();
