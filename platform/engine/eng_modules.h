// Engine services for modules and their resources: EngLoadModule loads a
// module as a data file (its resources only, no code runs), EngFindResource
// finds a resource by number in a module handle (one from EngLoadModule or
// the driver's own instance handle), EngFreeModule releases the module.
#pragma once

#include "kernel/windef.h"

extern "C" {
// The resource `name` of type `type` in `module`: its address and, in
// *size, its length in bytes. Null (size 0) when absent.
PVOID EngFindResource(HANDLE module, int name, int type, PULONG size);
// Null when the file cannot be found or read.
HANDLE EngLoadModule(LPWSTR path);
void EngFreeModule(HANDLE module);
}
