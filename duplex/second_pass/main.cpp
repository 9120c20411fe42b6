// KLDUPLEX: prints a manual two-sided job from the spool file the graphics
// module wrote for it: for each group of sheets the even pages, a dialog
// asking to put the printed stack back in the tray, then the odd pages.
//
// Run:  KLDUPLEX <language number> <spool file path>   (the whole command
// line, as the interface module starts it). Exit codes: 0 printed (or
// cancelled at a dialog); 1 the file was refused or the job failed, with
// the reason on stderr; 2 a bad command line. A file that is refused or
// damaged is kept for inspection; a file that was taken is deleted at the
// end, printed or not, as the interface module handed it over.
#include <cstdio>
#include <string>

#include "command_line.h"
#include "dialog_library.h"
#include "kernel/files.h"
#include "kernel/processes.h"
#include "kernel/strings.h"
#include "messages.h"
#include "pass_plan.h"
#include "raw_jobs.h"
#include "spool_reader.h"
#include "temp_file_check.h"
#include "user/winuser.h"

namespace {

using namespace second_pass;

constexpr char16_t kNoDialogPort[] = u"NulPort";

std::string narrow(const std::u16string& s) { return kl_utf16_to_utf8(s); }

int fail(const std::string& message) {
  std::fprintf(stderr, "KLDUPLEX: %s\n", message.c_str());
  return 1;
}

// The one message a person is shown: the disk (or the file) failed the
// first pass. Also on stderr, for logs.
int disk_full(DWORD language) {
  const std::u16string text = disk_space_message(language);
  MessageBoxW(nullptr, text.c_str(), nullptr, MB_ICONERROR);
  return fail(narrow(text));
}

// The file is the one the interface module named, and was written whole.
bool file_is_complete(const SpoolFile& file, const std::u16string& path) {
  std::u16string named;
  if (!read_file_name(file, &named) || named != path) return false;
  return file.find(kChunkFileName)->writeFailed != 1;
}

int print_file(const CommandLine& cmd) {
  if (!is_own_spool_file(cmd.path))
    return fail("refusing " + narrow(cmd.path) + ": not a spool file in the user's temp folder");
  SpoolFile file;
  const SpoolError e = file.open(cmd.path);
  if (e == SpoolError::Unreadable) return disk_full(cmd.language);
  if (e != SpoolError::None) return fail(narrow(cmd.path) + " is damaged (" + spool_error_text(e) + "); kept");
  if (!file_is_complete(file, cmd.path)) return disk_full(cmd.language);
  PrinterInfo info;
  if (!read_printer_info(file, &info)) return fail(narrow(cmd.path) + " has no printer information; kept");
  DialogLibrary dialogs;
  if (!dialogs.load(info.library))
    return fail("the dialog library " + narrow(info.library) + " cannot be loaded; " + narrow(cmd.path) + " kept");

  int rc = 0;
  if (info.lead == 1) {
    RunTarget target{info.printer, info.document, info.port,
                     kl_wcsicmp(info.port.c_str(), kNoDialogPort) == 0 ? nullptr : &dialogs};
    std::string error;
    const RunResult r = run_jobs(file, plan_jobs(file), target, &error);
    if (r == RunResult::Failed) rc = fail(error);
    if (r == RunResult::Cancelled) std::fprintf(stderr, "KLDUPLEX: cancelled; the rest of the job is not printed\n");
  }
  DeleteFileW(cmd.path.c_str());
  return rc;
}

}  // namespace

int main() {
  CommandLine cmd;
  if (!parse_command_line(GetCommandLineW(), &cmd)) {
    std::fprintf(stderr, "usage: KLDUPLEX LANGUAGE SPOOLFILE (the whole command line)\n");
    return 2;
  }
  return print_file(cmd);
}
