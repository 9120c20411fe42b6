// Processes: CreateProcessW (posix_spawn underneath), their handles,
// GetExitCodeProcess, WaitForInputIdle and the command line a program was
// started with.
//
// The command line is split the Windows way (blanks separate arguments,
// double quotes group, backslashes escape only before a quote) into the
// child's argv, and the whole line also travels to the child, whose
// GetCommandLineW returns it exactly when its argv still agrees with it
// (a grandchild started some other way does not inherit it). The program is
// a Windows path; a name ending in ".EXE" that has no file is looked up
// without the extension, as this build's programs have none. The child
// inherits the environment; it runs as the same user, the only identity
// there is here. Waiting on a process handle is WaitForSingleObject
// (kernel/wait.h); every handle of one process shares its exit status.
#pragma once

#include <string>
#include <vector>

#include "kernel/windef.h"

constexpr DWORD STILL_ACTIVE = 259;
constexpr DWORD STARTF_USESHOWWINDOW = 0x00000001;
constexpr DWORD CREATE_UNICODE_ENVIRONMENT = 0x00000400;

struct SECURITY_ATTRIBUTES;

struct STARTUPINFOW {
  DWORD cb;
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX, dwY, dwXSize, dwYSize, dwXCountChars, dwYCountChars, dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  BYTE* lpReserved2;
  HANDLE hStdInput, hStdOutput, hStdError;
};

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};

extern "C" {
// FALSE with the last error: ERROR_FILE_NOT_FOUND (no program),
// ERROR_INVALID_PARAMETER (neither program nor command line, or no
// PROCESS_INFORMATION), an error of posix_spawn otherwise. Environment
// blocks other than the caller's own (env non-NULL) are refused with
// ERROR_NOT_SUPPORTED.
BOOL CreateProcessW(LPCWSTR application, LPWSTR commandLine, SECURITY_ATTRIBUTES* processAttributes,
                    SECURITY_ATTRIBUTES* threadAttributes, BOOL inheritHandles, DWORD flags, LPVOID environment,
                    LPCWSTR currentDirectory, STARTUPINFOW* startup, PROCESS_INFORMATION* info);
// STILL_ACTIVE while the process runs; its exit status afterwards (a
// signal ends it with 0xC0000000 | signal number).
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
// The processes started here have no windows: 0 at once for a running or
// finished process, WAIT_FAILED for another handle.
DWORD WaitForInputIdle(HANDLE process, DWORD milliseconds);
LPWSTR GetCommandLineW();
}

// Not part of the Windows interface: waits up to `milliseconds` for every
// process this process started with CreateProcessW (a program that hands
// work to a child and must not end first, as klprint does with the second
// pass). TRUE when all have ended; *exitCode (optional) is the first
// non-zero exit code among them, else 0. Each is waited for once.
extern "C" BOOL kl_wait_started_processes(DWORD milliseconds, LPDWORD exitCode);

// The Windows splitting of a command line into arguments
// (CommandLineToArgvW's rules: the program name ends at a blank or its
// closing quote; later arguments take quotes and escaping backslashes).
std::vector<std::u16string> kl_split_command_line(std::u16string_view line);
