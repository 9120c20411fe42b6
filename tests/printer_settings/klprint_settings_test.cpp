// klprint as a user runs it: a printer added with its printer settings,
// its effective default record written and shown, a record merged over it,
// the built-in default printer made on first use, and bad command lines
// and files refused.
#include <gtest/gtest.h>


#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "common/settings/driver_devmode.h"
#include "kernel/errors.h"
#include "registry/store.h"
#include "run_command.h"
#include "spooler/winspool.h"
#include "temp_system_root.h"

namespace {

using Result = CommandOutput;

// The in-process store is closed when the fixture starts and ends and before every command, so the
// klprint process and this test do not work on one store at the same time.
class KlprintSettings : public ::testing::Test {
 protected:
  KlprintSettings() { kl::store::close(); }
  ~KlprintSettings() override { kl::store::close(); }

  Result run(const std::string& args) {
    kl::store::close();
    // KLPRINT_PATH is the built tool. Redirecting stderr to a file under the temporary root leaves
    // only standard output in the result.
    const std::string command = std::string(KLPRINT_PATH) + " " + args + " 2>" + root_.posix("stderr.txt");
    return run_command(command);
  }
  // The value printed for a field ("  name   value").
  static std::string field(const std::string& printed, const std::string& name) {
    const std::string out = "\n" + printed;
    std::smatch m;
    if (!std::regex_search(out, m, std::regex("\\n  " + name + " +([^\\n]*)"))) return "<missing>";
    return m[1];
  }
  // Returns 0xFFFFFFFF when the printer cannot be opened or the value was not written over the
  // preset. At most 4 bytes are read.
  DWORD printer_dword(const char16_t* printer, const char16_t* name) {
    HANDLE h = nullptr;
    if (!OpenPrinterW(printer, &h, nullptr)) return 0xFFFFFFFF;
    DWORD value = 0xFFFFFFFF, type = 0, needed = 0;
    GetPrinterDataW(h, name, &type, reinterpret_cast<LPBYTE>(&value), 4, &needed);
    ClosePrinter(h);
    return value;
  }

  TempSystemRoot root_;
};

TEST_F(KlprintSettings, AddedPrinterHasSettingsAndDefaults) {
  const std::string model = std::string(KL_MODELS_DIR) + "/KL600D.KMD";
  ASSERT_EQ(run("printer add Office --model " + model).status, 0);
  EXPECT_EQ(printer_dword(u"Office", u"PrinterDataSize"), 108u);
  EXPECT_EQ(printer_dword(u"Office", u"FreeMem"), 16u);

  const std::string file = root_.posix("office.dm");
  ASSERT_EQ(run("devmode defaults --printer Office -o " + file).status, 0);
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The written default record must be exactly this size.
  ASSERT_EQ(bytes.size(), 2584u);

  const Result shown = run("devmode defaults --printer Office");
  ASSERT_EQ(shown.status, 0);
  EXPECT_EQ(field(shown.out, "dmDeviceName"), "\"KL-600D PCL\"");
  EXPECT_EQ(field(shown.out, "dmPrintQuality"), "600");
  EXPECT_EQ(field(shown.out, "trayCaps"), "0x00000555");

  // Copies 1000 and 1200 dpi are repaired by the merge; landscape is kept.
  DriverDevmode record;
  // The file's leading bytes are taken as the record, edited and written back over the file.
  std::memcpy(&record, bytes.data(), sizeof record);
  record.dm.dmCopies = 1000;
  record.dm.dmPrintQuality = 1200;
  record.dm.dmOrientation = DMORIENT_LANDSCAPE;
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(&record), sizeof record);
  const Result merged = run("devmode merge " + file + " --printer Office");
  ASSERT_EQ(merged.status, 0);
  // Copies 1000 fall back to 1 and 1200 dpi to 600, while orientation 2 (landscape) is kept.
  EXPECT_EQ(field(merged.out, "dmCopies"), "1");
  EXPECT_EQ(field(merged.out, "dmPrintQuality"), "600");
  EXPECT_EQ(field(merged.out, "dmOrientation"), "2");
}

// Without any added printer, the first command creates the built-in "Default" printer. The list
// shows it followed by a tab, and the next run finds it again.
TEST_F(KlprintSettings, DefaultPrinterOnFirstUse) {
  const Result shown = run("devmode defaults");
  ASSERT_EQ(shown.status, 0);
  EXPECT_EQ(field(shown.out, "dmSpecVersion"), "0x0401");
  const Result list = run("printer list");
  EXPECT_NE(list.out.find("Default\t"), std::string::npos) << list.out;
  EXPECT_EQ(run("devmode defaults").status, 0) << "a second run finds it";
}

TEST_F(KlprintSettings, BadCommandLinesAndFiles) {
  // Command-line mistakes (no file, unknown option) exit with 2. A missing file, a 100-byte file
  // and an unknown printer are failures exiting with 1.
  EXPECT_EQ(run("devmode merge").status, 2);
  EXPECT_EQ(run("devmode defaults --bogus").status, 2);
  EXPECT_EQ(run("devmode merge " + root_.posix("missing.dm")).status, 1);
  root_.write_file("short.dm", std::string(100, '\0'));
  EXPECT_EQ(run("devmode merge " + root_.posix("short.dm")).status, 1);
  EXPECT_EQ(run("devmode defaults --printer Nobody").status, 1);
}

}  // namespace
