// Operations on files and folders by name: delete, copy, move, create and
// remove folders, attributes. Deleting or moving a file asks for delete
// access, so an open handle without FILE_SHARE_DELETE refuses it with
// ERROR_SHARING_VIOLATION, as on Windows.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "kernel/errors.h"
#include "kernel/files.h"
#include "kernel/paths.h"
#include "kernel/posix_error.h"
#include "kernel/share_modes.h"
#include "kernel/strings.h"

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kCopyChunk = 64 * 1024;

// stat() with the Windows error for a missing file.
bool stat_existing(const std::string& posix, struct stat& st) {
  if (stat(posix.c_str(), &st) == 0) return true;
  kl_set_error_from_errno(errno);
  return false;
}

// Whether this process may take delete access to the file: false with
// ERROR_SHARING_VIOLATION when an open handle does not share delete.
bool may_delete(const struct stat& st) {
  if (kl_share_allows(st.st_dev, st.st_ino, kKlAccessDelete, kShareAll)) return true;
  SetLastError(ERROR_SHARING_VIOLATION);
  return false;
}

// The last name of a Windows path as given, for renaming a file to a new
// case of its own name.
std::string given_last_name(LPCWSTR path) {
  std::u16string p(path);
  size_t slash = p.find_last_of(u"\\/:");
  return kl_utf16_to_utf8(slash == std::u16string::npos ? p : p.substr(slash + 1));
}

bool copy_contents(HANDLE from, HANDLE to) {
  std::vector<BYTE> chunk(kCopyChunk);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(from, chunk.data(), kCopyChunk, &got, nullptr)) return false;
    if (got == 0) return true;
    DWORD put = 0;
    if (!WriteFile(to, chunk.data(), got, &put, nullptr)) return false;
    if (put != got) {
      SetLastError(ERROR_DISK_FULL);
      return false;
    }
  }
}

}  // namespace

extern "C" BOOL DeleteFileW(LPCWSTR name) {
  std::string posix;
  struct stat st;
  if (!kl_resolve_file_path(name, posix)) return FALSE;
  std::lock_guard lock(kl_share_mutex());
  if (!stat_existing(posix, st)) return FALSE;
  if (S_ISDIR(st.st_mode) || (st.st_mode & S_IWUSR) == 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (!may_delete(st)) return FALSE;
  if (unlink(posix.c_str()) != 0) {
    kl_set_error_from_errno(errno);
    return FALSE;
  }
  return TRUE;
}

extern "C" BOOL CopyFileW(LPCWSTR existing, LPCWSTR target, BOOL failIfExists) {
  HANDLE from = CreateFileW(existing, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                            nullptr);
  if (from == INVALID_HANDLE_VALUE) return FALSE;
  std::string sourcePosix;
  struct stat st{};
  kl_resolve_file_path(existing, sourcePosix);
  stat(sourcePosix.c_str(), &st);
  DWORD attributes = (st.st_mode & S_IWUSR) ? 0 : FILE_ATTRIBUTE_READONLY;
  HANDLE to = CreateFileW(target, GENERIC_WRITE, 0, nullptr, failIfExists ? CREATE_NEW : CREATE_ALWAYS,
                          attributes, nullptr);
  if (to == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    CloseHandle(from);
    SetLastError(error);
    return FALSE;
  }
  bool ok = copy_contents(from, to);
  DWORD error = GetLastError();
  CloseHandle(from);
  CloseHandle(to);
  std::string targetPosix;
  kl_resolve_file_path(target, targetPosix);
  if (!ok) {
    unlink(targetPosix.c_str());  // no half-copied file stays behind
    SetLastError(error);
    return FALSE;
  }
  // The copy keeps the source's write time and its read-only attribute.
  timespec times[2] = {st.st_atim, st.st_mtim};
  utimensat(AT_FDCWD, targetPosix.c_str(), times, 0);
  chmod(targetPosix.c_str(), st.st_mode & 07777);
  return TRUE;
}

extern "C" BOOL MoveFileExW(LPCWSTR existing, LPCWSTR target, DWORD flags) {
  std::string from;
  std::string to;
  if (!kl_resolve_file_path(existing, from) || !kl_resolve_file_path(target, to)) return FALSE;
  std::lock_guard lock(kl_share_mutex());
  struct stat src;
  struct stat dst;
  if (!stat_existing(from, src) || !may_delete(src)) return FALSE;
  if (stat(to.c_str(), &dst) == 0) {
    if (dst.st_dev == src.st_dev && dst.st_ino == src.st_ino) {
      // The same file under another case: rename to the case given.
      to = to.substr(0, to.rfind('/') + 1) + given_last_name(target);
    } else if (!(flags & MOVEFILE_REPLACE_EXISTING)) {
      SetLastError(ERROR_ALREADY_EXISTS);
      return FALSE;
    } else if (S_ISDIR(dst.st_mode) || S_ISDIR(src.st_mode) || (dst.st_mode & S_IWUSR) == 0) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    } else if (!may_delete(dst)) {
      return FALSE;
    }
  }
  if (rename(from.c_str(), to.c_str()) == 0) return TRUE;
  if (errno == EXDEV && (flags & MOVEFILE_COPY_ALLOWED) && !S_ISDIR(src.st_mode)) {
    // Across file systems: copy, then delete the source. The share lock is
    // released first because the copy opens both files.
    kl_share_mutex().unlock();
    BOOL ok = CopyFileW(existing, target, (flags & MOVEFILE_REPLACE_EXISTING) ? FALSE : TRUE) &&
              DeleteFileW(existing);
    kl_share_mutex().lock();
    return ok;
  }
  kl_set_error_from_errno(errno);
  return FALSE;
}

