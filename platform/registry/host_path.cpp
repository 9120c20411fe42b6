// Windows paths of the store, the spooler and the profile functions, as
// POSIX paths, through the kernel's path rules (kernel/paths.h).
#include "registry/host_path.h"

#include <sys/stat.h>

#include <cerrno>

#include "kernel/errors.h"
#include "kernel/paths.h"

namespace kl::store {

std::string system_root() { return kl_system_root(); }

std::string host_path(std::u16string_view win) {
  std::u16string text(win);
  std::string out;
  DWORD saved = GetLastError();
  bool ok = kl_map_path(text.c_str(), out);
  SetLastError(saved);
  return ok ? out : std::string();
}

bool make_dirs(const std::string& dir) {
  if (dir.empty()) return false;
  struct stat st;
  if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  size_t slash = dir.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !make_dirs(dir.substr(0, slash))) return false;
  return ::mkdir(dir.c_str(), 0777) == 0 || errno == EEXIST;
}

}  // namespace kl::store
