// The profile-string functions over INI files (see profile.h): resolving
// the file name, reading the file, Windows' copy and truncation rules, and
// the whole-file replacement on write.
#include "profile/profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "kernel/errors.h"
#include "kernel/fault.h"
#include "kernel/paths.h"
#include "kernel/posix_error.h"
#include "profile/ini_file.h"

namespace {

using kl::profile::IniFile;

// Larger files are not INI files the driver keeps; refusing them bounds
// the memory a damaged file can take.
constexpr size_t kMaxFileBytes = 16 * 1024 * 1024;

// Missing is kept apart from Failed so that a write may create a file that is absent but never
// replaces one it could not read.
enum class Loaded { Ok, Missing, Failed };

struct Source {
  std::string posix;
  std::string bytes;  // as read, to skip writes that change nothing
  IniFile ini;
};

// A name with any slash or backslash, or a drive colon at index 1, is used as given; "win.ini"
// becomes C:\Windows\win.ini; a null or empty name fails with ERROR_INVALID_PARAMETER.
bool resolve(LPCWSTR file, std::string* posix) {
  if (!file || !*file) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  std::u16string name(file);
  bool has_folder = name.find_first_of(u"\\/") != std::u16string::npos || (name.size() >= 2 && name[1] == u':');
  if (!has_folder) name = u"C:\\Windows\\" + name;
  std::u16string full;
  return kl_full_windows_path(name.c_str(), full) && kl_resolve_path(full.c_str(), *posix);
}

// A file that does not exist gives an empty IniFile whose exists flag is false; any other open
// error is mapped from errno.
Loaded load(Source* src) {
  if (KlFaultHit(KlFault::FileRead)) {
    SetLastError(ERROR_READ_FAULT);
    return Loaded::Failed;
  }
  int fd = ::open(src->posix.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) {
      src->ini = IniFile{};
      return Loaded::Missing;
    }
    kl_set_error_from_errno(errno);
    return Loaded::Failed;
  }
  std::string bytes;
  char chunk[8192];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    // The size is checked before appending, so the buffer never grows past 16 MiB; reads cut off
    // by EINTR are retried above.
    if (n < 0 || bytes.size() + static_cast<size_t>(n) > kMaxFileBytes) {
      ::close(fd);
      SetLastError(n < 0 ? ERROR_READ_FAULT : ERROR_FILE_INVALID);
      return Loaded::Failed;
    }
    if (n == 0) break;
    bytes.append(chunk, static_cast<size_t>(n));
  }
  ::close(fd);
  src->ini = kl::profile::parse(bytes);
  src->bytes = std::move(bytes);
  return Loaded::Ok;
}

// Reads the file for a query; a missing or unreadable file reads as empty.
IniFile read_ini(LPCWSTR file) {
  Source src;
  // Queries leave the caller's last error as it was, even when resolving or reading fails.
  DWORD saved = GetLastError();
  if (resolve(file, &src.posix)) load(&src);
  SetLastError(saved);
  return src.ini;
}

