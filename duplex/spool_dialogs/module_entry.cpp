// KLSPOOL's module entry. At process attach: its own module, the language
// module KLLANG32.DLL (from the driver folder's subfolder 3, then 2, then
// by its plain name; KLSPOOL itself when none loads, so its English copies
// serve) and the user's time-outs. The language module is never freed.
#include <string>

#include "kernel/modules.h"
#include "spool_state.h"
#include "spooler/winspool.h"

namespace spool_dialogs {

SpoolState& spool_state() {
  static SpoolState state;
  return state;
}

namespace {

constexpr DWORD kDriverDirectoryChars = 470 / sizeof(WCHAR);

HINSTANCE load_language_module() {
  WCHAR folder[kDriverDirectoryChars] = {};
  DWORD needed = 0;
  if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(folder), sizeof folder, &needed))
    return nullptr;
  for (const char16_t* sub : {u"\\3\\", u"\\2\\"}) {
    const std::u16string path = std::u16string(folder) + sub + u"KLLANG32.DLL";
    if (HMODULE m = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) return m;
  }
  return LoadLibraryExW(u"KLLANG32.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

BOOL spool_module_entry(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  SpoolState& s = spool_state();
  s.own = instance;
  if (!s.language) {
    HINSTANCE language = load_language_module();
    s.language = language ? language : instance;
  }
  s.timeouts = load_dialog_timeouts();
  return TRUE;
}

// The module's entry is not exported; the platform's loader finds it here.
const KlModuleEntryRegistration kEntryRegistration(spool_module_entry);

}  // namespace
}  // namespace spool_dialogs
