// A child process that holds the store's write lock (see store_lock.h).
#include "store_lock.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "registry/store.h"

namespace {

// The child: takes the lock, says so, waits for the release delay and lets go.
int hold(const std::string& db_path, int ready_fd, int command_fd) {
  sqlite3* db = nullptr;
  if (sqlite3_open(db_path.c_str(), &db) != SQLITE_OK) return 20;
  if (sqlite3_exec(db, "BEGIN IMMEDIATE; INSERT OR REPLACE INTO meta VALUES('held', 1);", nullptr, nullptr,
                   nullptr) != SQLITE_OK)
    return 21;
  if (write(ready_fd, "L", 1) != 1) return 22;
  int delay_ms = 0;
  if (read(command_fd, &delay_ms, sizeof delay_ms) != sizeof delay_ms) delay_ms = 0;
  usleep(static_cast<useconds_t>(delay_ms) * 1000);
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return 23;
  sqlite3_close(db);
  return 0;
}

}  // namespace

StoreLock::StoreLock(const std::string& db_path) {
  int ready[2], command[2];
  if (pipe(ready) != 0) return;
  if (pipe(command) != 0) {
    close(ready[0]);
    close(ready[1]);
    return;
  }
  // An SQLite connection must not cross a fork.
  kl::store::close();
  pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    close(command[1]);
    _exit(hold(db_path, ready[1], command[0]));
  }
  close(ready[1]);
  close(command[0]);
  command_fd_ = command[1];
  char c = 0;
  bool locked = pid > 0 && read(ready[0], &c, 1) == 1;
  close(ready[0]);
  pid_ = pid;
  if (!locked) release();
}

StoreLock::~StoreLock() { release(); }

void StoreLock::release_after(int delay_ms) {
  if (command_fd_ < 0) return;
  if (write(command_fd_, &delay_ms, sizeof delay_ms) != sizeof delay_ms) {
    // The holder sees end of file and lets go at once.
  }
  close(command_fd_);
  command_fd_ = -1;
}

bool StoreLock::release() {
  release_after(0);
  if (pid_ <= 0) return false;
  int status = 0;
  pid_t done = waitpid(pid_, &status, 0);
  pid_ = -1;
  return done > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
