// Another process holding the store's write lock, for tests of what this
// process does meanwhile. The holder is a forked child with its own SQLite
// connection; the lock is taken when the constructor returns and held
// until release() (at once, or after a delay so that a call already
// waiting could still get it) or the destructor.
//
//   StoreLock lock(kl::store::database_path());
//   ASSERT_TRUE(lock.held());
//   ... calls that meet the lock ...
//   lock.release();
#pragma once

#include <sys/types.h>

#include <string>

class StoreLock {
 public:
  explicit StoreLock(const std::string& db_path);
  ~StoreLock();
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

  bool held() const { return pid_ > 0; }
  // Lets go after `delay_ms`; returns at once.
  void release_after(int delay_ms);
  // Lets go now and waits for the holder to end; true when it ended well.
  bool release();

 private:
  pid_t pid_ = -1;
  int command_fd_ = -1;
};
