// KLDUPLEX run as a child process on spool files, as the interface module
// starts it (CreateProcessW with the application name and the line
// "<language> <path>"): both passes in the port in order and the file
// removed; a dialog cancelled on the terminal; damaged or foreign files
// refused and kept; the missing-file message in the caller's language; a
// bad command line. And the raw jobs against a spooler that fails writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "kernel/errors.h"
#include "kernel/fault.h"
#include "kernel/handles.h"
#include "kernel/paths.h"
#include "kernel/processes.h"
#include "kernel/strings.h"
#include "kernel/wait.h"
#include "pass_plan.h"
#include "raw_jobs.h"
#include "registry/store.h"
#include "spool_builder.h"
#include "temp_system_root.h"
#include "test_printer.h"

using namespace second_pass;

namespace {

// A standard stream of this process pointed at a file (or a pipe's end)
// for the life of the object, so a child started meanwhile inherits it.
class Redirect {
 public:
  Redirect(int fd, int to) : fd_(fd), saved_(::dup(fd)) { ::dup2(to, fd); }
  ~Redirect() {
    ::dup2(saved_, fd_);
    ::close(saved_);
  }
  Redirect(const Redirect&) = delete;
  Redirect& operator=(const Redirect&) = delete;

 private:
  int fd_, saved_;
};

class SecondPass : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.write_file("ports/.keep", "");
    ASSERT_TRUE(install_test_printer(TestPrinter{}));
    WCHAR temp[MAX_PATH];
    const DWORD n = GetTempPathW(MAX_PATH, temp);
    ASSERT_GT(n, 0u);
    temp_ = std::u16string(temp, n);
    std::string posix;
    ASSERT_TRUE(kl_map_path(temp_.c_str(), posix));
    ::mkdir(posix.c_str(), 0777);
    setenv("KL_PORT_APPEND", "1", 1);
    setenv("KL_DIALOG_DEFAULTS", "1", 1);
  }
  void TearDown() override {
    unsetenv("KL_PORT_APPEND");
    unsetenv("KL_DIALOG_DEFAULTS");
    unsetenv("KL_DIALOG_TERMINAL");
    kl::store::close();
  }

  // Writes the bytes as `name` in the user's temp folder; its Windows path.
  std::u16string write_spool(const std::u16string& name, const std::vector<BYTE>& bytes) {
    const std::u16string path = temp_ + name;
    std::string posix;
    EXPECT_TRUE(kl_map_path(path.c_str(), posix));
    std::ofstream(posix, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  bool exists(const std::u16string& path) {
    std::string posix;
    return kl_resolve_path(path.c_str(), posix) && ::access(posix.c_str(), F_OK) == 0;
  }
  // Runs KLDUPLEX with the line given; its exit code.
  DWORD run(std::u16string line) {
    kl::store::close();  // the child writes the store
    PROCESS_INFORMATION pi{};
    const std::u16string program = kl_windows_path_of(KLDUPLEX_PATH);
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi)) {
      ADD_FAILURE() << "CreateProcessW failed: " << GetLastError();
      return 0xFFFF;
    }
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 60000), WAIT_OBJECT_0);
    DWORD code = 0xFFFF;
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
  }
  std::optional<std::string> port() const { return root_.read_file("ports/office.prn"); }

  TempSystemRoot root_;
  std::u16string temp_;
};

TEST_F(SecondPass, PrintsBothPassesInOrderAndRemovesTheFile) {
  const std::u16string path = temp_ + u"kv1A.tmp";
  write_spool(u"kv1A.tmp", SpoolBuilder::job(5, {}, path, u"").bytes);
  EXPECT_EQ(run(u"1033 " + path), 0u);
  EXPECT_EQ(port(), std::optional<std::string>("HEADP4P2ENDHEADP1P3P5END"));
  EXPECT_FALSE(exists(path));
}

