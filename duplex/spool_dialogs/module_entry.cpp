// KLSPOOL's module entry; the dialogs join this folder.
#include "kernel/modules.h"

BOOL spool_module_entry(HINSTANCE, DWORD, LPVOID) { return TRUE; }

namespace {
// The module's entry is not exported; the platform's loader finds it here.
const KlModuleEntryRegistration kEntryRegistration(spool_module_entry);
}  // namespace
