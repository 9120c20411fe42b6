// klprint devmode, run as a user would: a default record written and shown,
// and damaged or foreign files refused with a message and an exit code.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "run_command.h"

namespace {

namespace fs = std::filesystem;

// Holds the exit status, the standard output and the standard error text of one klprint run.
struct CommandResult {
  int status;
  std::string out;
  std::string err;
};

// Each test gets its own fresh directory from mkdtemp, and the directory is removed with
// everything in it afterwards.
class KlprintDevmode : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kl_devmode_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const char* name) const { return (dir_ / name).string(); }

  // The arguments are joined into one shell command line as they stand. Standard error goes to a
  // file in the test directory, which each run overwrites and which is read back afterwards; the
  // text stays empty if no file was made.
  CommandResult run(const std::string& args) const {
    const std::string errFile = path("stderr.txt");
    const std::string command = std::string(KLPRINT_PATH) + " " + args + " 2>" + errFile;
    const CommandOutput ran = run_command(command);
    CommandResult r{ran.status, ran.out, {}};
    std::ifstream err(errFile);
    r.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    return r;
  }

  std::vector<char> read(const std::string& file) const {
    std::ifstream in(file, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void write(const std::string& file, const std::vector<char>& bytes) const {
    // The temporary stream is flushed and closed at the end of this statement, before the tool
    // reads the file.
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  fs::path dir_;
};

TEST_F(KlprintDevmode, DefaultRecordIsShownByName) {
  const std::string file = path("default.bin");
  ASSERT_EQ(run("devmode default -o " + file + " --country 49").status, 0);
  // The 2584 bytes are the 220-byte public part plus 2364 private bytes.
  EXPECT_EQ(fs::file_size(file), 2584u);
  const CommandResult r = run("devmode show " + file);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("the driver's own settings record"), std::string::npos);
  // The show output pads each field name to a fixed column, so these searches depend on the exact
  // spacing.
  EXPECT_NE(r.out.find("dmFormName             \"A4\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("dmFields               0x0001c71f"), std::string::npos);
  EXPECT_NE(r.out.find("customPaperUnit        0"), std::string::npos);
  EXPECT_NE(r.out.find("languageName           \"ENGLISH\""), std::string::npos);
  EXPECT_NE(r.out.find("trailer                \"EOSC\""), std::string::npos);
  EXPECT_NE(r.out.find("face \"Arial\""), std::string::npos);

  ASSERT_EQ(run("devmode default -o " + file + " --country 1").status, 0);
  EXPECT_NE(run("devmode show " + file).out.find("dmFormName             \"Letter\""),
            std::string::npos);

  // Numbers are taken in hexadecimal as well: 0x31 is Germany's 49.
  ASSERT_EQ(run("devmode default -o " + file + " --country 0x31").status, 0);
  EXPECT_NE(run("devmode show " + file).out.find("dmFormName             \"A4\""), std::string::npos);
}

// Size and read problems exit with 1, and records of another driver version or size exit with 3.
// Each case must also print its message on standard error.
TEST_F(KlprintDevmode, BadFilesAreRefused) {
  const std::string good = path("good.bin");
  ASSERT_EQ(run("devmode default -o " + good + " --country 49").status, 0);
  const std::vector<char> bytes = read(good);

  struct Case {
    const char* name;
    std::vector<char> bytes;
    int status;
    const char* message;
  };
  std::vector<char> foreign = bytes;
  // Byte 66 is the low byte of dmDriverVersion 0x0319, so only the version changes while the size
  // stays right.
  foreign[66] = 0x18;  // dmDriverVersion 0x0318
  std::vector<char> longer = bytes;
  // A file one byte longer than the good one is reported as a wrong size, not as truncated.
  longer.push_back(0);
  // These are 188 zero bytes with dmSpecVersion 0x0320 at bytes 64 and 65 and dmSize 188 at byte
  // 68, which makes a record with only the public part.
  std::vector<char> public188(188, 0);
  public188[64] = 0x20;
  public188[65] = 0x03;
  public188[68] = static_cast<char>(188);
  // This file has the full length, yet all 0xFF still counts as truncated, so the check goes by
  // sizes read from the record and not by the file size alone.
  std::vector<char> garbage(2584, '\xFF');
  const Case cases[] = {
      {"truncated.bin", std::vector<char>(bytes.begin(), bytes.begin() + 1000), 1, "truncated"},
      {"tiny.bin", std::vector<char>(bytes.begin(), bytes.begin() + 10), 1, "truncated"},
      {"empty.bin", {}, 1, "truncated"},
      {"longer.bin", longer, 1, "wrong size"},
      {"garbage.bin", garbage, 1, "truncated"},
      {"foreign.bin", foreign, 3, "not the driver's own record"},
      {"public188.bin", public188, 3, "not the driver's own record"},
  };
  for (const Case& c : cases) {
    const std::string file = path(c.name);
    write(file, c.bytes);
    const CommandResult r = run("devmode show " + file);
    EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
  }
  // A foreign record still shows its public fields, and only those it has.
  const CommandResult r188 = run("devmode show " + path("public188.bin"));
  EXPECT_NE(r188.out.find("foreign settings record"), std::string::npos);
  EXPECT_NE(r188.out.find("dmDisplayFrequency"), std::string::npos);
  // dmICMMethod lies beyond byte 188, so a field outside the record's own size is not printed.
  EXPECT_EQ(r188.out.find("dmICMMethod"), std::string::npos) << "beyond 188 bytes";
  EXPECT_EQ(r188.out.find("PrivateSettings"), std::string::npos);
}

// Usage errors exit with 2, including a country that is not a number, is negative, or is as large
// as 100000. A file that cannot be read or written exits with 1.
TEST_F(KlprintDevmode, CommandLine) {
  EXPECT_EQ(run("devmode").status, 2);
  EXPECT_EQ(run("devmode show").status, 2);
  EXPECT_EQ(run("devmode default").status, 2);
  EXPECT_EQ(run("devmode default -o x --country abc").status, 2);
  EXPECT_EQ(run("devmode default -o x --country -1").status, 2);
  EXPECT_EQ(run("devmode default -o x --country 0x186A0").status, 2);  // 100000
  const CommandResult missing = run("devmode show " + path("missing.bin"));
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("cannot read"), std::string::npos);
  EXPECT_EQ(run("devmode default -o " + path("no/such/dir/x.bin") + " --country 1").status, 1);
}

}  // namespace
