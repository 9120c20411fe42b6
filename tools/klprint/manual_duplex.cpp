// Manual two-sided jobs in klprint (manual_duplex.h).
#include "manual_duplex.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "kernel/paths.h"
#include "kernel/processes.h"
#include "kernel/strings.h"
#include "user/modal_answer.h"

namespace {
// Longer than any person takes to turn a stack over.
constexpr DWORD kSecondPassWaitMs = 24u * 3600u * 1000u;
constexpr WORD kDuplexUnit = 0x200;
}  // namespace

bool asks_manual_duplex(const DriverDevmode& s) {
  return s.dm.dmDuplex >= DMDUP_VERTICAL && !(s.priv.MDuplex & kDuplexUnit);
}

bool prepare_manual_duplex(bool yes, const std::string& output, std::string* error) {
  if (yes) {
    kl_dialog_take_defaults(TRUE);
    setenv("KL_DIALOG_DEFAULTS", "1", 1);  // the second pass's dialogs too
  } else if (isatty(STDIN_FILENO)) {
    setenv("KL_DIALOG_TERMINAL", "1", 0);
  }
  std::string posix;
  if (!kl_resolve_path(kl_utf8_to_utf16(output).c_str(), posix)) {
    *error = "cannot find the output " + output;
    return false;
  }
  const int fd = ::open(posix.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    *error = "cannot empty the output " + posix + ": " + std::strerror(errno);
    return false;
  }
  ::close(fd);
  setenv("KL_PORT_APPEND", "1", 1);
  return true;
}

bool finish_manual_duplex(std::string* error) {
  // The second pass has its own copy of the environment; klprint's is put
  // back, as klprint may run inside another program.
  unsetenv("KL_PORT_APPEND");
  unsetenv("KL_DIALOG_DEFAULTS");
  kl_dialog_take_defaults(FALSE);
  DWORD code = 0;
  if (!kl_wait_started_processes(kSecondPassWaitMs, &code)) {
    *error = "the second pass did not finish";
    return false;
  }
  if (code != 0) {
    *error = "the second pass failed (exit code " + std::to_string(code) + "); its reason is above";
    return false;
  }
  return true;
}

const char* manual_duplex_start_note() {
  return "manual two-sided printing keeps the pages of the second side in a spool file in the user's temp "
         "folder, which could not be made; nothing was printed";
}
