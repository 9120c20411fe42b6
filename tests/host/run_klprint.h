// Runs the built klprint with arguments, in the current system root, and
// gives its exit code and everything it wrote.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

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
  KlprintRun run;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return run;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) run.output.append(buf, n);
  const int status = pclose(p);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}
