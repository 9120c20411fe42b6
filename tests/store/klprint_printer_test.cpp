// klprint printer add, list, show and remove on a fresh system root.
#include <cstdio>
#include <string>
#include <utility>

#include "registry/winreg.h"
#include "run_command.h"
#include "spooler/winspool.h"
#include "store_fixture.h"

namespace {

// Runs klprint with `args`; returns its exit code and collects stdout.
int klprint(const std::string& args, std::string* out) {
  std::string cmd = std::string(KLPRINT_PATH) + " " + args + " 2>/dev/null";
  CommandOutput ran = run_command(cmd);
  *out = std::move(ran.out);
  return ran.status;
}

using KlprintPrinterTest = StoreTest;

TEST_F(KlprintPrinterTest, AddShowListRemove) {
  std::string out;
  const std::string model = std::string(KL_MODELS_SOURCE) + "/KLHB20.KMD";
  ASSERT_EQ(klprint("printer add 'Lab 2' --model " + model, &out), 0) << out;
  EXPECT_NE(slurp(root_.posix("Windows/System32/spool/drivers/x64/3/KLHB20.KMD")), "<missing>");
  EXPECT_NE(slurp(root_.posix("Windows/System32/spool/drivers/x64/3/KLHB20.DAT")), "<missing>");
  EXPECT_NE(klprint("printer add 'lab 2' --model " + model, &out), 0);

  // Printer data written by the driver shows up by name.
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"Lab 2", &h, &all));
  DWORD v = 108;
  ASSERT_EQ(SetPrinterDataW(h, u"PrinterDataSize", REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_SUCCESS);
  ClosePrinter(h);

  ASSERT_EQ(klprint("printer show 'LAB 2'", &out), 0);
  EXPECT_NE(out.find("C:\\ports\\Lab 2.prn"), std::string::npos) << out;
  EXPECT_NE(out.find("x64\\3\\KLHB20.KMD"), std::string::npos) << out;
  EXPECT_NE(out.find("PrinterDataSize"), std::string::npos) << out;
  EXPECT_NE(out.find("REG_DWORD 108"), std::string::npos) << out;

  ASSERT_EQ(klprint("printer list", &out), 0);
  EXPECT_EQ(out.substr(0, 6), "Lab 2\t");
  ASSERT_EQ(klprint("printer remove 'Lab 2'", &out), 0);
  ASSERT_EQ(klprint("printer list", &out), 0);
  EXPECT_EQ(out, "");
  EXPECT_NE(klprint("printer show 'Lab 2'", &out), 0);
  EXPECT_EQ(klprint("printer frobnicate", &out), 2);

  // Asking for help never creates a printer named after the option.
  EXPECT_EQ(klprint("printer add --help", &out), 0);
  EXPECT_NE(klprint("printer add -x", &out), 0);
  ASSERT_EQ(klprint("printer list", &out), 0);
  EXPECT_EQ(out, "");
}

}  // namespace
