// CreateProcessW and the command line (kernel/processes.h).
#include "kernel/processes.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "kernel/errors.h"
#include "kernel/handles.h"
#include "kernel/paths.h"
#include "kernel/posix_error.h"
#include "kernel/process_object.h"
#include "kernel/strings.h"

// environ is read directly so each child gets a copy of the caller's environment, minus any
// carried command line.
extern char** environ;

namespace {

// Carries the whole command line to the child.
constexpr char kLineVariable[] = "KL_COMMAND_LINE";

// stat follows symbolic links, and only a regular file counts, so a folder with the program's name
// is passed over.
bool is_file(const std::string& posix) {
  struct stat st{};
  return ::stat(posix.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The comparison ignores case, and the name must be longer than the extension alone: "a.EXE"
// qualifies, ".exe" does not.
bool ends_with_exe(const std::u16string& path) {
  return path.size() > 4 && kl_wcsicmp(path.c_str() + path.size() - 4, u".exe") == 0;
}

// The POSIX file of the program, or "" with the last error.
std::string program_file(const std::u16string& windows) {
  std::string posix;
  if (kl_resolve_file_path(windows.c_str(), posix) && is_file(posix)) return posix;
  // For "C:\bin\tool.EXE" the name tool.EXE is tried first, then tool.
  if (ends_with_exe(windows)) {
    const std::u16string bare = windows.substr(0, windows.size() - 4);
    if (kl_resolve_file_path(bare.c_str(), posix) && is_file(posix)) return posix;
  }
  // Whatever error the lookups set is replaced, so a missing folder also reports
  // ERROR_FILE_NOT_FOUND.
  SetLastError(ERROR_FILE_NOT_FOUND);
  return {};
}

std::u16string quoted(const std::u16string& s) { return u"\"" + s + u"\""; }

// The line this process was given, when its argv agrees with it.
std::u16string inherited_line() {
  // The variable is removed at once, so the program's own getenv does not see it and children
  // started without CreateProcessW do not inherit it.
  const char* carried = std::getenv(kLineVariable);
  std::string line = carried ? carried : "";
  ::unsetenv(kLineVariable);
  // The file holds the arguments, each ended by a NUL. The loop stops after the final NUL, so
  // "a\0b c\0" yields "a" and "b c" with no empty trailing argument, while an empty argument in
  // the middle is kept.
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::u16string> argv;
  for (std::size_t at = 0; at < raw.size();) {
    std::size_t end = raw.find('\0', at);
    if (end == std::string::npos) end = raw.size();
    argv.push_back(kl_utf8_to_utf16(std::string_view(raw).substr(at, end - at)));
    at = end + 1;
  }
  const std::u16string wide = kl_utf8_to_utf16(line);
  // The carried line is used only when splitting it gives exactly this argv, which keeps its
  // original quoting; a missing variable or a mismatch falls through to the join.
  if (!line.empty() && kl_split_command_line(wide) == argv) return wide;
  // Started some other way: the arguments joined back, quoted where needed.
  std::u16string joined;
  for (const std::u16string& a : argv) {
    if (!joined.empty()) joined += u' ';
    // An argument holding a blank or tab, or an empty one, is wrapped in quotes as it stands.
    joined += a.find_first_of(u" \t") == std::u16string::npos && !a.empty() ? a : quoted(a);
  }
  return joined;
}

std::u16string& command_line() {
  // Allocated once and never freed, so the buffer GetCommandLineW hands out stays valid through
  // static destruction at exit.
  static auto* line = new std::u16string(inherited_line());
  return *line;
}

// Every process started here that has not been waited for by
// kl_wait_started_processes.
std::mutex g_started_lock;
std::vector<std::shared_ptr<KlProcess>>& started() {
  // Never freed, for the same reason; every access in this file holds g_started_lock.
  static auto* v = new std::vector<std::shared_ptr<KlProcess>>();
  return *v;
}

// Read at load, before the program can start children of its own.
__attribute__((constructor)) void take_command_line() { command_line(); }

}  // namespace

// With WNOHANG this reaps an already ended child without blocking; one still running is left
// alone.
KlProcess::~KlProcess() {
  // A child nobody waited for is still reaped when it has ended.
  if (!ended) ::waitpid(pid, nullptr, WNOHANG);
}

bool KlProcess::poll(bool block) {
  std::lock_guard guard(lock);
  // The status is cached, so a child reaped through one handle still reports through every other,
  // and waitpid is not called again for that pid.
  if (ended) return true;
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(pid, &status, block ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  // A result of 0 (still running under WNOHANG) or an error other than EINTR leaves ended false.
  if (r != pid) return false;
  ended = true;
  // A death by signal puts the high bits over the signal number: signal 9 gives 0xC0000009.
  exit_code = WIFEXITED(status) ? static_cast<DWORD>(WEXITSTATUS(status))
                                : 0xC0000000u | static_cast<DWORD>(WTERMSIG(status));
  return true;
}

std::vector<std::u16string> kl_split_command_line(std::u16string_view line) {
  std::vector<std::u16string> args;
  std::size_t i = 0;
  const auto blank = [&](std::size_t at) { return line[at] == u' ' || line[at] == u'\t'; };
  // An empty line gives no arguments at all, not even a program name.
  if (line.empty()) return args;
  // The program name: up to the first blank, or quoted, with no escapes.
  if (line[0] == u'"') {
    const std::size_t close = line.find(u'"', 1);
    const std::size_t end = close == std::u16string_view::npos ? line.size() : close;
    args.emplace_back(line.substr(1, end - 1));
    i = end == line.size() ? end : end + 1;
  } else {
    while (i < line.size() && !blank(i)) ++i;
    args.emplace_back(line.substr(0, i));
  }
  while (i < line.size()) {
    while (i < line.size() && blank(i)) ++i;
    if (i >= line.size()) break;
    std::u16string arg;
    bool in_quotes = false;
    // The argument ends at a blank outside quotes; quotes only switch grouping and are not copied.
    for (; i < line.size() && (in_quotes || !blank(i)); ++i) {
      std::size_t slashes = 0;
      while (i < line.size() && line[i] == u'\\') ++slashes, ++i;
      // Backslashes before a quote are halved. An even run leaves the quote to toggle grouping,
      // and an odd run makes it literal: a\\\"b gives a\"b, and a\\"b c" gives a\b c.
      if (i < line.size() && line[i] == u'"') {
        arg.append(slashes / 2, u'\\');
        if (slashes % 2) {
          arg += u'"';
        } else if (in_quotes && i + 1 < line.size() && line[i + 1] == u'"') {
          arg += u'"';  // "" inside quotes is a quote
          ++i;
        } else {
          in_quotes = !in_quotes;
        }
      } else {
        // Backslashes not followed by a quote are copied unchanged.
        arg.append(slashes, u'\\');
        // The run of backslashes reached the end of the line.
        if (i >= line.size()) break;
        if (!in_quotes && blank(i)) break;
        arg += line[i];
      }
    }
    // Pushed even when empty, so "" on the line yields an empty argument.
    args.push_back(std::move(arg));
  }
  return args;
}

extern "C" {

BOOL CreateProcessW(LPCWSTR application, LPWSTR commandLine, SECURITY_ATTRIBUTES*, SECURITY_ATTRIBUTES*, BOOL,
                    DWORD, LPVOID environment, LPCWSTR currentDirectory, STARTUPINFOW*, PROCESS_INFORMATION* info) {
  // Either a non-empty program or a non-empty command line is required.
  if (!info || ((!application || !*application) && (!commandLine || !*commandLine))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (environment) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  std::u16string line = commandLine ? commandLine : u"";
  std::vector<std::u16string> args = kl_split_command_line(line);
  // args cannot be empty here: without an application the check above requires a non-empty line,
  // and such a line always yields a program name.
  std::u16string program = application && *application ? std::u16string(application) : args.front();
  // With no command line, the child's line is the quoted program alone, so its argv and
  // GetCommandLineW agree.
  if (line.empty()) {
    line = quoted(program);
    args = {program};
  }
  const std::string file = program_file(program);
  if (file.empty()) return FALSE;
  std::string cwd;
  // A failed lookup leaves the last error that kl_resolve_path set.
  if (currentDirectory && !kl_resolve_path(currentDirectory, cwd)) return FALSE;

  std::vector<std::string> argv_text;
  for (const std::u16string& a : args) argv_text.push_back(kl_utf16_to_utf8(a));
  if (argv_text.empty()) argv_text.push_back(file);  // a blank line still names the program
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> env_text;
  // Any KL_COMMAND_LINE entry of this environment is dropped before the child's own is added; the
  // '=' check keeps variables whose names merely start with it.
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, kLineVariable, sizeof kLineVariable - 1) != 0 || (*e)[sizeof kLineVariable - 1] != '=')
      env_text.emplace_back(*e);
  env_text.push_back(std::string(kLineVariable) + "=" + kl_utf16_to_utf8(line));
  std::vector<char*> envp;
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // addchdir_np is a glibc extension; the directory changes in the child only, never in this
  // process.
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  pid_t pid = 0;
  // posix_spawn returns its error number instead of setting errno, so rc itself is mapped.
  const int rc = posix_spawn(&pid, file.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    SetLastError(kl_error_from_errno(rc));
    return FALSE;
  }
  // One KlProcess is shared by the started list and both handles, so all of them see the same exit
  // status.
  auto process = std::shared_ptr<KlProcess>(new KlProcess(pid));
  {
    std::lock_guard guard(g_started_lock);
    // It is registered before any handle exists, so kl_wait_started_processes still waits for the
    // child when handle creation fails below.
    started().push_back(process);
  }
  HANDLE h = kl_handle_add(KlHandleKind::Process, process);
  HANDLE t = h ? kl_handle_add(KlHandleKind::Thread, process) : nullptr;
  if (!t) {
    if (h) CloseHandle(h);
    return FALSE;  // the child runs on, as it would after a failed handle duplication
  }
  info->hProcess = h;
  info->hThread = t;
  info->dwProcessId = static_cast<DWORD>(pid);
  // There is no separate thread object; the thread id repeats the process id.
  info->dwThreadId = static_cast<DWORD>(pid);
  return TRUE;
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
  auto p = kl_handle_get_as<KlProcess>(process, KlHandleKind::Process);
  if (!p) return FALSE;
  if (!exitCode) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *exitCode = p->poll(false) ? p->exit_code : STILL_ACTIVE;
  return TRUE;
}

DWORD WaitForInputIdle(HANDLE process, DWORD) {
  // Any valid process handle answers 0 at once; the timeout is ignored.
  return kl_handle_get(process, KlHandleKind::Process) ? 0 : 0xFFFFFFFF;
}

LPWSTR GetCommandLineW() { return command_line().data(); }

BOOL kl_wait_started_processes(DWORD milliseconds, LPDWORD exitCode) {
  std::vector<std::shared_ptr<KlProcess>> waiting;
  {
    std::lock_guard guard(g_started_lock);
    // The list is taken out under the lock and polled without it, so other threads can start
    // processes meanwhile; those join the next call.
    waiting.swap(started());
  }
  if (exitCode) *exitCode = 0;
  // One deadline covers the whole list, not each process.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  BOOL all = TRUE;
  for (const auto& p : waiting) {
    bool done = false;
    while (!(done = p->poll(false))) {
      // 0xFFFFFFFF waits without limit; otherwise polling repeats every 5 ms until the deadline.
      if (milliseconds != 0xFFFFFFFF && std::chrono::steady_clock::now() >= deadline) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!done) {
      all = FALSE;
      std::lock_guard guard(g_started_lock);
      started().push_back(p);  // still running: waited for next time
      continue;
    }
    // Exit codes are taken in start order, and the first non-zero one wins.
    if (exitCode && *exitCode == 0) *exitCode = p->exit_code;
  }
  return all;
}

}  // extern "C"
