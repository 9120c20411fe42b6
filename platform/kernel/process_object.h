// Private to the kernel: the object behind a process handle (and the
// thread handle CreateProcessW returns with it). The child is reaped once;
// its status is then kept for every handle.
#pragma once

#include <sys/types.h>

#include <mutex>

#include "kernel/windef.h"

struct KlProcess {
  explicit KlProcess(pid_t p) : pid(p) {}
  ~KlProcess();
  KlProcess(const KlProcess&) = delete;
  KlProcess& operator=(const KlProcess&) = delete;

  // True once the process has ended (reaped now or before); `block` waits.
  bool poll(bool block);

  const pid_t pid;
  std::mutex lock;
  bool ended = false;
  DWORD exit_code = 0;
};
