// Mutexes (kernel/mutex.h) and WaitForSingleObject (kernel/wait.h).
//
// A mutex holds an open lock file; the owning thread holds flock on it,
// counted for recursion. An unnamed mutex has its own unlinked file, so
// only its handles share it.
#include "kernel/mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "kernel/errors.h"
#include "kernel/handles.h"
#include "kernel/named_objects.h"
#include "kernel/paths.h"
#include "kernel/posix_error.h"
#include "kernel/process_object.h"
#include "kernel/sync.h"
#include "kernel/wait.h"

namespace {

constexpr auto kPollStep = std::chrono::milliseconds(5);

struct KlMutex {
  explicit KlMutex(int f) : fd(f) {}
  ~KlMutex() { ::close(fd); }
  KlMutex(const KlMutex&) = delete;
  KlMutex& operator=(const KlMutex&) = delete;
  const int fd;
  std::mutex lock;  // guards owner and depth
  DWORD owner = 0;
  int depth = 0;
};

std::string lock_folder() {
  std::string root = kl_system_root();
  std::string folder = (root.empty() ? std::string("/tmp") : root) + "/.kl-locks";
  ::mkdir(folder.c_str(), 0777);
  return folder;
}

// The lock file of `name`; an unnamed mutex gets an anonymous one.
int open_lock(LPCWSTR name, bool* existed) {
  *existed = false;
  const std::string folder = lock_folder();
  if (!name || !*name) {
    std::string pattern = folder + "/anon-XXXXXX";
    int fd = ::mkstemp(pattern.data());
    if (fd >= 0) ::unlink(pattern.c_str());
    return fd;
  }
  std::string shared = kl_shared_name(name);  // "/kl-..." unique per root and name
  const std::string path = folder + shared + ".mutex";
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0 && errno == EEXIST) {
    *existed = true;
    fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  }
  return fd;
}

// WAIT_OBJECT_0 once this thread owns `m`, or WAIT_TIMEOUT.
DWORD acquire(KlMutex& m, DWORD milliseconds) {
  const DWORD me = GetCurrentThreadId();
  {
    std::lock_guard g(m.lock);
    if (m.depth > 0 && m.owner == me) {
      ++m.depth;
      return WAIT_OBJECT_0;
    }
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    {
      // Threads of this process meet here; other processes at the flock.
      std::lock_guard g(m.lock);
      if (m.depth == 0 && ::flock(m.fd, LOCK_EX | LOCK_NB) == 0) {
        m.owner = me;
        m.depth = 1;
        return WAIT_OBJECT_0;
      }
    }
    if (milliseconds != INFINITE && std::chrono::steady_clock::now() >= deadline) return WAIT_TIMEOUT;
    std::this_thread::sleep_for(kPollStep);
  }
}

DWORD wait_process(KlProcess& p, DWORD milliseconds) {
  if (milliseconds == INFINITE) return p.poll(true) ? WAIT_OBJECT_0 : WAIT_FAILED;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    if (p.poll(false)) return WAIT_OBJECT_0;
    if (std::chrono::steady_clock::now() >= deadline) return WAIT_TIMEOUT;
    std::this_thread::sleep_for(kPollStep);
  }
}

}  // namespace

extern "C" {

HANDLE CreateMutexW(SECURITY_ATTRIBUTES*, BOOL initialOwner, LPCWSTR name) {
  bool existed = false;
  const int fd = open_lock(name, &existed);
  if (fd < 0) {
    SetLastError(kl_error_from_errno(errno));
    return nullptr;
  }
  auto m = std::make_shared<KlMutex>(fd);
  if (initialOwner) acquire(*m, INFINITE);
  HANDLE h = kl_handle_add(KlHandleKind::Mutex, m);
  if (h) SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

BOOL ReleaseMutex(HANDLE mutex) {
  auto m = kl_handle_get_as<KlMutex>(mutex, KlHandleKind::Mutex);
  if (!m) return FALSE;
  std::lock_guard g(m->lock);
  if (m->depth == 0 || m->owner != GetCurrentThreadId()) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  if (--m->depth == 0) ::flock(m->fd, LOCK_UN);
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  KlHandleKind kind;
  if (!kl_handle_kind(handle, kind)) return WAIT_FAILED;
  if (kind == KlHandleKind::Mutex) {
    auto m = kl_handle_get_as<KlMutex>(handle, kind);
    return m ? acquire(*m, milliseconds) : WAIT_FAILED;
  }
  if (kind == KlHandleKind::Process || kind == KlHandleKind::Thread) {
    auto p = kl_handle_get_as<KlProcess>(handle, kind);
    return p ? wait_process(*p, milliseconds) : WAIT_FAILED;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return WAIT_FAILED;
}

}  // extern "C"
