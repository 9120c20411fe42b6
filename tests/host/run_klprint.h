// Runs the built klprint with arguments, in the current system root, and
// gives its exit code and everything it wrote.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "run_command.h"

struct KlprintRun {
  int exit_code = -1;
  std::string output;  // stdout and stderr together
};

inline KlprintRun run_klprint(const std::vector<std::string>& args) {
  std::string cmd = "'" KLPRINT_PATH "'";
  for (const std::string& a : args) {
    cmd += " '";
    for (char c : a) cmd += c == '\'' ? std::string("'\\''") : std::string(1, c);
    cmd += "'";
  }
  cmd += " 2>&1 </dev/null";
  CommandOutput ran = run_command(cmd);
  return KlprintRun{ran.status, std::move(ran.out)};
}
