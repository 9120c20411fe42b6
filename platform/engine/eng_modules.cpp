// EngLoadModule, EngFreeModule and EngFindResource on the kernel's module
// loader and resource lookup.
#include "engine/eng_modules.h"

#include "kernel/errors.h"
#include "kernel/modules.h"
#include "kernel/resources.h"

// Name and type must be whole numbers from 1 to 0xFFFF, the range a WORD passed through
// MAKEINTRESOURCEW can hold. For example, 0x10000 would otherwise be cut down to 0.
extern "C" PVOID EngFindResource(HANDLE module, int name, int type, PULONG size) {
  // Clearing *size first means every later failure, the not-found one included, leaves it at 0.
  if (size) *size = 0;
  if (name <= 0 || name > 0xFFFF || type <= 0 || type > 0xFFFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* m = static_cast<HMODULE>(module);
  HRSRC found = FindResourceW(m, MAKEINTRESOURCEW(static_cast<WORD>(name)),
                              MAKEINTRESOURCEW(static_cast<WORD>(type)));
  if (!found) return nullptr;
  PVOID data = LockResource(LoadResource(m, found));
  // The length is written only once the data has been found and locked.
  if (data && size) *size = SizeofResource(m, found);
  return data;
}

extern "C" HANDLE EngLoadModule(LPWSTR path) {
  // Loaded as a data file, the module serves only resource lookups through EngFindResource until
  // EngFreeModule.
  return LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

extern "C" void EngFreeModule(HANDLE module) {
  if (module) FreeLibrary(static_cast<HMODULE>(module));
}
