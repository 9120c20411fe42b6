// File mappings, shared memory and views. A Mapping owns a descriptor of
// the file or shared-memory object; a view holds its Mapping, so a named
// object stays while any view of it does, as on Windows. Views pass the
// Memory fault point.
#include "kernel/mapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>
#include <mutex>

#include "kernel/errors.h"
#include "kernel/fault.h"
#include "kernel/file_object.h"
#include "kernel/handles.h"
#include "kernel/named_objects.h"
#include "kernel/posix_error.h"

namespace {

// One mapping object, shared through shared_ptr by every handle and view of it. Whichever owner
// lets go last runs the destructor, which closes fd and releases any shared name.
struct Mapping {
  int fd = -1;
  // The bytes views may reach. For a file this is the requested size, or the file's size when 0
  // was asked. For shared memory it is whatever fstat saw when the object was opened.
  ULONGLONG size = 0;
  bool writable = false;     // views may write through (PAGE_READWRITE)
  bool copyOnly = false;     // views may write privately only (PAGE_WRITECOPY)
  // Empty for file-backed and unnamed memory, so only POSIX shared-memory objects release a name.
  std::string sharedName;    // the POSIX name this object holds
  ~Mapping();
};

// Holds what UnmapViewOfFile needs: the length for munmap, and a reference that keeps the Mapping
// alive after its handles close.
struct View {
  size_t length;
  std::shared_ptr<Mapping> mapping;
};

// Guards local_names and views. It is not held across shm_open or mmap.
std::mutex g_mutex;
// Named file-backed mappings, which only this process can find.
std::map<std::string, std::weak_ptr<Mapping>>& local_names() {
  // Holds weak entries, so a name stays findable only while a handle or view holds the mapping.
  // OpenFileMappingW erases an expired entry, and map_file overwrites one.
  static auto* m = new std::map<std::string, std::weak_ptr<Mapping>>();
  return *m;
}
std::map<ULONG_PTR, View>& views() {
  static auto* m = new std::map<ULONG_PTR, View>();
  return *m;
}

Mapping::~Mapping() {
  if (fd >= 0) close(fd);
  if (!sharedName.empty()) kl_shared_name_release(sharedName);
}

HANDLE add_handle(std::shared_ptr<Mapping> m) {
  return kl_handle_add(KlHandleKind::Mapping, std::move(m));
}

ULONGLONG join(DWORD high, DWORD low) { return (static_cast<ULONGLONG>(high) << 32) | low; }

// Only the low byte is checked, so section flags above it pass: 0x08000004 is taken as
// PAGE_READWRITE.
bool valid_protect(DWORD protect) {
  DWORD page = protect & 0xFF;
  return page == PAGE_READONLY || page == PAGE_READWRITE || page == PAGE_WRITECOPY;
}

// Checks access against the file handle and grows the file only for a read-write mapping. It then
// duplicates the descriptor, so the Mapping stays usable after the file handle closes.
HANDLE map_file(HANDLE file, DWORD protect, ULONGLONG requested, const std::string& name) {
  auto f = kl_file_from_handle(file);
  if (!f) return nullptr;
  DWORD page = protect & 0xFF;
  if (!f->canRead || (page == PAGE_READWRITE && !f->canWrite)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  struct stat st;
  if (fstat(f->fd, &st) != 0) {
    kl_set_error_from_errno(errno);
    return nullptr;
  }
  auto fileSize = static_cast<ULONGLONG>(st.st_size);
  // Size 0 means the whole file, which is refused when the file is empty.
  if (requested == 0 && fileSize == 0) {
    SetLastError(ERROR_FILE_INVALID);
    return nullptr;
  }
  // With a 4096-byte file and 8192 requested, PAGE_READWRITE extends the file to 8192; every other
  // protection fails here.
  if (requested > fileSize && page != PAGE_READWRITE) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);  // a read-only section cannot grow its file
    return nullptr;
  }
  if (requested > fileSize && ftruncate(f->fd, static_cast<off_t>(requested)) != 0) {
    kl_set_error_from_errno(errno);
    return nullptr;
  }
  auto m = std::make_shared<Mapping>();
  m->fd = fcntl(f->fd, F_DUPFD_CLOEXEC, 0);
  if (m->fd < 0) {
    kl_set_error_from_errno(errno);
    return nullptr;
  }
  m->size = requested ? requested : fileSize;
  m->writable = page == PAGE_READWRITE;
  m->copyOnly = page == PAGE_WRITECOPY;
  if (!name.empty()) {
    std::lock_guard lock(g_mutex);
    auto& slot = local_names()[name];
    // A live mapping of that name wins: the caller gets a new handle to it with
    // ERROR_ALREADY_EXISTS. The Mapping just built is dropped, which closes its duplicate
    // descriptor.
    if (auto existing = slot.lock()) {
      SetLastError(ERROR_ALREADY_EXISTS);
      return add_handle(existing);
    }
    slot = m;
  }
  HANDLE h = add_handle(m);
  if (h) SetLastError(ERROR_SUCCESS);
  return h;
}

