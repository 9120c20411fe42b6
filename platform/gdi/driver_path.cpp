// Choosing the graphics module: installed file first, then the one
// KL_GRAPHICS_MODULE names.
#include "gdi/driver_path.h"

#include <sys/stat.h>

#include <cstdlib>
#include <vector>

#include "kernel/paths.h"
#include "kernel/strings.h"
#include "spooler/winspool.h"

namespace {

bool is_file(const std::string& posix) {
  struct stat st{};
  // An empty path, a failed stat or a file that is not regular, such as a directory, all count as
  // absent.
  return !posix.empty() && ::stat(posix.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::u16string installed_module(HANDLE printer) {
  DWORD needed = 0;
  // The first call, with no buffer, only asks for the size. A size of 0 means there is no driver
  // information to read.
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  if (needed == 0) return {};
  std::vector<BYTE> buf(needed);
  if (!GetPrinterDriverW(printer, nullptr, 2, buf.data(), needed, &needed)) return {};
  const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buf.data());
  if (!info->pDriverPath || !*info->pDriverPath) return {};
  std::string posix;
  // The path is checked through its POSIX form, but the Windows form is what gets returned for the
  // loader.
  if (!kl_resolve_path(info->pDriverPath, posix) || !is_file(posix)) return {};
  return info->pDriverPath;
}

}  // namespace

std::u16string graphics_module_path(HANDLE printer, std::string* origin, std::string* error) {
  std::u16string path = printer ? installed_module(printer) : std::u16string();
  if (!path.empty()) {
    if (origin) *origin = "the printer's installed driver";
    return path;
  }
  const char* env = std::getenv("KL_GRAPHICS_MODULE");
  // An empty variable counts as unset. error is written without a null check, so callers must
  // always pass one.
  if (!env || !*env) {
    *error = "no graphics driver module: the printer's driver file is not installed and KL_GRAPHICS_MODULE is not set";
    return {};
  }
  path = kl_windows_path_of(env);
  std::string posix;
  if (!kl_resolve_path(path.c_str(), posix) || !is_file(posix)) {
    *error = "no graphics driver module: " + std::string(env) +
             " does not exist (build KLGR64 or set KL_GRAPHICS_MODULE)";
    return {};
  }
  if (origin) *origin = "the module of this build";
  return path;
}
