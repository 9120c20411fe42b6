// Stores that cannot be used as they are: a database whose tables have
// another shape reports SQLite's own message, and a read-only store (its
// file or folder without write permission) answers reads, refuses writes
// with ERROR_WRITE_PROTECT and still lets a job reach a writable output.
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "kernel/paths.h"
#include "read_only_tree.h"
#include "registry/store.h"
#include "registry/winreg.h"
#include "spooler/winspool.h"
#include "store_fixture.h"
#include "test_printer.h"

namespace {

DWORD set_dword(HANDLE h, DWORD v) {
  return SetPrinterDataW(h, u"RAM", REG_DWORD, reinterpret_cast<BYTE*>(&v), 4);
}

DWORD get_dword(HANDLE h, DWORD* v) {
  DWORD type = 0, needed = 0;
  return GetPrinterDataW(h, u"RAM", &type, reinterpret_cast<BYTE*>(v), 4, &needed);
}

DWORD printer_count() {
  DWORD needed = 0, returned = 0;
  EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &needed, &returned);
  std::vector<BYTE> buf(needed);
  if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, buf.data(), needed, &needed, &returned)) return 999;
  return returned;
}

TEST_F(StoreTest, TablesOfAnotherShapeGiveSQLitesOwnMessage) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(kl::store::database_path().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE reg_keys(id INTEGER PRIMARY KEY, other)", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  HKEY k = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, &k), ERROR_CANTOPEN);
  const std::string why = kl::store::last_error();
  EXPECT_NE(why.find("klstore.db"), std::string::npos) << why;
  EXPECT_NE(why.find("has no column named"), std::string::npos) << why;
}

TEST_F(PrinterTest, ReadOnlyStoreAnswersReadsAndRefusesWrites) {
  HANDLE setup = open(PRINTER_ALL_ACCESS);
  ASSERT_EQ(set_dword(setup, 41), ERROR_SUCCESS);
  ClosePrinter(setup);
  const std::string out_dir = root_.posix("out");
  ASSERT_EQ(mkdir(out_dir.c_str(), 0755), 0);
  kl::store::close();
  ReadOnlyTree read_only(root_.posix("Windows"));

  HANDLE h = open(PRINTER_ALL_ACCESS);
  ASSERT_NE(h, nullptr) << kl::store::last_error();
  DWORD got = 0;
  EXPECT_EQ(get_dword(h, &got), ERROR_SUCCESS);
  EXPECT_EQ(got, 41u);
  EXPECT_EQ(printer_count(), 1u);
  EXPECT_EQ(set_dword(h, 42), ERROR_WRITE_PROTECT);
  const std::string why = kl::store::last_error();
  EXPECT_NE(why.find("read-only"), std::string::npos) << why;
  EXPECT_NE(why.find("klstore.db"), std::string::npos) << why;

  // A job cannot be queued, but its bytes still reach a writable output.
  const std::u16string output = kl_windows_path_of(out_dir + "/job.prn");
  DOC_INFO_1W doc{const_cast<LPWSTR>(u"doc"), const_cast<LPWSTR>(output.c_str()), const_cast<LPWSTR>(u"RAW")};
  ASSERT_NE(StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc)), 0u) << GetLastError();
  ASSERT_TRUE(StartPagePrinter(h));
  DWORD written = 0;
  ASSERT_TRUE(WritePrinter(h, const_cast<char*>("bytes"), 5, &written));
  ASSERT_TRUE(EndPagePrinter(h));
  ASSERT_TRUE(EndDocPrinter(h)) << GetLastError();
  EXPECT_EQ(slurp(out_dir + "/job.prn"), "bytes");
  ClosePrinter(h);
}

// The administrator passes every permission check; an ordinary user meets
// the folder's real permissions, and with no write-ahead-log files left
// beside the database it must still read it.
TEST_F(PrinterTest, ReadOnlyStoreServesAnotherUser) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  HANDLE setup = open(PRINTER_ALL_ACCESS);
  ASSERT_EQ(set_dword(setup, 41), ERROR_SUCCESS);
  ClosePrinter(setup);
  kl::store::close();  // the last connection removes the log files
  ReadOnlyTree read_only(root_.path());
  ASSERT_EQ(chmod(root_.path().c_str(), 0555), 0);
  pid_t pid = fork();
  if (pid == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(30);
    HANDLE h = open_test_printer(u"Office", PRINTER_ALL_ACCESS);
    if (!h) _exit(31);
    DWORD got = 0;
    if (get_dword(h, &got) != ERROR_SUCCESS || got != 41) _exit(32);
    if (printer_count() != 1) _exit(33);
    if (set_dword(h, 42) != ERROR_WRITE_PROTECT) _exit(34);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
