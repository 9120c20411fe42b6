// File handles: CreateFileW and the calls on an open file (read, write,
// size, position, end of file, flush). Folder operations are in
// file_ops.cpp, listings in find_files.cpp.
//
// CreateFileW, in order: check the arguments; pass the FileOpen fault
// point; resolve the path; then, holding the share lock, look at what is
// on disk, apply the creation disposition, check the share table, open,
// and enter the new open in the share table. The handle's KlFile leaves
// the share table (and deletes the file when asked to) when it is closed.
#include "kernel/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "kernel/errors.h"
#include "kernel/fault.h"
#include "kernel/file_object.h"
#include "kernel/paths.h"
#include "kernel/posix_error.h"
#include "kernel/share_modes.h"

namespace {

// Implements Windows file handles over POSIX descriptors, each handle owning a shared KlFile that
// holds the descriptor, its device and inode, the access granted and its share entry.
// share_access_of reduces the caller's access mask to three bits (read, write, delete, the last
// also set by FILE_FLAG_DELETE_ON_CLOSE). Those bits then drive the disposition checks, the
// descriptor's open mode, the share table and the later access checks in ReadFile, WriteFile,
// SetEndOfFile and FlushFileBuffers. Calls that move or use the file position take the KlFile's
// positionMutex, so a seek and the transfer after it are not split by another thread.
DWORD share_access_of(DWORD access, DWORD flags) {
  DWORD a = 0;
  if (access & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA)) a |= kKlAccessRead;
  if (access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA))
    a |= kKlAccessWrite;
  if ((access & (DELETE | GENERIC_ALL)) || (flags & FILE_FLAG_DELETE_ON_CLOSE))
    a |= kKlAccessDelete;
  return a;
}

// The owner's write bit alone decides read-only, the same rule FILE_ATTRIBUTE_READONLY uses on
// disk: mode 0444 is read-only, 0644 is not.
bool read_only_mode(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }

// The open(2) create and truncate flags chosen by plan_open, and whether the file was already
// there, which later picks ERROR_ALREADY_EXISTS or ERROR_SUCCESS.
struct OpenPlan {
  int flags = 0;
  bool existed = false;
};

// Applies the creation disposition to what is on disk; false with the last
// error set when Windows would refuse.
bool plan_open(bool exists, const struct stat& st, DWORD disposition, DWORD access,
               OpenPlan& plan) {
  plan.existed = exists;
  // `access` here holds the kKlAccess bits from share_access_of, not the caller's Windows mask.
  bool writes = (access & kKlAccessWrite) != 0;
  if (exists && disposition == CREATE_NEW) {
    SetLastError(ERROR_FILE_EXISTS);
    return false;
  }
  if (exists && S_ISDIR(st.st_mode)) return true;  // checked by the caller
  switch (disposition) {
    case CREATE_NEW:
      // O_EXCL makes open fail with EEXIST if another process creates the name between the stat
      // and the open.
      plan.flags = O_CREAT | O_EXCL;
      break;
    case CREATE_ALWAYS:
      plan.flags = O_CREAT | O_TRUNC;
      // Replacing an existing file truncates it, so a read-only file is refused here even when the
      // handle only asks to read.
      writes = writes || exists;
      break;
    // OPEN_EXISTING leaves the flags at 0: nothing is created or truncated.
    case OPEN_EXISTING:
      if (!exists) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
      }
      break;
    case OPEN_ALWAYS:
      plan.flags = O_CREAT;
      break;
    case TRUNCATE_EXISTING:
      if (!exists) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
      }
      plan.flags = O_TRUNC;
      break;
  }
  // An existing file with its owner write bit clear fails here, before open is tried.
  if (exists && writes && read_only_mode(st)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  return true;
}

