// KLUI64's module entry. Process attach creates the module's one critical
// section, which guards the per-process ModelData cache (and, with the
// printer events, the whole of a printer upgrade); detach deletes it after
// the cache has let go of it. The language module and the window classes
// join here with the interface pages.
#include "common/model/model_cache.h"
#include "kernel/modules.h"
#include "kernel/sync.h"
#include "module_state.h"

namespace {
HINSTANCE g_module = nullptr;
CRITICAL_SECTION g_moduleLock;
}  // namespace

HINSTANCE ui_module_instance() { return g_module; }
LPCRITICAL_SECTION ui_module_lock() { return &g_moduleLock; }
HMODULE ui_string_module() { return g_module; }

BOOL ui_module_entry(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_module = instance;
    InitializeCriticalSection(&g_moduleLock);
    model_cache_attach(&g_moduleLock);
  } else if (reason == DLL_PROCESS_DETACH) {
    model_cache_detach();
    DeleteCriticalSection(&g_moduleLock);
    g_module = nullptr;
  }
  return TRUE;
}

namespace {
// The module's entry is not exported; the platform's loader finds it here.
const KlModuleEntryRegistration kEntryRegistration(ui_module_entry);
}  // namespace
