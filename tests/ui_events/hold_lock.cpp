// A second process for the job-history lock test: takes the named mutex
// given on its command line, writes the marker file (a POSIX path) once
// it holds it, keeps it for the milliseconds given, and ends, which lets
// go of it as a process that ends lets go of a mutex.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kernel/mutex.h"
#include "kernel/processes.h"
#include "kernel/strings.h"
#include "kernel/sync.h"
#include "kernel/wait.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: hold_lock MUTEX-NAME MARKER-FILE MILLISECONDS\n");
    return 2;
  }
  const std::u16string name = kl_utf8_to_utf16(argv[1]);
  HANDLE m = CreateMutexW(nullptr, FALSE, name.c_str());
  if (!m || WaitForSingleObject(m, INFINITE) != WAIT_OBJECT_0) return 1;
  if (std::FILE* f = std::fopen(argv[2], "w")) std::fclose(f);
  Sleep(static_cast<DWORD>(std::atoi(argv[3])));
  return 0;
}
