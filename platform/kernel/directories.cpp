// The system's well-known folders (Windows, System32, the user's temp
// folder) and temporary file names.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "kernel/errors.h"
#include "kernel/paths.h"
#include "kernel/posix_error.h"
#include "kernel/strings.h"
#include "kernel/sync.h"
#include "kernel/system_config.h"

namespace {

// The longest part a generated name adds after the folder: up to three prefix characters, four hex
// digits and ".tmp".
constexpr size_t kTempNameTail = 3 + 4 + 4;  // prefix, hex digits, ".tmp"

std::u16string temp_folder() {
  // Ends in a backslash, as GetTempPathW returns it.
  return u"C:\\Users\\" + kl_user_name() + u"\\AppData\\Local\\Temp\\";
}

void create_folder_chain(const std::u16string& windowsPath) {
  std::string posix;
  // The last-error code is saved and restored, so the folder creation, whose failure is ignored,
  // leaves the caller's error unchanged.
  DWORD saved = GetLastError();
  if (kl_map_path(windowsPath.c_str(), posix)) {
    std::error_code ec;
    std::filesystem::create_directories(posix, ec);
  }
  SetLastError(saved);
}

// Uppercase hex padded with zeros to at least four digits; e.g. 0x2A gives "002A". Values masked
// to 16 bits give exactly four.
std::u16string hex4(UINT v) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string s;
  do {
    s.insert(s.begin(), kDigits[v & 0xF]);
    v >>= 4;
  } while (v);
  while (s.size() < 4) s.insert(s.begin(), u'0');
  return s;
}

bool is_folder(const std::u16string& windowsPath) {
  std::string posix;
  struct stat st;
  return kl_resolve_path(windowsPath.c_str(), posix) && stat(posix.c_str(), &st) == 0 &&
         S_ISDIR(st.st_mode);
}

}  // namespace

extern "C" UINT GetWindowsDirectoryW(LPWSTR buf, UINT size) {
  return kl_copy_query_result(u"C:\\Windows", buf, size);
}

extern "C" UINT GetSystemDirectoryW(LPWSTR buf, UINT size) {
  return kl_copy_query_result(u"C:\\Windows\\System32", buf, size);
}

extern "C" DWORD GetTempPathW(DWORD size, LPWSTR buf) {
  std::u16string folder = temp_folder();
  // Created on each call so the folder named in the result exists.
  create_folder_chain(folder);
  return kl_copy_query_result(folder, buf, size);
}

extern "C" UINT GetTempFileNameW(LPCWSTR path, LPCWSTR prefix, UINT unique, LPWSTR out) {
  if (!path || !out) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string dir = path;
  if (!dir.empty() && dir.back() != u'\\' && dir.back() != u'/') dir += u'\\';
  // The +1 is the terminator; fails when the longest possible name could pass MAX_PATH.
  if (dir.size() + kTempNameTail + 1 > MAX_PATH) {
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return 0;
  }
  std::u16string head = dir + std::u16string(prefix ? prefix : u"").substr(0, 3);
  unique &= 0xFFFF;
  // A nonzero unique value only forms the name: no file is created, the folder is not checked, and
  // the value is returned.
  if (unique) {
    kl_wcscpy(out, MAX_PATH, (head + hex4(unique) + u".tmp").c_str());
    return unique;
  }
  if (!is_folder(dir)) {
    SetLastError(ERROR_DIRECTORY);
    return 0;
  }
  // The start varies with time and process; candidates run over 1..0xFFFF and never 0, e.g. start
  // 0xFFFE gives 0xFFFF, then 1, then 2.
  UINT start = (GetTickCount() ^ GetCurrentProcessId()) & 0xFFFF;
  for (UINT k = 0; k < 0xFFFF; ++k) {
    UINT n = (start + k) % 0xFFFF + 1;
    std::u16string name = head + hex4(n) + u".tmp";
    std::string posix;
    if (!kl_resolve_path(name.c_str(), posix)) return 0;
    // O_EXCL makes the check and creation one step: EEXIST means the name is taken and the next is
    // tried, any other error ends the call.
    int fd = open(posix.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      // The empty file stays, reserving the name for the caller.
      close(fd);
      kl_wcscpy(out, MAX_PATH, name.c_str());
      return n;
    }
    if (errno != EEXIST) {
      kl_set_error_from_errno(errno);
      return 0;
    }
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}
