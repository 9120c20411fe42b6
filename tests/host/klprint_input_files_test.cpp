// Every klprint command that reads a file the user names, given something
// that is not a readable regular file: a directory, a missing file, a FIFO
// (which must not block waiting for a writer) and a device that never ends.
// Each ends with status 1 and one line on stderr naming the file and why,
// never an abort, a hang or an endless read.
#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_command.h"
#include "temp_system_root.h"

namespace {

// Runs klprint with `args` (FILE replaced by `file`); stdout is dropped,
// stderr is what the run gives back.
CommandOutput run_stderr(std::vector<std::string> args, const std::string& file) {
  std::string cmd = "'" KLPRINT_PATH "'";
  for (std::string& a : args) {
    if (a == "FILE") a = file;
    cmd += " '" + a + "'";
  }
  return run_command(cmd + " 2>&1 >/dev/null </dev/null");
}

TEST(KlprintInputFiles, WhatIsNotARegularFileIsRefusedWithOneLine) {
  TempSystemRoot root;
  const std::string dir = root.path() + "/a folder";
  ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
  const std::string fifo = root.path() + "/a fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  struct Input {
    std::string path;
    const char* why;
  };
  const Input inputs[] = {
      {dir, "is a directory"},
      {root.path() + "/missing.bin", "No such file or directory"},
      {fifo, "is a FIFO, not a regular file"},
      {"/dev/zero", "is a device, not a regular file"},
  };
  const std::vector<std::string> commands[] = {
      {"show", "FILE"},
      {"show", "--pages", root.path() + "/pages", "FILE"},
      {"model", "FILE"},
      {"devmode", "show", "FILE"},
      {"devmode", "merge", "FILE"},
      {"devmode", "derive", "FILE"},
      {"printer", "add", "P", "--model", "FILE"},
      {"print", "-o", root.path() + "/out.prn", "FILE"},
  };
  for (const auto& command : commands) {
    for (const Input& in : inputs) {
      const CommandOutput run = run_stderr(command, in.path);
      const std::string label = command[0] + " " + command[1] + " on " + in.path;
      EXPECT_EQ(run.status, 1) << label << "\n" << run.out;
      EXPECT_NE(run.out.find(in.path + ": " + in.why), std::string::npos) << label << "\n" << run.out;
      EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << label << ": not one line\n" << run.out;
    }
  }
}

}  // namespace