// Opens (or with `create`, creates) the shared-memory object `name`.
HANDLE open_shared(const std::string& name, bool create, ULONGLONG size, bool writable) {
  bool created = false;
  int fd = -1;
  if (create) {
    fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // True only when this call made the object. An O_EXCL failure, whatever its cause, falls
    // through to opening an existing object.
    created = fd >= 0;
    if (created && ftruncate(fd, static_cast<off_t>(size)) != 0) {
      int e = errno;
      close(fd);
      shm_unlink(name.c_str());
      kl_set_error_from_errno(e);
      return nullptr;
    }
  }
  if (fd < 0) fd = shm_open(name.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC, 0);
  if (fd < 0) {
    kl_set_error_from_errno(errno);  // ENOENT: ERROR_FILE_NOT_FOUND
    return nullptr;
  }
  // A creator in another process sizes the object just after making it.
  struct stat st{};
  // Polls up to 50 times about 1 ms apart. If the size stays 0, or fstat fails, the Mapping gets
  // size 0 and MapViewOfFile refuses every view of it.
  for (int tries = 0; fstat(fd, &st) == 0 && st.st_size == 0 && tries < 50; ++tries) usleep(1000);
  auto m = std::make_shared<Mapping>();
  m->fd = fd;
  // An existing object's own size is used, not the size the caller asked for.
  m->size = static_cast<ULONGLONG>(st.st_size);
  m->writable = writable;
  m->sharedName = name;
  kl_shared_name_hold(name, created);
  HANDLE h = add_handle(m);
  // ERROR_ALREADY_EXISTS is set only when creation was asked and the object already existed.
  if (h) SetLastError(created || !create ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS);
  return h;
}

// Unnamed memory: a memfd in no registry, reachable only through handles and views. On success the
// last error is left as it was.
HANDLE anonymous_memory(ULONGLONG size) {
  int fd = memfd_create("kl-section", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) {
    kl_set_error_from_errno(errno);
    if (fd >= 0) close(fd);
    return nullptr;
  }
  auto m = std::make_shared<Mapping>();
  m->fd = fd;
  m->size = size;
  m->writable = true;
  return add_handle(m);
}

}  // namespace

