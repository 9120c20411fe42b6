// Windows paths of the store and spooler as POSIX paths. Internal to the
// platform; a thin layer over the system root so that the store, the
// spooler and the profile functions resolve names one way.
#pragma once

#include <string>
#include <string_view>

namespace kl::store {

// The POSIX directory that stands for drive C:, "" when KL_SYSTEM_ROOT is
// not set.
std::string system_root();

// The POSIX path for a Windows path ("C:\a\b", "Z:\tmp\x"), existing
// names matched without regard to case, missing folders allowed; "" when
// it cannot be mapped. Leaves the last error alone.
std::string host_path(std::u16string_view windows_path);

// Creates the directory and its parents; true when it exists afterwards.
bool make_dirs(const std::string& host_dir);

}  // namespace kl::store