// Truncating needs a writable descriptor even for a handle that only
// reads; the handle's own access is checked by ReadFile and WriteFile.
int open_mode(DWORD access, int createFlags) {
  // Example: GENERIC_READ with CREATE_ALWAYS gives r true and, through O_TRUNC, w true, so the
  // descriptor is O_RDWR while the handle's canWrite stays false.
  bool r = (access & kKlAccessRead) != 0;
  bool w = (access & kKlAccessWrite) != 0 || (createFlags & O_TRUNC) != 0;
  return r && w ? O_RDWR : w ? O_WRONLY : O_RDONLY;
}

bool valid_create_arguments(DWORD access, DWORD disposition, DWORD flags) {
  // Dispositions outside 1 to 5 are refused. TRUNCATE_EXISTING must also ask for write data;
  // FILE_APPEND_DATA alone does not count.
  if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING) return false;
  if (disposition == TRUNCATE_EXISTING && !(access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA)))
    return false;
  return (flags & FILE_FLAG_OVERLAPPED) == 0;  // synchronous handles only
}

// kl_share_mutex is held from the stat to kl_share_add, so two opens in this process cannot both
// pass the share check before either is recorded.
HANDLE open_file(const std::string& posix, DWORD access, DWORD share, DWORD disposition,
                 DWORD flags) {
  DWORD shareAccess = share_access_of(access, flags);
  std::unique_lock lock(kl_share_mutex());
  struct stat st{};
  bool exists = stat(posix.c_str(), &st) == 0;
  // A stat failure other than ENOENT, such as a denied path component, is reported as such rather
  // than treated as a missing file.
  if (!exists && errno != ENOENT) {
    kl_set_error_from_errno(errno);
    return INVALID_HANDLE_VALUE;
  }
  OpenPlan plan;
  if (!plan_open(exists, st, disposition, shareAccess, plan)) return INVALID_HANDLE_VALUE;
  bool directory = exists && S_ISDIR(st.st_mode);
  // A folder opens only with FILE_FLAG_BACKUP_SEMANTICS, without write access, and only under
  // OPEN_EXISTING or OPEN_ALWAYS.
  if (directory && (!(flags & FILE_FLAG_BACKUP_SEMANTICS) || (shareAccess & kKlAccessWrite) ||
                    disposition == CREATE_NEW || disposition == CREATE_ALWAYS ||
                    disposition == TRUNCATE_EXISTING)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  // Only an existing file can have other opens to conflict with; a file created by this call is
  // entered in the share table after open.
  if (exists && !kl_share_allows(st.st_dev, st.st_ino, shareAccess, share)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return INVALID_HANDLE_VALUE;
  }
  // The mode matters only when open creates the file; 0444 leaves the owner write bit clear, so
  // the new file later reads back as read-only.
  mode_t mode = (flags & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  // A folder is opened read-only with O_DIRECTORY whatever the plan says; a file gets its access
  // mode plus the plan's create and truncate flags.
  int fd = open(posix.c_str(),
                (directory ? O_RDONLY | O_DIRECTORY : open_mode(shareAccess, plan.flags) | plan.flags) |
                    O_CLOEXEC,
                mode);
  if (fd < 0) {
    int e = errno;
    // EEXIST comes from O_EXCL under CREATE_NEW; other errno values go through the shared mapping.
    SetLastError(e == EEXIST ? ERROR_FILE_EXISTS : kl_error_from_errno(e));
    return INVALID_HANDLE_VALUE;
  }
  auto file = std::make_shared<KlFile>();
  file->fd = fd;
  file->posix = posix;
  // Re-read through the descriptor, so a file just created gets the device and inode that key its
  // share entry and the delete-on-close check.
  fstat(fd, &st);
  file->device = st.st_dev;
  file->inode = st.st_ino;
  file->canRead = (shareAccess & kKlAccessRead) != 0;
  file->canWrite = (shareAccess & kKlAccessWrite) != 0;
  file->deleteOnClose = (flags & FILE_FLAG_DELETE_ON_CLOSE) != 0;
  file->isDirectory = directory;
  file->shareAccess = shareAccess;
  file->shareMode = share;
  // Recorded before the handle exists; from here on, the KlFile destructor is what removes this
  // entry.
  kl_share_add(st.st_dev, st.st_ino, shareAccess, share);
  HANDLE h = kl_handle_add(KlHandleKind::File, file);
  if (!h) {
    // The KlFile closes and leaves the share table, which takes the lock.
    lock.unlock();
    // Dropping the last reference runs ~KlFile, which closes the descriptor, removes the share
    // entry and, with FILE_FLAG_DELETE_ON_CLOSE, unlinks the file.
    file.reset();
    return INVALID_HANDLE_VALUE;
  }
  // Only these two dispositions report whether the file was there; other successful opens leave
  // the last error untouched.
  if (disposition == OPEN_ALWAYS || disposition == CREATE_ALWAYS)
    SetLastError(plan.existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

// Reads or writes at the file position (or the OVERLAPPED's offset),
// retrying interrupted and partial transfers.
bool transfer(KlFile& f, BYTE* data, DWORD size, bool write, LPOVERLAPPED ov, DWORD& done) {
  // Held for the whole call, so the seek to an OVERLAPPED offset and the transfer after it are not
  // split by another thread using the same KlFile.
  std::lock_guard lock(f.positionMutex);
  if (ov) {
    // Offset and OffsetHigh form one 64-bit offset: OffsetHigh 1 and Offset 16 mean byte
    // 4294967312. The file position is left after the last byte moved.
    off_t at = static_cast<off_t>((static_cast<ULONGLONG>(ov->OffsetHigh) << 32) | ov->Offset);
    if (lseek(f.fd, at, SEEK_SET) < 0) {
      kl_set_error_from_errno(errno);
      return false;
    }
  }
  done = 0;
  // A read stops early only at end of file, so a count below size on success means the file ended.
  // A write loops until every byte is written or write fails.
  while (done < size) {
    ssize_t n = write ? ::write(f.fd, data + done, size - done) : ::read(f.fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      kl_set_error_from_errno(errno);
      return false;
    }
    if (n == 0) break;  // end of file
    done += static_cast<DWORD>(n);
  }
  // The byte count is also left in InternalHigh for callers that read it from the OVERLAPPED.
  if (ov) ov->InternalHigh = done;
  return true;
}

bool seek(KlFile& f, LONGLONG distance, DWORD method, LONGLONG& position) {
  // Indexed by method, so FILE_BEGIN, FILE_CURRENT and FILE_END must stay 0, 1 and 2.
  static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (method > FILE_END) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  std::lock_guard lock(f.positionMutex);
  // FILE_BEGIN counts from 0 without a call; the other methods get their base from lseek by 0 from
  // the current position or the end.
  off_t base = method == FILE_BEGIN ? 0 : lseek(f.fd, 0, kWhence[method]);
  if (base < 0) {
    kl_set_error_from_errno(errno);
    return false;
  }
  // Example: at position 10, a distance of -20 fails with ERROR_NEGATIVE_SEEK.
  if (distance < 0 && base + distance < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return false;
  }
  // The target is set as an absolute offset, computed from the base read above under the same
  // lock.
  off_t at = lseek(f.fd, static_cast<off_t>(base + distance), SEEK_SET);
  if (at < 0) {
    kl_set_error_from_errno(errno);
    return false;
  }
  position = at;
  return true;
}

// The size comes from fstat on the open descriptor, so it includes writes made through other
// descriptors to the same file.
bool file_size(KlFile& f, LONGLONG& size) {
  struct stat st;
  if (fstat(f.fd, &st) != 0) {
    kl_set_error_from_errno(errno);
    return false;
  }
  size = st.st_size;
  return true;
}

}  // namespace

// Runs when the last shared_ptr lets go, which can be after CloseHandle if another call still
// holds the KlFile. The share lock makes the removal and the unlink one step against concurrent
// CreateFileW.
KlFile::~KlFile() {
  std::lock_guard lock(kl_share_mutex());
  kl_share_remove(device, inode, shareAccess, shareMode);
  if (deleteOnClose) {
    // Only the file this handle opened: the name may since have moved on.
    struct stat st;
    if (stat(posix.c_str(), &st) == 0 && st.st_dev == device && st.st_ino == inode)
      unlink(posix.c_str());
  }
  if (fd >= 0) close(fd);
}

// Yields null with ERROR_INVALID_HANDLE for an unknown handle or one of another kind; every file
// call below relies on this to fail early.
std::shared_ptr<KlFile> kl_file_from_handle(HANDLE handle) {
  return kl_handle_get_as<KlFile>(handle, KlHandleKind::File);
}

FILETIME kl_filetime_of(time_t seconds, long nanoseconds) {
  constexpr LONGLONG kEpochDifference = 11644473600LL;  // 1601 to 1970, in seconds
  // FILETIME counts 100-nanosecond ticks. A time of 0 seconds and 0 nanoseconds gives
  // 116444736000000000 ticks, split into low and high DWORDs.
  ULONGLONG ticks = static_cast<ULONGLONG>((seconds + kEpochDifference) * 10000000LL + nanoseconds / 100);
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

extern "C" HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES,
                              DWORD disposition, DWORD flagsAndAttributes, HANDLE) {
  // Bad arguments are reported with ERROR_INVALID_PARAMETER before the fault point or the path is
  // looked at.
  if (!valid_create_arguments(access, disposition, flagsAndAttributes)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  if (KlFaultHit(KlFault::FileOpen)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  std::string posix;
  if (!kl_resolve_file_path(name, posix)) return INVALID_HANDLE_VALUE;
  // Only the three FILE_SHARE bits (0x1, 0x2, 0x4) reach the share table. The security attributes
  // and template handle are ignored.
  return open_file(posix, access, share & 0x7, disposition, flagsAndAttributes);
}

extern "C" BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read,
                         LPOVERLAPPED overlapped) {
  // The count is zeroed first, so every failure, a bad handle included, reports 0 bytes.
  if (read) *read = 0;
  auto f = kl_file_from_handle(file);
  if (!f) return FALSE;
  // Without an OVERLAPPED, the caller must supply somewhere to put the count.
  if (!read && !overlapped) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // canRead reflects the access asked for at open, not the descriptor's mode, which may be wider
  // because of truncation.
  if (!f->canRead || f->isDirectory) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // A null buffer is accepted only for a zero-byte read.
  if (!buffer && toRead) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  if (KlFaultHit(KlFault::FileRead)) {
    SetLastError(ERROR_READ_FAULT);
    return FALSE;
  }
  DWORD done = 0;
  // Success with fewer bytes than asked means end of file; at the end, a read returns TRUE with 0
  // bytes.
  if (!transfer(*f, static_cast<BYTE*>(buffer), toRead, false, overlapped, done)) return FALSE;
  if (read) *read = done;
  return TRUE;
}

extern "C" BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written,
                          LPOVERLAPPED overlapped) {
  if (written) *written = 0;
  auto f = kl_file_from_handle(file);
  if (!f) return FALSE;
  if (!written && !overlapped) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A handle opened only to read fails here even if its descriptor is O_RDWR.
  if (!f->canWrite) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (!buffer && toWrite) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  if (KlFaultHit(KlFault::FileWrite)) {
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
  }
  // A short write: half the bytes reach the file and the call still
  // succeeds, as a full disk can make it do; the caller must compare counts.
  DWORD size = KlFaultHit(KlFault::FileWriteShort) ? toWrite / 2 : toWrite;
  DWORD done = 0;
  // transfer takes a mutable pointer for both directions; on the write path it only reads from
  // data.
  auto* data = const_cast<BYTE*>(static_cast<const BYTE*>(buffer));
  if (!transfer(*f, data, size, true, overlapped, done)) return FALSE;
  if (written) *written = done;
  return TRUE;
}

extern "C" DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh) {
  auto f = kl_file_from_handle(file);
  LONGLONG size = 0;
  if (!f || !file_size(*f, size)) return INVALID_FILE_SIZE;
  // With no sizeHigh, the upper 32 bits are dropped.
  if (sizeHigh) *sizeHigh = static_cast<DWORD>(static_cast<ULONGLONG>(size) >> 32);
  auto low = static_cast<DWORD>(size);
  // A low part of 0xFFFFFFFF is also the failure value, so success clears the last error to tell
  // them apart. A size of 0x1FFFFFFFF returns high 1, low 0xFFFFFFFF and ERROR_SUCCESS.
  if (low == INVALID_FILE_SIZE) SetLastError(ERROR_SUCCESS);
  return low;
}

extern "C" BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER size) {
  auto f = kl_file_from_handle(file);
  LONGLONG value = 0;
  if (!f || !file_size(*f, value)) return FALSE;
  // A bad handle is reported before a null output pointer.
  if (!size) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  size->QuadPart = value;
  return TRUE;
}

extern "C" DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method) {
  auto f = kl_file_from_handle(file);
  if (!f) return INVALID_SET_FILE_POINTER;
  // With a high part, the two values form one 64-bit signed distance: high -1 and low -10 give
  // -10. Without one, the LONG alone is sign-extended.
  LONGLONG move = distanceHigh ? static_cast<LONGLONG>(
                                     (static_cast<ULONGLONG>(static_cast<DWORD>(*distanceHigh)) << 32) |
                                     static_cast<DWORD>(distance))
                               : distance;
  LONGLONG position = 0;
  if (!distanceHigh) {
    // Without a high part the new position must fit in 32 bits; check
    // before moving.
    LONGLONG base = 0;
    if (method == FILE_CURRENT && !seek(*f, 0, FILE_CURRENT, base)) return INVALID_SET_FILE_POINTER;
    if (method == FILE_END && !file_size(*f, base)) return INVALID_SET_FILE_POINTER;
    // Example: at FILE_END of a 0xFFFFFFF0-byte file, moving 0x20 would pass 0xFFFFFFFF and fails
    // before the position changes. An invalid method skips this check and is refused by seek.
    if (method <= FILE_END && base + move > 0xFFFFFFFFLL) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_SET_FILE_POINTER;
    }
  }
  if (!seek(*f, move, method, position)) return INVALID_SET_FILE_POINTER;
  if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<ULONGLONG>(position) >> 32);
  auto low = static_cast<DWORD>(position);
  // As in GetFileSize, a low part equal to the failure value clears the last error on success.
  if (low == INVALID_SET_FILE_POINTER) SetLastError(ERROR_SUCCESS);
  return low;
}

