// Loading a driver's interface module, the events the spooler sends it, and
// DeviceCapabilitiesW, which the spooler answers through it.
#include "spooler/interface_module.h"

#include <sys/stat.h>

#include <cstdlib>
#include <vector>

#include "kernel/errors.h"
#include "kernel/modules.h"
#include "kernel/paths.h"
#include "spooler/winddiui.h"
#include "spooler/winspool.h"

namespace kl::spool {

namespace {

// True only when the Windows path resolves to a POSIX path and that path is a regular file. A bare
// file name that does not resolve, or a path that names a directory, gives false, and load then
// uses the fallback module.
bool is_regular_file(const std::u16string& windows_path) {
  std::string posix;
  struct stat st{};
  return kl_resolve_path(windows_path.c_str(), posix) && ::stat(posix.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Converts KL_INTERFACE_MODULE from a POSIX path to a Windows path. An unset or empty variable
// gives an empty string, which load reports as ERROR_MOD_NOT_FOUND.
std::u16string build_module_path() {
  const char* env = std::getenv("KL_INTERFACE_MODULE");
  return env && *env ? kl_windows_path_of(env) : std::u16string();
}

}  // namespace

InterfaceModule::~InterfaceModule() {
  if (module_) FreeLibrary(module_);
}

// The driver's own file wins. The environment module is tried only when that file is not a regular
// file. When neither gives a path, the last error is set here; otherwise LoadLibraryW alone
// decides the result.
bool InterfaceModule::load(const std::u16string& config_file) {
  std::u16string path = is_regular_file(config_file) ? config_file : build_module_path();
  if (path.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return false;
  }
  module_ = LoadLibraryW(path.c_str());
  return module_ != nullptr;
}

bool InterfaceModule::load_for_printer(HANDLE printer) {
  DWORD needed = 0;
  // The first call passes no buffer and only asks for the size. A size of zero means there is no
  // level-2 driver information to read.
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  if (needed == 0) return false;
  std::vector<BYTE> buf(needed);
  if (!GetPrinterDriverW(printer, nullptr, 2, buf.data(), needed, &needed)) return false;
  const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buf.data());
  // A null pConfigFile is passed to load as an empty path.
  return load(info->pConfigFile ? info->pConfigFile : u"");
}

// Returns null when no module is loaded, so entry can be called safely after a failed load.
void* InterfaceModule::find(const char* name) const { return module_ ? GetProcAddress(module_, name) : nullptr; }

void send_printer_initialize(HANDLE printer, const std::u16string& name) {
  // The last error is saved here and restored at the end. Neither the loading nor the driver's
  // event then changes what the caller of AddPrinterW sees.
  DWORD saved = GetLastError();
  InterfaceModule module;
  if (module.load_for_printer(printer)) {
    if (auto event = module.entry<PFN_DrvPrinterEvent>("DrvPrinterEvent")) {
      // The event takes a writable string pointer, so it gets a copy and not the caller's name.
      std::u16string copy = name;
      event(copy.data(), PRINTER_EVENT_INITIALIZE, PRINTER_EVENT_FLAG_NO_UI, 0);
    }
  }
  // The event's own failures are the driver's business, not the caller's.
  SetLastError(saved);
}

void send_driver_delete(const DRIVER_INFO_3W& info) {
  DWORD saved = GetLastError();
  InterfaceModule module;
  if (module.load(info.pConfigFile ? info.pConfigFile : u"")) {
    if (auto event = module.entry<PFN_DrvDriverEvent>("DrvDriverEvent")) {
      // Like the name above, the level-3 record goes to the driver as a writable copy, passed as
      // LPBYTE with level 3.
      DRIVER_INFO_3W copy = info;
      event(DRIVER_EVENT_DELETE, 3, reinterpret_cast<LPBYTE>(&copy), 0);
    }
  }
  SetLastError(saved);
}

}  // namespace kl::spool

// Returns -1 when device is null or the printer cannot be opened. It also returns -1 when the
// driver has no module or no DrvDeviceCapabilities export; a missing export sets
// ERROR_PROC_NOT_FOUND. Otherwise it returns the driver's answer cast to int. The second parameter
// is not used.
extern "C" int DeviceCapabilitiesW(LPCWSTR device, LPCWSTR, WORD capability, LPWSTR output,
                                   const DEVMODEW* devmode) {
  HANDLE printer = nullptr;
  if (!device || !OpenPrinterW(device, &printer, nullptr)) return -1;
  int answer = -1;
  kl::spool::InterfaceModule module;
  if (module.load_for_printer(printer)) {
    auto query = module.entry<PFN_DrvDeviceCapabilities>("DrvDeviceCapabilities");
    if (query) {
      std::u16string name = device;
      answer = static_cast<int>(query(printer, name.data(), capability, output, const_cast<DEVMODEW*>(devmode)));
    } else {
      SetLastError(ERROR_PROC_NOT_FOUND);
    }
  }
  // ClosePrinter could overwrite the error the query left, so that error is held across the close.
  DWORD error = GetLastError();
  ClosePrinter(printer);
  SetLastError(error);
  return answer;
}
