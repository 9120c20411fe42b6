// The spool-file path check (temp_file_check.h).
#include "temp_file_check.h"

#include "kernel/paths.h"
#include "kernel/strings.h"

namespace second_pass {

namespace {

std::u16string full_path(const std::u16string& path) {
  WCHAR buf[MAX_PATH];
  const DWORD n = GetFullPathNameW(path.c_str(), MAX_PATH, buf, nullptr);
  return n == 0 || n >= MAX_PATH ? std::u16string() : std::u16string(buf, n);
}

bool same_text(const std::u16string& a, const std::u16string& b) {
  return a.size() == b.size() && kl_wcsnicmp(a.c_str(), b.c_str(), a.size()) == 0;
}

}  // namespace

bool is_own_spool_file(const std::u16string& path) {
  if (path.empty() || path.find(u'/') != std::u16string::npos) return false;
  const std::u16string full = full_path(path);
  // The path as given must already be the full one: no "..", no relative
  // parts that would point elsewhere once resolved.
  if (full.empty() || !same_text(full, path)) return false;
  WCHAR temp[MAX_PATH];
  const DWORD n = GetTempPathW(MAX_PATH, temp);
  if (n == 0 || n >= MAX_PATH) return false;
  std::u16string folder = full_path(std::u16string(temp, n));
  if (folder.empty()) return false;
  if (folder.back() != u'\\') folder += u'\\';
  if (full.size() <= folder.size() + 2 || !same_text(full.substr(0, folder.size()), folder)) return false;
  const std::u16string name = full.substr(folder.size());
  return name.find(u'\\') == std::u16string::npos && (name[0] == u'k' || name[0] == u'K') &&
         (name[1] == u'v' || name[1] == u'V');
}

}  // namespace second_pass
