// Another process holding the store's write lock: readers go on at once
// (write-ahead log), a writer waits one busy timeout and then reports the
// store busy, naming the file, and the process waits no more after that
// until one of its writes gets through again.
#include <cstdlib>
#include <string>

#include "registry/store.h"
#include "registry/winreg.h"
#include "spooler/winspool.h"
#include "store_fixture.h"
#include "store_lock.h"

namespace {

// Sets an environment variable for one test.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    set(value);
  }
  ~ScopedEnv() {
    if (saved_.empty()) unsetenv(name_);
    else setenv(name_, saved_.c_str(), 1);
  }
  void set(const char* value) { setenv(name_, value, 1); }

 private:
  const char* name_;
  std::string saved_;
};

DWORD set_dword(HANDLE h, DWORD v) {
  return SetPrinterDataW(h, u"RAM", REG_DWORD, reinterpret_cast<BYTE*>(&v), 4);
}

DWORD get_dword(HANDLE h, DWORD* v) {
  DWORD type = 0, needed = 0;
  return GetPrinterDataW(h, u"RAM", &type, reinterpret_cast<BYTE*>(v), 4, &needed);
}

TEST_F(PrinterTest, WriteLockHeldElsewhereStopsOnlyWriters) {
  ScopedEnv timeout("KL_STORE_BUSY_TIMEOUT_MS", "300");
  HANDLE setup = open(PRINTER_ALL_ACCESS);
  ASSERT_EQ(set_dword(setup, 41), ERROR_SUCCESS);
  ClosePrinter(setup);

  StoreLock lock(kl::store::database_path());
  ASSERT_TRUE(lock.held());
  // A fresh connection, as a new command has, opens and reads: opening
  // takes no write lock.
  kl::store::close();
  HANDLE h = open(PRINTER_ALL_ACCESS);
  ASSERT_NE(h, nullptr) << kl::store::last_error();
  DWORD got = 0;
  EXPECT_EQ(get_dword(h, &got), ERROR_SUCCESS);
  EXPECT_EQ(got, 41u);

  EXPECT_EQ(set_dword(h, 42), ERROR_TIMEOUT);
  const std::string why = kl::store::last_error();
  EXPECT_NE(why.find("is busy"), std::string::npos) << why;
  EXPECT_NE(why.find("klstore.db"), std::string::npos) << why;

  // Having waited once, the process does not wait again: a long timeout
  // would outlast the holder, yet the write gives up at once.
  timeout.set("30000");
  lock.release_after(2000);
  EXPECT_EQ(set_dword(h, 43), ERROR_TIMEOUT);
  ASSERT_TRUE(lock.release());
  // A write that gets through ends it.
  EXPECT_EQ(set_dword(h, 44), ERROR_SUCCESS);
  EXPECT_EQ(get_dword(h, &got), ERROR_SUCCESS);
  EXPECT_EQ(got, 44u);
  ClosePrinter(h);
}

}  // namespace
