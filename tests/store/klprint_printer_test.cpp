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

// A file that is no model is refused by printer add (no printer, no driver
// files) and by klprint model, with one line naming the file and, where
// there is one, the first bad statement by line and text. A model with a
// bad statement among good ones is added, with a warning naming it.
TEST_F(KlprintPrinterTest, RefusesFilesThatAreNotModels) {
  struct Case {
    const char* file;
    std::string contents;
    const char* message;
  };
  std::string random(4096, '\0');
  for (std::size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 2654435761u) >> 13);
  for (char& c : random) c = c == '*' ? '+' : c;  // no statement can begin
  const Case cases[] = {
      {"empty.KMD", "", "is not a model description: no statements"},
      {"random.KMD", random, "is not a model description: no statements"},
      {"words.KMD", "*NickName: \"Words\"\n*Comment: just text\n",
       "is not a model description: no page sizes (*PageSize statements)"},
      {"bad.KMD", "*NickName \"Bad\"\n*PageSize\n",
       "is not a model description: no valid statements; the first bad one is at line 1: *NickName \"Bad\""},
  };
  for (const Case& c : cases) {
    root_.write_file(c.file, c.contents);
    const std::string path = root_.posix(c.file);
    CommandOutput add =
        run_command(std::string(KLPRINT_PATH) + " printer add P --model '" + path + "' 2>&1 >/dev/null");
    EXPECT_EQ(add.status, 1) << c.file << "\n" << add.out;
    EXPECT_NE(add.out.find(path + " " + c.message), std::string::npos) << c.file << "\n" << add.out;
    EXPECT_EQ(add.out.find('\n'), add.out.size() - 1) << c.file << ": not one line\n" << add.out;
    std::string out;
    EXPECT_EQ(klprint("printer list", &out), 0);
    EXPECT_EQ(out, "") << c.file;
    EXPECT_EQ(slurp(root_.posix(std::string("Windows/System32/spool/drivers/x64/3/") + c.file)), "<missing>");
    CommandOutput model = run_command(std::string(KLPRINT_PATH) + " model '" + path + "' 2>&1 >/dev/null");
    EXPECT_EQ(model.status, 1) << c.file << "\n" << model.out;
    EXPECT_NE(model.out.find(c.message), std::string::npos) << c.file << "\n" << model.out;
  }

  root_.write_file("odd.KMD", "*NickName: \"Odd\"\n*PageSize A4: \"a\"\n*PageSize Letter \"b\"\n");
  const std::string odd = root_.posix("odd.KMD");
  CommandOutput add =
      run_command(std::string(KLPRINT_PATH) + " printer add Odd --model '" + odd + "' 2>&1 >/dev/null");
  EXPECT_EQ(add.status, 0) << add.out;
  EXPECT_NE(add.out.find("warning: " + odd + ": 1 malformed statement ignored, the first at line 3: "
                         "*PageSize Letter \"b\""),
            std::string::npos)
      << add.out;
}

}  // namespace
