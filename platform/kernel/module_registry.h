// The loader's view for the rest of the platform: the resource table behind
// a module handle. Private to the platform.
#pragma once

#include "kernel/resource_table.h"
#include "kernel/windef.h"

// The resource table of `module` (null: the program itself), or null when
// the handle is not a loaded module. The table lives as long as the module
// stays loaded.
const KlResourceTable* kl_module_resource_table(HMODULE module);

// The table of the loaded module one of whose entries is `hrsrc`, or null.
const KlResourceTable* kl_resource_table_owning(const void* hrsrc);
