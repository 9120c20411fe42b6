// Finding (or creating) the printer klprint uses by default. A new printer
// is added by klprint printer add, so it is installed exactly as a user
// would install it.
#include "default_printer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "commands.h"
#include "kernel/errors.h"
#include "kernel/paths.h"
#include "kernel/strings.h"
#include "registry/store.h"
#include "spooler/winspool.h"

namespace {

// Level-4 enumeration, sized by a first call. Returns the first entry's name, or empty when there
// is none or the second call fails.
std::string first_printer(DWORD flags) {
  DWORD needed = 0, count = 0;
  EnumPrintersW(flags, nullptr, 4, nullptr, 0, &needed, &count);
  if (needed == 0) return {};
  std::vector<BYTE> buf(needed);
  if (!EnumPrintersW(flags, nullptr, 4, buf.data(), needed, &needed, &count) || count == 0) return {};
  return kl_utf16_to_utf8(reinterpret_cast<const PRINTER_INFO_4W*>(buf.data())->pPrinterName);
}

}  // namespace

bool ensure_system_root() {
  // A root that is already set wins. Otherwise XDG_STATE_HOME is tried, then HOME/.local/state.
  if (!kl_system_root().empty()) return true;
  std::string base;
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state) base = state;
  else if (const char* home = std::getenv("HOME"); home && *home) base = std::string(home) + "/.local/state";
  else return false;
  const std::string root = base + "/klprint/root";
  std::error_code ec;
  // Windows/System32 is made as well. Folders that already exist are no error.
  std::filesystem::create_directories(root + "/Windows/System32", ec);
  if (ec) return false;
  // Exported for the rest of the process, so later commands in this run see the root.
  return setenv("KL_SYSTEM_ROOT", root.c_str(), 1) == 0;
}

std::string existing_default_printer() {
  std::string name = first_printer(PRINTER_ENUM_DEFAULT);
  // Falls back to the first local printer when none is marked default.
  if (name.empty()) name = first_printer(PRINTER_ENUM_LOCAL);
  return name;
}

std::string default_printer_name(std::string* error) {
  std::string name = existing_default_printer();
  if (!name.empty()) return name;
  // run_printer takes a writable argv like main's, ended by a null pointer. argc 3 covers "printer
  // add NAME".
  char verb0[] = "printer", verb1[] = "add";
  std::string printer = kBuiltInPrinterName;
  char* argv[] = {verb0, verb1, printer.data(), nullptr};
  if (run_printer(3, argv) != 0) {
    *error = "there is no printer and the built-in one could not be added";
    return {};
  }
  return printer;
}

HANDLE open_command_printer(const char* command, const std::string& requested, std::string* name) {
  if (!ensure_system_root()) {
    std::fprintf(stderr, "klprint %s: no system root: set KL_SYSTEM_ROOT or HOME\n", command);
    return nullptr;
  }
  std::string error;
  *name = requested.empty() ? default_printer_name(&error) : requested;
  if (name->empty()) {
    std::fprintf(stderr, "klprint %s: %s\n", command, error.c_str());
    return nullptr;
  }
  HANDLE printer = nullptr;
  if (OpenPrinterW(kl_utf8_to_utf16(*name).c_str(), &printer, nullptr)) return printer;
  const DWORD code = GetLastError();
  const std::string store = kl::store::last_error();
  // An invalid name, or a store with no error text, is reported as "no printer named". Otherwise
  // the store's reason is added to the error code.
  if (code == ERROR_INVALID_PRINTER_NAME || store.empty())
    std::fprintf(stderr, "klprint %s: no printer named %s (error %u)\n", command, name->c_str(), code);
  else
    std::fprintf(stderr, "klprint %s: cannot open printer %s: error %u (%s)\n", command, name->c_str(), code,
                 store.c_str());
  return nullptr;
}
