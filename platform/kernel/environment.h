// The process environment, and the names of the user and the machine.
// Variable names are matched without regard to case, as on Windows; values
// are stored in the POSIX environment as UTF-8, so child processes see them.
#pragma once

#include "kernel/windef.h"

constexpr DWORD MAX_COMPUTERNAME_LENGTH = 15;
constexpr DWORD UNLEN = 256;

extern "C" {
// Length without the terminator; the size needed (terminator included) when
// buf is short; 0 with ERROR_ENVVAR_NOT_FOUND when the variable is not set.
// An empty value answers 0 with ERROR_SUCCESS.
DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buf, DWORD size);
// value NULL removes the variable. A name that is empty or holds '=' fails
// with ERROR_INVALID_PARAMETER.
BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value);
// *size in: the buffer's size; out: the length without the terminator, or
// on ERROR_BUFFER_OVERFLOW the size needed with it.
BOOL GetComputerNameW(LPWSTR buf, LPDWORD size);
// *size in: the buffer's size; out: the length with the terminator, on
// success and on ERROR_INSUFFICIENT_BUFFER alike.
BOOL GetUserNameW(LPWSTR buf, LPDWORD size);
}
