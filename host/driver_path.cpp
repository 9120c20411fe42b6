// Choosing the graphics module: installed file first, then the build's.
#include "host/driver_path.h"

#include <sys/stat.h>

#include <cstdlib>
#include <vector>

#include "kernel/paths.h"
#include "kernel/strings.h"
#include "spooler/winspool.h"

namespace {

// An empty path, a missing file or a directory all count as no file.
bool is_file(const std::string& posix) {
  struct stat st{};
  return !posix.empty() && ::stat(posix.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The driver's pDriverPath, but only when it maps to a POSIX path naming a regular file; empty
// otherwise, so a driver registered without its file falls back to the build's module.
std::u16string installed_module(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  if (needed == 0) return {};
  std::vector<BYTE> buf(needed);
  if (!GetPrinterDriverW(printer, nullptr, 2, buf.data(), needed, &needed)) return {};
  const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buf.data());
  if (!info->pDriverPath || !*info->pDriverPath) return {};
  std::string posix;
  if (!kl_resolve_path(info->pDriverPath, posix) || !is_file(posix)) return {};
  return info->pDriverPath;
}

}  // namespace

// The last argument 0 keeps a value already in the environment.
void use_build_interface_module() { setenv("KL_INTERFACE_MODULE", KL_BUILD_INTERFACE_MODULE, 0); }

std::u16string build_graphics_module_path() {
  const char* env = std::getenv("KL_GRAPHICS_MODULE");
  // An empty KL_GRAPHICS_MODULE counts as unset.
  std::string posix = env && *env ? env : KL_BUILD_GRAPHICS_MODULE;
  return kl_windows_path_of(posix);
}

std::u16string graphics_module_path(HANDLE printer, std::string* origin, std::string* error) {
  std::u16string path = printer ? installed_module(printer) : std::u16string();
  if (!path.empty()) {
    if (origin) *origin = "the printer's installed driver";
    return path;
  }
  path = build_graphics_module_path();
  std::string posix;
  // The fallback is checked too; `error` is written only here, `origin` only when given.
  if (!kl_resolve_path(path.c_str(), posix) || !is_file(posix)) {
    *error = "no graphics driver module: " + kl_utf16_to_utf8(std::u16string_view(path)) +
             " does not exist (build KLGR64 or set KL_GRAPHICS_MODULE)";
    return {};
  }
  if (origin) *origin = "the module of this build";
  return path;
}
