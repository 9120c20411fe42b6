// Windows paths on POSIX. Drive C: is the system root, the folder named by
// the environment variable KL_SYSTEM_ROOT; drive Z: is the POSIX root, so
// Z:\a\b is /a/b. No other drive exists.
//
// A path is first made absolute the Windows way (forward and back slashes
// alike, "." and ".." applied to the text and never above the drive root,
// trailing dots and spaces dropped from the last name, relative paths taken
// from the current directory). Each name is then matched against the disk
// without regard to case; a name that does not exist keeps the case it was
// given, so that it can be created.
#pragma once

#include <string>

#include "kernel/windef.h"

extern "C" {
// "C:\Windows" and "C:\Windows\System32". Size rule: length without the
// terminator, or the size needed (terminator included) when buf is short.
UINT GetWindowsDirectoryW(LPWSTR buf, UINT size);
UINT GetSystemDirectoryW(LPWSTR buf, UINT size);
// "C:\Users\<user>\AppData\Local\Temp\", created on first use. TMP and TEMP
// are not consulted: on this system they name POSIX folders.
DWORD GetTempPathW(DWORD size, LPWSTR buf);
// path\<first three of prefix><hex>.tmp. unique 0: picks a number and
// creates the empty file; otherwise only forms the name. out holds MAX_PATH.
UINT GetTempFileNameW(LPCWSTR path, LPCWSTR prefix, UINT unique, LPWSTR out);
// The process-wide current directory. Until set it follows the POSIX
// working directory; setting it never changes the POSIX one.
DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buf);
BOOL SetCurrentDirectoryW(LPCWSTR path);
DWORD GetFullPathNameW(LPCWSTR path, DWORD size, LPWSTR buf, LPWSTR* filePart);
}

// The POSIX folder of drive C: (KL_SYSTEM_ROOT without a trailing slash),
// or "" when the variable is not set.
std::string kl_system_root();

// The absolute Windows form of path ("C:\a\b", "Z:\"), by text only. Fails
// with ERROR_INVALID_NAME for an empty path and ERROR_BAD_NETPATH for UNC.
bool kl_full_windows_path(LPCWSTR path, std::u16string& out);

// The POSIX path of a Windows path. Every folder above the last name must
// exist (ERROR_PATH_NOT_FOUND); the last name need not. Other failures:
// ERROR_INVALID_NAME (characters Windows forbids in a name, empty path),
// ERROR_INVALID_DRIVE (a drive other than C: and Z:, or C: with no system
// root), ERROR_BAD_NETPATH (UNC paths). Sets the last error only on failure.
bool kl_resolve_path(LPCWSTR windowsPath, std::string& posixOut);
// As kl_resolve_path, but missing folders are allowed (they keep their
// given case); for callers that create a chain of folders.
bool kl_map_path(LPCWSTR windowsPath, std::string& posixOut);
// As kl_resolve_path, for the file functions: Windows reports a path on an
// unknown drive to them as ERROR_PATH_NOT_FOUND.
bool kl_resolve_file_path(LPCWSTR windowsPath, std::string& posixOut);

// The Windows path of a POSIX path: under the system root it is on C:,
// anywhere else on Z:. A relative path is taken from the POSIX working
// directory.
std::u16string kl_windows_path_of(const std::string& posix);
