// A shell command's standard output and exit code.
#include "run_command.h"

#include <sys/wait.h>

#include <cstdio>

CommandOutput run_command(const std::string& command) {
  CommandOutput r;
  std::FILE* pipe = popen(command.c_str(), "r");
  // When popen fails, the result keeps its empty output and status -1.
  if (pipe == nullptr) return r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
  const int status = pclose(pipe);
  // pclose returns the wait status; a command ended by a signal maps to -1, as a failed popen
  // does.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}
