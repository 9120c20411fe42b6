// Critical sections on a recursive pthread mutex placed inside the record.
#include "kernel/sync.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <new>

namespace {
// The recursive mutex is constructed inside the 64-byte opaque field, so it must fit there.
static_assert(sizeof(pthread_mutex_t) <= sizeof(CRITICAL_SECTION::opaque));

pthread_mutex_t* mutex_of(LPCRITICAL_SECTION cs) {
  // std::launder is needed because the mutex object was created by placement new inside a byte
  // array.
  return std::launder(reinterpret_cast<pthread_mutex_t*>(cs->opaque));
}
}  // namespace

extern "C" void InitializeCriticalSection(LPCRITICAL_SECTION cs) {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  // A recursive mutex lets the owning thread enter again; each Enter needs a matching Leave.
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  // The record must be initialised here before any other call on it, and DeleteCriticalSection
  // must end it before it is initialised again.
  pthread_mutex_init(new (cs->opaque) pthread_mutex_t, &attr);
  pthread_mutexattr_destroy(&attr);
}

// The spin count is ignored.
extern "C" BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD) {
  InitializeCriticalSection(cs);
  return TRUE;
}

extern "C" void DeleteCriticalSection(LPCRITICAL_SECTION cs) {
  pthread_mutex_destroy(mutex_of(cs));
}

extern "C" void EnterCriticalSection(LPCRITICAL_SECTION cs) { pthread_mutex_lock(mutex_of(cs)); }

extern "C" BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs) {
  return pthread_mutex_trylock(mutex_of(cs)) == 0 ? TRUE : FALSE;
}

extern "C" void LeaveCriticalSection(LPCRITICAL_SECTION cs) { pthread_mutex_unlock(mutex_of(cs)); }

// gettid gives the kernel's thread id, which differs for each thread of the process.
extern "C" DWORD GetCurrentThreadId() { return static_cast<DWORD>(syscall(SYS_gettid)); }
extern "C" DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

extern "C" void Sleep(DWORD milliseconds) {
  timespec ts{static_cast<time_t>(milliseconds / 1000),
              static_cast<long>(milliseconds % 1000) * 1000000L};
  // When a signal interrupts the sleep, nanosleep writes the remaining time into ts, so the loop
  // sleeps only the rest.
  while (nanosleep(&ts, &ts) != 0) {
  }
}

extern "C" DWORD GetTickCount() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Milliseconds on the monotonic clock; the cast to DWORD wraps about every 49.7 days.
  return static_cast<DWORD>(static_cast<ULONGLONG>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000);
}
