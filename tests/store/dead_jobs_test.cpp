// A job whose process died mid-job (kill -9) leaves its row and temporary
// file; the next open of the printer clears both away, leaves the port
// file as the last whole job left it, and spares jobs whose process runs.
#include <dirent.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "registry/store.h"
#include "spooler/winspool.h"
#include "store_fixture.h"
#include "test_printer.h"

namespace {

DWORD start(HANDLE h) {
  DOC_INFO_1W info{const_cast<LPWSTR>(u"doc"), nullptr, const_cast<LPWSTR>(u"RAW")};
  return StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&info));
}

bool write(HANDLE h, const char* bytes) {
  DWORD written = 0;
  return WritePrinter(h, const_cast<char*>(bytes), static_cast<DWORD>(std::string(bytes).size()), &written);
}

// Runs one SQL statement on the store from outside the platform.
int sql_int(const std::string& sql) {
  sqlite3* db = nullptr;
  int value = -1;
  if (sqlite3_open(kl::store::database_path().c_str(), &db) == SQLITE_OK) {
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &q, nullptr) == SQLITE_OK) {
      int rc = sqlite3_step(q);
      if (rc == SQLITE_ROW) value = sqlite3_column_int(q, 0);
      else if (rc == SQLITE_DONE) value = sqlite3_changes(db);
    }
    sqlite3_finalize(q);
  }
  sqlite3_close(db);
  return value;
}

int job_rows() { return sql_int("SELECT count(*) FROM jobs"); }

class DeadJobTest : public PrinterTest {
 protected:
  int temp_files() const {
    int n = 0;
    DIR* d = opendir(root_.posix("ports").c_str());
    if (!d) return -1;
    while (dirent* e = readdir(d))
      if (std::string(e->d_name).find(".~job") != std::string::npos) ++n;
    closedir(d);
    return n;
  }

  // A child process that starts a job, writes part of it and waits to be
  // killed; returns once the job is under way.
  pid_t job_in_child() {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    kl::store::close();
    pid_t pid = fork();
    if (pid == 0) {
      close(ready[0]);
      HANDLE h = open_test_printer(u"Office", PRINTER_ACCESS_USE);
      if (!h || !start(h) || !write(h, "half a jo")) _exit(40);
      if (::write(ready[1], "J", 1) != 1) _exit(41);
      for (;;) pause();
    }
    close(ready[1]);
    char c = 0;
    bool started = read(ready[0], &c, 1) == 1;
    close(ready[0]);
    return started ? pid : -1;
  }

  void end(pid_t pid) {
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
  }
};

TEST_F(DeadJobTest, KilledJobIsClearedAtTheNextOpen) {
  root_.write_file("ports/office.prn", "last whole job");
  pid_t killed = job_in_child();
  ASSERT_GT(killed, 0);
  pid_t running = job_in_child();
  ASSERT_GT(running, 0);
  ASSERT_EQ(job_rows(), 2);
  ASSERT_EQ(temp_files(), 2);

  end(killed);
  HANDLE h = open(PRINTER_ACCESS_USE);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(job_rows(), 1);
  EXPECT_EQ(temp_files(), 1);
  EXPECT_EQ(slurp(port_file()), "last whole job");

  end(running);
  HANDLE again = open(PRINTER_ACCESS_USE);
  EXPECT_EQ(job_rows(), 0);
  EXPECT_EQ(temp_files(), 0);
  ASSERT_NE(start(again), 0u);
  ASSERT_TRUE(write(again, "next job"));
  ASSERT_TRUE(EndDocPrinter(again));
  EXPECT_EQ(slurp(port_file()), "next job");
  EXPECT_EQ(job_rows(), 0);
  ClosePrinter(again);
  ClosePrinter(h);
}

// A process id is reused once its process is gone: a job recorded under
// this process's id but another start belongs to a process that died.
TEST_F(DeadJobTest, JobOfAReusedProcessIdIsDead) {
  HANDLE h = open(PRINTER_ACCESS_USE);
  ASSERT_NE(start(h), 0u);
  ASSERT_TRUE(write(h, "ours"));
  HANDLE other = open(PRINTER_ACCESS_USE);
  EXPECT_EQ(job_rows(), 1) << "a running job is kept";
  ClosePrinter(other);

  ASSERT_EQ(sql_int("UPDATE jobs SET owner_start = 'an earlier process'"), 1);
  other = open(PRINTER_ACCESS_USE);
  EXPECT_EQ(job_rows(), 0);
  EXPECT_EQ(temp_files(), 0);
  ClosePrinter(other);
  AbortPrinter(h);
  ClosePrinter(h);
}

}  // namespace