extern "C" BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER newPosition,
                                 DWORD method) {
  auto f = kl_file_from_handle(file);
  LONGLONG position = 0;
  // Takes the full 64-bit distance with no 32-bit limit; newPosition is optional.
  if (!f || !seek(*f, distance.QuadPart, method, position)) return FALSE;
  if (newPosition) newPosition->QuadPart = position;
  return TRUE;
}

extern "C" BOOL SetEndOfFile(HANDLE file) {
  auto f = kl_file_from_handle(file);
  if (!f) return FALSE;
  if (!f->canWrite) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // The lock keeps the position from moving between reading it and truncating. ftruncate cuts the
  // file to that offset, or extends it with zeros.
  std::lock_guard lock(f->positionMutex);
  off_t at = lseek(f->fd, 0, SEEK_CUR);
  if (at < 0 || ftruncate(f->fd, at) != 0) {
    kl_set_error_from_errno(errno);
    return FALSE;
  }
  return TRUE;
}

extern "C" BOOL FlushFileBuffers(HANDLE file) {
  auto f = kl_file_from_handle(file);
  if (!f) return FALSE;
  if (!f->canWrite) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // fsync returns only after the file's data has been handed to storage; it is refused on handles
  // without write access.
  if (fsync(f->fd) != 0) {
    kl_set_error_from_errno(errno);
    return FALSE;
  }
  return TRUE;
}
