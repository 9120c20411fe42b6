// Runs a program as a user runs it, through the shell, for tests of the
// command-line tools: what it wrote on standard output and how it ended.
// Redirect standard error in the command itself where the test reads it.
#pragma once

#include <string>

struct CommandOutput {
  int status = -1;  // the exit code; -1 when it could not run or was killed
  std::string out;
};

CommandOutput run_command(const std::string& command);
