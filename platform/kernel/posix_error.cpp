// errno to Windows error codes. EEXIST maps to ERROR_ALREADY_EXISTS; calls
// that answer ERROR_FILE_EXISTS instead (creating a file) say so themselves.
// Also the whole-buffer write that the profile and spool files share.
#include "kernel/posix_error.h"

#include <unistd.h>

#include <cerrno>

#include "kernel/errors.h"

namespace {

struct Mapping {
  int error;
  DWORD code;
};

constexpr Mapping kMappings[] = {
    {ENOENT, ERROR_FILE_NOT_FOUND},       {ENOTDIR, ERROR_PATH_NOT_FOUND},
    {EACCES, ERROR_ACCESS_DENIED},        {EPERM, ERROR_ACCESS_DENIED},
    {EROFS, ERROR_ACCESS_DENIED},         {EISDIR, ERROR_ACCESS_DENIED},
    {EEXIST, ERROR_ALREADY_EXISTS},       {ENOSPC, ERROR_DISK_FULL},
    {EFBIG, ERROR_DISK_FULL},             {EDQUOT, ERROR_DISK_FULL},
    {EMFILE, ERROR_TOO_MANY_OPEN_FILES},  {ENFILE, ERROR_TOO_MANY_OPEN_FILES},
    {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
    {ENOTEMPTY, ERROR_DIR_NOT_EMPTY},     {EXDEV, ERROR_NOT_SAME_DEVICE},
    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},    {EINVAL, ERROR_INVALID_PARAMETER},
    {EBADF, ERROR_INVALID_HANDLE},        {ELOOP, ERROR_PATH_NOT_FOUND},
    {EBUSY, ERROR_SHARING_VIOLATION},     {ETXTBSY, ERROR_SHARING_VIOLATION},
};

}  // namespace

DWORD kl_error_from_errno(int error) {
  for (const Mapping& m : kMappings)
    if (m.error == error) return m.code;
  return ERROR_GEN_FAILURE;
}

void kl_set_error_from_errno(int error) { SetLastError(kl_error_from_errno(error)); }

DWORD kl_write_all(int fd, const void* data, size_t size) {
  const char* at = static_cast<const char*>(data);
  while (size) {
    ssize_t n = ::write(fd, at, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return kl_error_from_errno(errno);
    }
    at += n;
    size -= static_cast<size_t>(n);
  }
  return ERROR_SUCCESS;
}