// Writes the bytes to a new file beside the target and renames it over.
DWORD replace_file(const std::string& path, const std::string& bytes) {
  // The temporary file sits in the same folder, so the rename stays within one file system; the
  // process id keeps different processes' names apart.
  std::string temp = path + ".~ini" + std::to_string(::getpid());
  if (KlFaultHit(KlFault::FileOpen)) return ERROR_ACCESS_DENIED;
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return kl_error_from_errno(errno);
  struct stat st;
  // The replacement takes the old file's permission bits; a new file gets 0666 as limited by the
  // umask.
  if (::stat(path.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
  DWORD rc = ERROR_SUCCESS;
  if (KlFaultHit(KlFault::FileWrite)) {
    rc = ERROR_WRITE_FAULT;
  } else if (KlFaultHit(KlFault::FileWriteShort)) {
    kl_write_all(fd, bytes.data(), bytes.size() / 2);
    rc = ERROR_DISK_FULL;  // a short write is a full disk
  } else {
    rc = kl_write_all(fd, bytes.data(), bytes.size());
  }
  // fsync before the rename, so the name never points at data that is not yet on disk.
  if (rc == ERROR_SUCCESS && ::fsync(fd) != 0) rc = kl_error_from_errno(errno);
  if (::close(fd) != 0 && rc == ERROR_SUCCESS) rc = ERROR_WRITE_FAULT;
  if (rc == ERROR_SUCCESS && ::rename(temp.c_str(), path.c_str()) != 0) rc = kl_error_from_errno(errno);
  // On any failure the temporary file is removed and the original stays as it was.
  if (rc != ERROR_SUCCESS) ::unlink(temp.c_str());
  return rc;
}

// Read, edit and write back under the folder's lock.
BOOL modify(LPCWSTR file, const std::function<void(IniFile&)>& edit) {
  Source src;
  if (!resolve(file, &src.posix)) return FALSE;
  std::string dir = src.posix.substr(0, src.posix.find_last_of('/'));
  // The lock is taken on the folder rather than the file because the file is replaced by a rename,
  // so a lock on the old file would not cover the new one.
  int dir_fd = ::open(dir.empty() ? "/" : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  while (::flock(dir_fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  BOOL ok = FALSE;
  Loaded state = load(&src);
  if (state != Loaded::Failed) {
    edit(src.ini);
    std::string bytes = kl::profile::serialize(src.ini);
    // Editing a missing file into nothing, such as deleting a key from it, succeeds without
    // creating the file.
    if (state == Loaded::Missing && src.ini.lines.empty()) {
      ok = TRUE;  // nothing to delete from a file that does not exist
    } else if (state == Loaded::Ok && bytes == src.bytes) {
      ok = TRUE;
    } else {
      DWORD rc = replace_file(src.posix, bytes);
      ok = rc == ERROR_SUCCESS;
      if (!ok) SetLastError(rc);
    }
  }
  ::flock(dir_fd, LOCK_UN);
  ::close(dir_fd);
  return ok;
}

// Copies a single value: cut values return size - 1.
DWORD copy_value(const std::u16string& value, LPWSTR ret, DWORD size) {
  // For the value "hello" with size 4, "hel" and a NUL are copied and 3 is returned.
  if (value.size() < size) {
    std::memcpy(ret, value.c_str(), (value.size() + 1) * sizeof(WCHAR));
    return static_cast<DWORD>(value.size());
  }
  std::memcpy(ret, value.data(), (size - 1) * sizeof(WCHAR));
  ret[size - 1] = 0;
  return size - 1;
}

// Copies a double-NUL list: cut lists end in two NULs and return size - 2.
DWORD copy_list(const std::vector<std::u16string>& items, LPWSTR ret, DWORD size) {
  std::u16string all;
  for (const auto& s : items) {
    all += s;
    all.push_back(u'\0');
  }
  // For the items {"a","bc"}, the list is "a\0bc\0" (5 units) and needs size 6 to fit; with size
  // 4, "a\0" and two NULs are written and 2 is returned.
  if (all.size() + 1 <= size) {
    std::memcpy(ret, all.data(), all.size() * sizeof(WCHAR));
    ret[all.size()] = 0;
    return static_cast<DWORD>(all.size());
  }
  // A one-unit buffer holds only a single NUL.
  if (size < 2) {
    ret[0] = 0;
    return 0;
  }
  std::memcpy(ret, all.data(), (size - 2) * sizeof(WCHAR));
  ret[size - 2] = 0;
  ret[size - 1] = 0;
  return size - 2;
}

// Only trailing blanks are removed, and a null default becomes empty.
std::u16string trimmed_default(LPCWSTR def) {
  std::u16string d = def ? def : u"";
  while (!d.empty() && (d.back() == u' ' || d.back() == u'\t')) d.pop_back();
  return d;
}

std::vector<std::u16string> split_list(LPCWSTR list) {
  std::vector<std::u16string> out;
  // The list ends at its first empty string, and a null list gives no entries.
  while (list && *list) {
    std::u16string s(list);
    list += s.size() + 1;
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace

extern "C" DWORD GetPrivateProfileStringW(LPCWSTR app, LPCWSTR key, LPCWSTR def, LPWSTR ret, DWORD size,
                                          LPCWSTR file) {
  if (!ret || size == 0) return 0;
  IniFile ini = read_ini(file);
  if (!app) return copy_list(ini.section_names(), ret, size);
  auto header = ini.find_section(app);
  // When the section is missing, an empty list is written, which is a single NUL, and 0 is
  // returned.
  if (!key) return copy_list(header ? ini.key_names(*header) : std::vector<std::u16string>{}, ret, size);
  if (header) {
    if (auto at = ini.find_key(*header, key)) return copy_value(kl::profile::unquote(ini.lines[*at].value), ret, size);
  }
  return copy_value(trimmed_default(def), ret, size);
}

extern "C" UINT GetPrivateProfileIntW(LPCWSTR app, LPCWSTR key, INT def, LPCWSTR file) {
  if (!app || !key) return static_cast<UINT>(def);
  IniFile ini = read_ini(file);
  auto header = ini.find_section(app);
  std::optional<size_t> at;
  if (header) at = ini.find_key(*header, key);
  if (!at) return static_cast<UINT>(def);
  std::u16string v = kl::profile::unquote(ini.lines[*at].value);
  // An empty or quote-only value gives def, but a value that has no leading number gives 0.
  if (v.empty()) return static_cast<UINT>(def);
  size_t i = 0;
  while (i < v.size() && (v[i] == u' ' || v[i] == u'\t')) ++i;
  bool negative = false;
  // "  -0x1F" parses as 31 and is negated to 0xFFFFFFE1; "12abc" stops at 'a' and gives 12.
  if (i < v.size() && (v[i] == u'-' || v[i] == u'+')) negative = v[i++] == u'-';
  unsigned base = 10;
  if (i + 1 < v.size() && v[i] == u'0' && (v[i + 1] == u'x' || v[i + 1] == u'X')) {
    base = 16;
    i += 2;
  }
  std::uint32_t n = 0;
  for (; i < v.size(); ++i) {
    char16_t c = v[i];
    unsigned digit;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    else if (base == 16 && c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    else if (base == 16 && c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    else break;
    if (digit >= base) break;
    n = n * base + digit;  // wraps as a 32-bit value, as Windows' does
  }
  // The negation is done in unsigned arithmetic, so -1 returns 0xFFFFFFFF.
  return negative ? 0u - n : n;
}

extern "C" BOOL WritePrivateProfileStringW(LPCWSTR app, LPCWSTR key, LPCWSTR str, LPCWSTR file) {
  // A null section is allowed only when all three are null.
  if (!app) {
    // All three NULL flushes the (nonexistent) cache.
    if (!key && !str) return TRUE;
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return modify(file, [&](IniFile& ini) {
    if (!key) ini.delete_section(app);
    else if (!str) ini.delete_key(app, key);
    else ini.set_value(app, key, str);
  });
}

extern "C" DWORD GetPrivateProfileSectionNamesW(LPWSTR ret, DWORD size, LPCWSTR file) {
  if (!ret || size == 0) return 0;
  return copy_list(read_ini(file).section_names(), ret, size);
}

extern "C" DWORD GetPrivateProfileSectionW(LPCWSTR app, LPWSTR ret, DWORD size, LPCWSTR file) {
  if (!ret || size == 0) return 0;
  if (!app) {
    ret[0] = 0;
    return 0;
  }
  IniFile ini = read_ini(file);
  std::vector<std::u16string> entries;
  if (auto header = ini.find_section(app)) {
    size_t end = ini.section_end(*header);
    for (size_t i = *header + 1; i < end; ++i)
      if (ini.lines[i].kind == kl::profile::Line::Kind::Key)
        entries.push_back(ini.lines[i].name + u"=" + ini.lines[i].value);
  }
  return copy_list(entries, ret, size);
}

extern "C" BOOL WritePrivateProfileSectionW(LPCWSTR app, LPCWSTR str, LPCWSTR file) {
  if (!app) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // An empty list (str pointing at a lone NUL) keeps the section header with no lines under it.
  std::vector<std::u16string> entries = split_list(str);
  return modify(file, [&](IniFile& ini) {
    if (!str) ini.delete_section(app);
    else ini.replace_section(app, entries);
  });
}