extern "C" HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect,
                                     DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCWSTR name) {
  if (!valid_protect(protect)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  ULONGLONG size = join(maximumSizeHigh, maximumSizeLow);
  std::string shared = kl_shared_name(name);
  if (file != INVALID_HANDLE_VALUE) return map_file(file, protect, size, shared);
  // Memory needs an explicit size; only file mappings take 0 to mean the file's size.
  if (size == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (shared.empty()) return anonymous_memory(size);
  {
    // A named file-backed mapping of this process takes precedence over a shared-memory object of
    // the same name. The lock is dropped before open_shared, where O_EXCL decides between racing
    // creators.
    std::lock_guard lock(g_mutex);
    auto it = local_names().find(shared);
    if (it != local_names().end()) {
      if (auto existing = it->second.lock()) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return add_handle(existing);
      }
    }
  }
  return open_shared(shared, true, size, true);
}

extern "C" HANDLE OpenFileMappingW(DWORD access, BOOL, LPCWSTR name) {
  std::string shared = kl_shared_name(name);
  if (shared.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  {
    std::lock_guard lock(g_mutex);
    auto it = local_names().find(shared);
    if (it != local_names().end()) {
      if (auto existing = it->second.lock()) return add_handle(existing);
      // The expired entry is erased, and the name is then looked up as shared memory.
      local_names().erase(it);
    }
  }
  // The Mapping is writable only if FILE_MAP_WRITE is asked here, which later decides whether
  // views may write through.
  return open_shared(shared, false, 0, (access & FILE_MAP_WRITE) != 0);
}

extern "C" LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow,
                                SIZE_T bytes) {
  auto m = kl_handle_get_as<Mapping>(mapping, KlHandleKind::Mapping);
  if (!m) return nullptr;
  bool write = (access & FILE_MAP_WRITE) != 0;
  // Write wins over copy, so FILE_MAP_ALL_ACCESS, which carries both bits, gives a shared writable
  // view. A copy view passes the writable check below, so a read-only mapping allows one.
  bool copy = (access & FILE_MAP_COPY) != 0 && !write;
  if (!(access & (FILE_MAP_READ | FILE_MAP_WRITE | FILE_MAP_COPY))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (write && !m->writable) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  ULONGLONG offset = join(offsetHigh, offsetLow);
  // An offset of 0x20000 passes; 0x1000 fails with ERROR_MAPPED_ALIGNMENT.
  if (offset % KL_ALLOCATION_GRANULARITY != 0) {
    SetLastError(ERROR_MAPPED_ALIGNMENT);
    return nullptr;
  }
  // With size 0x30000 and offset 0x20000, bytes 0 maps the last 0x10000 and bytes 0x20000 is
  // refused. The subtraction cannot wrap because offset < size is checked first.
  if (offset >= m->size || (bytes && bytes > m->size - offset)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  size_t length = bytes ? bytes : static_cast<size_t>(m->size - offset);
  // Only requests that are otherwise valid reach the fault point, so an argument error never hides
  // an injected failure.
  if (KlFaultHit(KlFault::Memory)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  int prot = PROT_READ | (write || copy ? PROT_WRITE : 0);
  void* base = mmap(nullptr, length, prot, copy ? MAP_PRIVATE : MAP_SHARED, m->fd,
                    static_cast<off_t>(offset));
  if (base == MAP_FAILED) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::lock_guard lock(g_mutex);
  // Keyed by the exact base that mmap returned; unmapping or flushing needs that address, not one
  // inside the view.
  views()[reinterpret_cast<ULONG_PTR>(base)] = View{length, m};
  return base;
}

extern "C" BOOL UnmapViewOfFile(LPCVOID base) {
  View view;
  {
    std::lock_guard lock(g_mutex);
    auto it = views().find(reinterpret_cast<ULONG_PTR>(base));
    if (it == views().end()) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    // Moved out so that munmap, and the release of what may be the Mapping's last reference, run
    // outside the lock.
    view = std::move(it->second);
    views().erase(it);
  }
  munmap(const_cast<void*>(base), view.length);
  return TRUE;  // `view` lets go of its mapping here
}

extern "C" BOOL FlushViewOfFile(LPCVOID base, SIZE_T bytes) {
  size_t length = 0;
  {
    std::lock_guard lock(g_mutex);
    auto it = views().find(reinterpret_cast<ULONG_PTR>(base));
    if (it == views().end()) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    // bytes 0, or a count beyond the view, flushes the whole view from base. For a 0x10000 view,
    // 0x200 flushes 0x200 and 0x20000 flushes 0x10000.
    length = bytes && bytes < it->second.length ? bytes : it->second.length;
  }
  if (msync(const_cast<void*>(base), length, MS_SYNC) != 0) {
    kl_set_error_from_errno(errno);
    return FALSE;
  }
  return TRUE;
}