TEST_F(SecondPass, CancelOnTheTerminalStopsAfterAnEmptyJob) {
  unsetenv("KL_DIALOG_DEFAULTS");
  setenv("KL_DIALOG_TERMINAL", "force", 1);
  const std::u16string path = temp_ + u"kv1B.tmp";
  write_spool(u"kv1B.tmp", SpoolBuilder::job(3, {}, path, u"").bytes);
  int answer[2];
  ASSERT_EQ(::pipe(answer), 0);
  ASSERT_EQ(::write(answer[1], "2\n", 2), 2);  // the second button, Cancel
  ::close(answer[1]);
  const std::string shown = root_.posix("terminal.txt");
  const int out = ::open(shown.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  DWORD code;
  {
    Redirect in(0, answer[0]);
    Redirect screen(1, out);
    Redirect errors(2, out);
    code = run(u"1033 " + path);
  }
  ::close(answer[0]);
  ::close(out);
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(port(), std::optional<std::string>(""));
  EXPECT_FALSE(exists(path));
  const std::optional<std::string> text = root_.read_file("terminal.txt");
  ASSERT_TRUE(text.has_value());
  EXPECT_NE(text->find("even pages"), std::string::npos) << *text;  // the first dialog was offered
}

TEST_F(SecondPass, RefusedFilesAreKept) {
  struct Case {
    const char* what;
    std::u16string name;  // in the temp folder, or a full path
    std::vector<BYTE> bytes;
  };
  SpoolBuilder damaged = SpoolBuilder::job(2, {}, temp_ + u"kv2A.tmp", u"");
  damaged.bytes[40 + 4 + 12] = 'Q';  // page 1's magic
  SpoolBuilder foreign = SpoolBuilder::job(2, {}, temp_ + u"ab2B.tmp", u"");
  SpoolBuilder wrongName = SpoolBuilder::job(2, {}, temp_ + u"kv9Z.tmp", u"");
  const Case cases[] = {
      {"damaged", u"kv2A.tmp", damaged.bytes},
      {"not a kv file", u"ab2B.tmp", foreign.bytes},
      {"names another file", u"kv2C.tmp", wrongName.bytes},
  };
  for (const Case& c : cases) {
    const std::u16string path = write_spool(c.name, c.bytes);
    EXPECT_EQ(run(u"1033 " + path), 1u) << c.what;
    EXPECT_TRUE(exists(path)) << c.what;
    EXPECT_FALSE(port().has_value()) << c.what;
  }
}

TEST_F(SecondPass, MissingFileMessageInTheCallersLanguage) {
  const std::string log = root_.posix("stderr.txt");
  const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  DWORD missing, badLine;
  {
    Redirect errors(2, fd);
    missing = run(u"1036 " + temp_ + u"kv404.tmp");
    badLine = run(u"1234567890123456 " + temp_ + u"kv404.tmp");
  }
  ::close(fd);
  EXPECT_EQ(missing, 1u);
  EXPECT_EQ(badLine, 2u);
  const std::optional<std::string> text = root_.read_file("stderr.txt");
  ASSERT_TRUE(text.has_value());
  EXPECT_NE(text->find("Espace disponible insuffisant sur le disque dur."), std::string::npos) << *text;
}

// In this process, so the spooler's faults can be armed: a failed or short
// WritePrinter abandons the job (the port keeps what it held) and says so.
TEST_F(SecondPass, FailedWritesAbortTheJob) {
  unsetenv("KL_PORT_APPEND");
  root_.write_file("ports/office.prn", "before");
  SpoolFile file;
  ASSERT_EQ(file.parse(SpoolBuilder::job(3, {}, u"C:\\kv.tmp", u"").bytes), SpoolError::None);
  for (KlFault fault : {KlFault::SpoolerWrite, KlFault::SpoolerWriteShort}) {
    KlFaultArm(fault, 1);
    std::string error;
    const RunTarget target{u"Office", u"doc", u"", nullptr};
    EXPECT_EQ(run_jobs(file, plan_jobs(file), target, &error), RunResult::Failed);
    KlFaultDisarmAll();
    EXPECT_NE(error.find("abandoned"), std::string::npos) << error;
    EXPECT_NE(error.find("WritePrinter"), std::string::npos) << error;
    EXPECT_EQ(port(), std::optional<std::string>("before"));
  }
}

TEST(DialogLibraryFile, OnlyFromTheProgramsFolder) {
  EXPECT_EQ(library_file(u"C:\\own", u"Z:\\tmp\\evil\\KLSPOOL.DLL"), u"C:\\own\\libKLSPOOL.so");
  EXPECT_EQ(library_file(u"C:\\own", u"..\\..\\KLSPOOL.DLL"), u"C:\\own\\libKLSPOOL.so");
  EXPECT_EQ(library_file(u"C:\\own", u""), u"");
}

}  // namespace
