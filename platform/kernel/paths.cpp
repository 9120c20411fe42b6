// Windows path text to POSIX paths and back, the current directory and
// GetFullPathNameW. The drive layout is described in kernel/paths.h.
#include "kernel/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <mutex>
#include <vector>

#include "kernel/errors.h"
#include "kernel/strings.h"

namespace {

// Guards g_cwd. SetCurrentDirectoryW changes only this string, never the POSIX working directory.
std::mutex g_cwd_mutex;
std::u16string g_cwd;  // empty: follow the POSIX working directory

bool is_sep(WCHAR c) { return c == u'\\' || c == u'/'; }
bool is_letter(WCHAR c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

std::string posix_cwd() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string("/");
}

std::u16string current_directory() {
  {
    std::lock_guard lock(g_cwd_mutex);
    if (!g_cwd.empty()) return g_cwd;
  }
  return kl_windows_path_of(posix_cwd());
}

// Splits on backslashes only and drops empty pieces, so "\a\\b\" gives {"a", "b"};
// kl_full_windows_path turns slashes into backslashes first.
std::vector<std::u16string> split(std::u16string_view text) {
  std::vector<std::u16string> parts;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == u'\\') {
      if (i > start) parts.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// Applies "." and ".." and drops trailing dots and spaces from the last
// name, as Windows does.
std::vector<std::u16string> normalize(const std::vector<std::u16string>& in) {
  std::vector<std::u16string> out;
  for (size_t i = 0; i < in.size(); ++i) {
    std::u16string name = in[i];
    if (name == u".") continue;
    if (name == u"..") {
      // A ".." at the top is dropped, so a path cannot climb above the drive root.
      if (!out.empty()) out.pop_back();
      continue;
    }
    if (i + 1 == in.size()) {
      while (!name.empty() && (name.back() == u'.' || name.back() == u' ')) name.pop_back();
      // A last name made only of dots and spaces vanishes: "a\b.. " ends as {"a", "b"}, and
      // "a\..." as {"a"}.
      if (name.empty()) continue;
    }
    out.push_back(name);
  }
  return out;
}

// Characters Windows refuses in a file or folder name.
bool valid_name(std::u16string_view name) {
  for (WCHAR c : name) {
    if (c < 0x20) return false;
    for (char bad : {'<', '>', ':', '"', '|', '?', '*'})
      if (c == static_cast<WCHAR>(bad)) return false;
  }
  return true;
}

// The entry of dir whose name equals `name` without regard to case: the
// exact name when it exists, else the smallest matching name, else `name`.
std::string match_entry(const std::string& dir, const std::string& name) {
  struct stat st;
  std::string base = dir.empty() ? "/" : dir;
  // An exact hit needs no directory scan, and lstat also accepts a dangling link by that name.
  if (lstat((dir + "/" + name).c_str(), &st) == 0) return name;
  DIR* d = opendir(base.c_str());
  if (!d) return name;
  std::u16string wanted = kl_utf8_to_utf16(name);
  std::string best;
  while (dirent* e = readdir(d)) {
    std::string entry = e->d_name;
    // Among several matches the byte-wise smallest wins, so the choice does not depend on readdir
    // order; with no match the caller's spelling is kept, which is the name a new file gets.
    if (kl_wcsicmp(kl_utf8_to_utf16(entry).c_str(), wanted.c_str()) == 0 &&
        (best.empty() || entry < best))
      best = entry;
  }
  closedir(d);
  return best.empty() ? name : best;
}

bool is_directory(const std::string& path) {
  struct stat st;
  // An empty path stands for the root, matching the "" that to_posix uses for "/".
  return stat(path.empty() ? "/" : path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool to_posix(LPCWSTR windowsPath, bool parentsMustExist, std::string& out) {
  std::u16string full;
  if (!kl_full_windows_path(windowsPath, full)) return false;
  std::string cur;  // "" stands for "/"
  // full always begins with a drive letter, colon and backslash. C: maps below the system root, Z:
  // onto the POSIX root, and any other drive fails.
  if (full[0] == u'C') {
    cur = kl_system_root();
    if (cur.empty()) {
      SetLastError(ERROR_INVALID_DRIVE);
      return false;
    }
  } else if (full[0] != u'Z') {
    SetLastError(ERROR_INVALID_DRIVE);
    return false;
  }
  std::vector<std::u16string> names = split(std::u16string_view(full).substr(3));
  for (size_t i = 0; i < names.size(); ++i) {
    if (!valid_name(names[i])) {
      SetLastError(ERROR_INVALID_NAME);
      return false;
    }
    // Checked before each name is appended, so every parent must be a directory but the last name
    // need not exist: with root /r, "C:\Windows\x.dll" needs /r and /r/Windows.
    if (parentsMustExist && !is_directory(cur)) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return false;
    }
    // Each name takes the case already on disk where a matching entry exists.
    cur += "/" + match_entry(cur, kl_utf16_to_utf8(names[i]));
  }
  out = cur.empty() ? "/" : cur;
  return true;
}

// Lexical clean-up of an absolute POSIX path: no "." or "..", no doubled
// or trailing slashes.
std::string clean_posix(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      std::string name = path.substr(start, i - start);
      if (name == "..") {
        // Purely textual, so symlinks are not followed; a ".." at the top is dropped, so
        // "/a/../../b" gives "/b".
        if (!parts.empty()) parts.pop_back();
      } else if (!name.empty() && name != ".") {
        parts.push_back(name);
      }
      start = i + 1;
    }
  }
  std::string out;
  for (const auto& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

// The part of `path` below `root` ("" for the root itself), or false.
bool below(const std::string& path, const std::string& root, std::string& rest) {
  if (root == "/") {
    rest = path == "/" ? "" : path.substr(1);
    return true;
  }
  if (path == root) {
    rest.clear();
    return true;
  }
  // The '/' check keeps "/r2" from counting as below the root "/r".
  if (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
      path[root.size()] == '/') {
    rest = path.substr(root.size() + 1);
    return true;
  }
  return false;
}

std::u16string on_drive(WCHAR drive, const std::string& rest) {
  std::u16string out{drive, u':', u'\\'};
  for (WCHAR c : kl_utf8_to_utf16(rest)) out += c == u'/' ? u'\\' : c;
  return out;
}

}  // namespace

// A relative value is taken against the POSIX working directory at each call. An unset or empty
// variable leaves no C: drive, and to_posix then refuses C: paths.
std::string kl_system_root() {
  const char* root = getenv("KL_SYSTEM_ROOT");
  if (!root || !*root) return {};
  std::string r = root;
  if (r[0] != '/') r = posix_cwd() + "/" + r;
  return clean_posix(r);
}

bool kl_full_windows_path(LPCWSTR path, std::u16string& out) {
  if (!path || !*path) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  std::u16string p(path);
  for (auto& c : p)
    if (c == u'/') c = u'\\';
  // A literal "\\?\" prefix is stripped after slashes became backslashes; anything still starting
  // with two backslashes is a network path and is refused.
  if (p.rfind(u"\\\\?\\", 0) == 0) p.erase(0, 4);
  if (p.size() >= 2 && p[0] == u'\\' && p[1] == u'\\') {
    SetLastError(ERROR_BAD_NETPATH);
    return false;
  }
  std::u16string cwd = current_directory();
  // current_directory yields a path starting with a drive letter and ":\", so cwd[0] is the drive
  // and cwd.substr(2) its rooted rest.
  WCHAR drive = cwd[0];
  std::u16string rest;
  if (p.size() >= 2 && is_letter(p[0]) && p[1] == u':') {
    drive = kl_towupper(p[0]);
    rest = p.substr(2);
    // Drive-relative paths: with cwd "C:\Work", "C:a.txt" becomes "\Work\a.txt", while "Z:a.txt"
    // becomes "\\a.txt", whose empty piece split drops, giving "Z:\a.txt".
    if (rest.empty() || rest[0] != u'\\')
      rest = (drive == cwd[0] ? cwd.substr(2) : u"\\") + u"\\" + rest;
  } else if (p[0] == u'\\') {
    // A leading backslash is rooted on the current directory's drive.
    rest = p;
  } else {
    rest = cwd.substr(2) + u"\\" + p;
  }
  std::vector<std::u16string> names = normalize(split(rest));
  out = std::u16string{drive, u':', u'\\'};
  for (size_t i = 0; i < names.size(); ++i) out += (i ? u"\\" : u"") + names[i];
  // A trailing separator names a folder and stays, as in Windows.
  if (!names.empty() && is_sep(p.back())) out += u'\\';
  return true;
}

bool kl_resolve_path(LPCWSTR windowsPath, std::string& posixOut) {
  return to_posix(windowsPath, true, posixOut);
}

bool kl_map_path(LPCWSTR windowsPath, std::string& posixOut) {
  return to_posix(windowsPath, false, posixOut);
}

bool kl_resolve_file_path(LPCWSTR windowsPath, std::string& posixOut) {
  if (kl_resolve_path(windowsPath, posixOut)) return true;
  // Callers opening files see a drive other than C: or Z: as a missing path.
  if (GetLastError() == ERROR_INVALID_DRIVE) SetLastError(ERROR_PATH_NOT_FOUND);
  return false;
}

std::u16string kl_windows_path_of(const std::string& posix) {
  std::string path = clean_posix(posix.empty() || posix[0] != '/' ? posix_cwd() + "/" + posix
                                                                   : posix);
  std::string root = kl_system_root();
  std::string rest;
  if (!root.empty()) {
    if (below(path, root, rest)) return on_drive(u'C', rest);
    char real[PATH_MAX];
    if (realpath(root.c_str(), real) && below(path, real, rest)) return on_drive(u'C', rest);
  }
  below(path, "/", rest);
  return on_drive(u'Z', rest);
}

extern "C" DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buf) {
  return kl_copy_query_result(current_directory(), buf, size);
}

extern "C" BOOL SetCurrentDirectoryW(LPCWSTR path) {
  std::u16string full;
  std::string posix;
  // kl_resolve_path checks only the parents; the stat below checks the folder itself.
  if (!kl_full_windows_path(path, full) || !kl_resolve_path(full.c_str(), posix)) {
    if (GetLastError() == ERROR_INVALID_DRIVE) SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  struct stat st;
  if (stat(posix.c_str(), &st) != 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  if (!S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_DIRECTORY);
    return FALSE;
  }
  // A trailing backslash is dropped, except on a drive root such as "C:\", which keeps it.
  if (full.size() > 3 && full.back() == u'\\') full.pop_back();
  std::lock_guard lock(g_cwd_mutex);
  // The text is stored as kl_full_windows_path produced it, not with the case found on disk.
  g_cwd = full;
  return TRUE;
}

extern "C" DWORD GetFullPathNameW(LPCWSTR path, DWORD size, LPWSTR buf, LPWSTR* filePart) {
  std::u16string full;
  if (!kl_full_windows_path(path, full)) return 0;
  DWORD n = kl_copy_query_result(full, buf, size);
  // filePart is set only when n is below size. It points into buf just past the last backslash, or
  // is null when full ends in one, as "C:\Dir\" does.
  if (filePart && n < size) {
    size_t slash = full.rfind(u'\\');
    *filePart = slash + 1 < full.size() ? buf + slash + 1 : nullptr;
  }
  return n;
}
