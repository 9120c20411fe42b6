// Several processes on one store: concurrent writers lose nothing, and a
// database locked by another process is waited for rather than reported
// as missing data.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "profile/profile.h"
#include "registry/store.h"
#include "registry/winreg.h"
#include "spooler/winspool.h"
#include "store_fixture.h"

namespace {

// Gives names such as u"A7" or u"k12"; a distinct prefix per child keeps the two writers from ever
// using the same value name.
std::u16string value_name(char prefix, int i) {
  return kl_utf8_to_utf16(std::string(1, prefix) + std::to_string(i));
}

// Forks a child running `body`; its return value is the exit code. The
// parent's store connection is closed first: an SQLite connection must not
// be shared across fork.
pid_t spawn(const std::function<int()>& body) {
  kl::store::close();
  pid_t pid = fork();
  // The child leaves through _exit, which runs no atexit handlers and flushes no stdio buffers
  // copied from the parent, so only the parent reports and cleans up.
  if (pid == 0) _exit(body());
  return pid;
}

void expect_clean_exit(pid_t pid) {
  int status = 0;
  // waitpid blocks until that child ends; a child killed by a signal fails WIFEXITED instead of
  // yielding a meaningless exit code.
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(PrinterTest, TwoProcessesWritingPrinterDataLoseNothing) {
  // Each child writes 120 values under its own prefix, 240 in all.
  constexpr int kEach = 120;
  pid_t kids[2];
  for (int k = 0; k < 2; ++k) {
    kids[k] = spawn([k] {
      HANDLE h = nullptr;
      PRINTER_DEFAULTSW d{nullptr, nullptr, PRINTER_ALL_ACCESS};
      // Exit codes 10, 11 and 12 tell the parent which step failed, since a test failure inside
      // the forked child would not reach the parent's report.
      if (!OpenPrinterW(u"Office", &h, &d)) return 10;
      for (int i = 0; i < kEach; ++i) {
        // The value encodes child and index: child 1, index 7 stores 1007, so a value landing
        // under the wrong name is caught.
        DWORD v = static_cast<DWORD>(k * 1000 + i);
        // SetPrinterDataW returns an error code, so any nonzero result is a failure.
        if (SetPrinterDataW(h, value_name(k ? 'B' : 'A', i).c_str(), REG_DWORD, reinterpret_cast<BYTE*>(&v), 4))
          return 11;
      }
      return ClosePrinter(h) ? 0 : 12;
    });
  }
  // Both children must have ended before anything is read back, so every write has had its chance
  // to land.
  for (pid_t pid : kids) expect_clean_exit(pid);
  HANDLE h = open(PRINTER_ACCESS_USE);
  for (int k = 0; k < 2; ++k) {
    for (int i = 0; i < kEach; ++i) {
      DWORD v = 0, type = 0, needed = 0;
      // The streamed k and i name the lost value in the failure message.
      ASSERT_EQ(GetPrinterDataW(h, value_name(k ? 'B' : 'A', i).c_str(), &type, reinterpret_cast<BYTE*>(&v), 4,
                                &needed),
                ERROR_SUCCESS)
          << k << " " << i;
      // A value from the other child or a stale write would break the k * 1000 + i pattern.
      EXPECT_EQ(v, static_cast<DWORD>(k * 1000 + i));
    }
  }
  ClosePrinter(h);
}

// A child that takes the database's lock, reports it through a pipe,
// holds it a while, leaves a marker file and lets go.
pid_t hold_lock(const std::string& db_path, const std::string& marker, bool exclusive_mode, int* ready_fd) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  // Capturing by reference works because the forked child runs the body at once on its own copy of
  // this stack frame.
  pid_t pid = spawn([&] {
    close(fds[0]);
    sqlite3* db = nullptr;
    if (sqlite3_open(db_path.c_str(), &db) != SQLITE_OK) return 20;
    // The exclusive variant keeps even readers out; BEGIN IMMEDIATE takes the write lock, which
    // stops other writers but not readers.
    const char* sql = exclusive_mode ? "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM meta;"
                                     : "BEGIN IMMEDIATE; INSERT OR REPLACE INTO meta VALUES('held', 1);";
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return 21;
    // The byte is sent only after the lock is held, so the parent's call is certain to meet the
    // lock.
    if (write(fds[1], "L", 1) != 1) return 22;
    // The lock is held for 400 ms, so the parent's call has to wait at least that long.
    usleep(400 * 1000);
    // The marker is created before COMMIT, so if it exists when the parent's call returns, that
    // call outlasted the hold.
    FILE* f = fopen(marker.c_str(), "w");
    if (f) fclose(f);
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return 23;
    sqlite3_close(db);
    return 0;
  });
  // With its write end closed, the parent's read returns 0 at end of file if the child dies before
  // signalling, which fails the assertion instead of hanging.
  close(fds[1]);
  *ready_fd = fds[0];
  return pid;
}

TEST_F(PrinterTest, LockedDatabaseIsWaitedFor) {
  HANDLE h = open(PRINTER_ALL_ACCESS);
  DWORD v = 41;
  // 41 is stored first, so the reader round has a known value to find.
  ASSERT_EQ(SetPrinterDataW(h, u"RAM", REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_SUCCESS);
  const std::string db_path = kl::store::database_path();
  // The exclusive round runs first and reads 41; the write round then stores 42, which the check
  // after the loop expects.
  for (bool exclusive_mode : {true, false}) {
    SCOPED_TRACE(exclusive_mode ? "reader behind an exclusive lock" : "writer behind a write lock");
    // A separate marker per round keeps the first round's file from satisfying the second round's
    // check.
    std::string marker = root_.posix(exclusive_mode ? "released-x" : "released-w");
    int ready = -1;
    pid_t pid = hold_lock(db_path, marker, exclusive_mode, &ready);
    char c = 0;
    // Blocks until the child reports that it holds the lock.
    ASSERT_EQ(read(ready, &c, 1), 1);
    close(ready);
    DWORD got = 0, type = 0, needed = 0;
    if (exclusive_mode) {
      EXPECT_EQ(GetPrinterDataW(h, u"RAM", &type, reinterpret_cast<BYTE*>(&got), 4, &needed), ERROR_SUCCESS);
      EXPECT_EQ(got, 41u);
    } else {
      v = 42;
      EXPECT_EQ(SetPrinterDataW(h, u"RAM", REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_SUCCESS);
    }
    // The call could only finish after the other process let go.
    EXPECT_EQ(access(marker.c_str(), F_OK), 0);
    // Exit codes 20 to 23 name the child step that failed.
    expect_clean_exit(pid);
  }
  DWORD got = 0, type = 0, needed = 0;
  EXPECT_EQ(GetPrinterDataW(h, u"RAM", &type, reinterpret_cast<BYTE*>(&got), 4, &needed), ERROR_SUCCESS);
  // 42 shows the write made behind the lock was kept, not dropped.
  EXPECT_EQ(got, 42u);
  ClosePrinter(h);
}

TEST_F(StoreTest, TwoProcessesWritingOneIniFileLoseNothing) {
  constexpr int kEach = 40;
  pid_t kids[2];
  for (int k = 0; k < 2; ++k) {
    kids[k] = spawn([k] {
      for (int i = 0; i < kEach; ++i) {
        // The value is the decimal text of k * 1000 + i, for example "1005" for child 1, key 5,
        // and is read back as an integer.
        std::u16string value = kl_utf8_to_utf16(std::to_string(k * 1000 + i));
        // Both children rewrite the same file name, each in its own section A or B with keys k0 to
        // k39, so one rewrite must not drop the other's lines.
        if (!WritePrivateProfileStringW(k ? u"B" : u"A", value_name('k', i).c_str(), value.c_str(), u"KLWMARK.INI"))
          return 30;
      }
      return 0;
    });
  }
  for (pid_t pid : kids) expect_clean_exit(pid);
  // A missing key returns the default -1, converted to UINT, which never equals an expected value.
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < kEach; ++i)
      EXPECT_EQ(GetPrivateProfileIntW(k ? u"B" : u"A", value_name('k', i).c_str(), -1, u"KLWMARK.INI"),
                static_cast<UINT>(k * 1000 + i))
          << k << " " << i;
}

}  // namespace
