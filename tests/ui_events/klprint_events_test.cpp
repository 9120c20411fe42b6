// klprint and the interface module: a printer added by klprint is
// initialised by the module of the build, its removal deletes the driver's
// generated files, and a printed job carries the print-log names that the
// module's settings record holds.
#include <gtest/gtest.h>

#include <string>

#include "registry/store.h"
#include "run_command.h"
#include "spooler/winspool.h"
#include "temp_system_root.h"

namespace {

// Runs the klprint program against a temporary system root whose computer and user names feed the
// print-log lines checked below.
class KlprintEvents : public ::testing::Test {
 protected:
  KlprintEvents() {
    // The store is closed before each command and after each read, so this process holds nothing
    // open while klprint runs.
    kl::store::close();
    root_.set_config("ComputerName", "DESK7");
    root_.set_config("UserName", "alice");
  }
  ~KlprintEvents() override { kl::store::close(); }

  CommandOutput run(const std::string& args) {
    kl::store::close();
    // stderr goes to a file in the root, which the assertions print when a command fails.
    return run_command(std::string(KLPRINT_PATH) + " " + args + " 2>" + root_.posix("stderr.txt"));
  }
  bool has_file(const std::string& relative) const { return root_.read_file(relative).has_value(); }
  // Returns 0xFFFFFFFF if the printer cannot be opened or the value is not read, since value keeps
  // its starting contents.
  DWORD printer_dword(const char16_t* name) {
    HANDLE h = nullptr;
    if (!OpenPrinterW(u"Office", &h, nullptr)) return 0xFFFFFFFF;
    DWORD value = 0xFFFFFFFF, type = 0, needed = 0;
    GetPrinterDataW(h, name, &type, reinterpret_cast<LPBYTE>(&value), 4, &needed);
    ClosePrinter(h);
    kl::store::close();
    return value;
  }

  // The model's cache, written when the module loads the model.
  static constexpr char kCache[] = "Windows/System32/spool/drivers/x64/3/KL600D.BPD";
  TempSystemRoot root_;
};

TEST_F(KlprintEvents, AddThenRemoveLeavesNoGeneratedFiles) {
  ASSERT_EQ(run("printer add Office --model " + std::string(KL_MODELS_DIR) + "/KL600D.KMD").status, 0)
      << root_.read_file("stderr.txt").value_or("");
  // Forms? = 2 and PrinterDataSize 108 are the marks the module leaves when it initialises a
  // printer.
  EXPECT_EQ(printer_dword(u"Forms?"), 2u);
  EXPECT_EQ(printer_dword(u"PrinterDataSize"), 108u);
  EXPECT_TRUE(has_file(kCache));
  // The defaults file is written by hand, so its removal shows the delete went through the module.
  root_.write_file("Windows/SysWOW64/QDK52E.DAT", "[Default Setting]\n");
  ASSERT_EQ(run("printer remove Office").status, 0) << root_.read_file("stderr.txt").value_or("");
  EXPECT_FALSE(has_file(kCache));
  EXPECT_FALSE(has_file("Windows/SysWOW64/QDK52E.DAT"));
}

TEST_F(KlprintEvents, PrintedJobCarriesThePrintLogNames) {
  ASSERT_EQ(run("printer add Office --model " + std::string(KL_MODELS_DIR) + "/KL600D.KMD").status, 0);
  const std::string job = root_.posix("job.prn");
  ASSERT_EQ(run("print --printer Office -o " + job).status, 0) << root_.read_file("stderr.txt").value_or("");
  const std::string bytes = root_.read_file("job.prn").value_or("");
  // Item 3 carries the user name and item 4 the computer name, both from the configuration set in
  // the fixture.
  EXPECT_NE(bytes.find("@PJL PRINTLOG ITEM = 3,alice\n"), std::string::npos);
  EXPECT_NE(bytes.find("@PJL PRINTLOG ITEM = 4,DESK7\n"), std::string::npos);
  const CommandOutput shown = run("show " + job);
  EXPECT_EQ(shown.status, 0);
  EXPECT_NE(shown.out.find("alice"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("DESK7"), std::string::npos) << shown.out;
}

}  // namespace
