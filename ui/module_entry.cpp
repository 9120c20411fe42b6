// KLUI64's module entry. Process attach work (the language module, window
// classes, the model-data lock) joins here with the interface Parts.
#include "kernel/modules.h"

namespace {
HINSTANCE g_module = nullptr;
}

BOOL ui_module_entry(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_module = instance;
  return TRUE;
}

namespace {
// The module's entry is not exported; the platform's loader finds it here.
const KlModuleEntryRegistration kEntryRegistration(ui_module_entry);
}  // namespace