extern "C" BOOL MoveFileW(LPCWSTR existing, LPCWSTR target) {
  return MoveFileExW(existing, target, MOVEFILE_COPY_ALLOWED);
}

extern "C" BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES) {
  std::string posix;
  if (!kl_resolve_file_path(path, posix)) return FALSE;
  if (mkdir(posix.c_str(), 0777) != 0) {
    kl_set_error_from_errno(errno);  // EEXIST: ERROR_ALREADY_EXISTS
    return FALSE;
  }
  return TRUE;
}

extern "C" BOOL RemoveDirectoryW(LPCWSTR path) {
  std::string posix;
  std::u16string full;
  if (!kl_resolve_file_path(path, posix) || !kl_full_windows_path(path, full)) return FALSE;
  struct stat st;
  if (!stat_existing(posix, st)) return FALSE;
  if (!S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_DIRECTORY);
    return FALSE;
  }
  if (full.size() <= 3) {  // a drive's root
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (rmdir(posix.c_str()) != 0) {
    kl_set_error_from_errno(errno == EEXIST ? ENOTEMPTY : errno);
    return FALSE;
  }
  return TRUE;
}

extern "C" DWORD GetFileAttributesW(LPCWSTR name) {
  std::string posix;
  struct stat st;
  if (!kl_resolve_file_path(name, posix) || !stat_existing(posix, st)) return INVALID_FILE_ATTRIBUTES;
  DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if ((st.st_mode & S_IWUSR) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes;
}

extern "C" BOOL SetFileAttributesW(LPCWSTR name, DWORD attributes) {
  std::string posix;
  struct stat st;
  if (!kl_resolve_file_path(name, posix) || !stat_existing(posix, st)) return FALSE;
  mode_t mode = st.st_mode & 07777;
  if (attributes & FILE_ATTRIBUTE_READONLY) mode &= ~static_cast<mode_t>(0222);
  else mode |= S_IWUSR;
  if (chmod(posix.c_str(), mode) != 0) {
    kl_set_error_from_errno(errno);
    return FALSE;
  }
  return TRUE;
}
