/*
 * Answers every accepted version query with Windows 10.0, build 19045, on the NT platform.
 */
#include "kernel/version.h"

#include <cstring>

#include "kernel/errors.h"

extern "C" BOOL GetVersionExW(OSVERSIONINFOW* info) {
  if (!info || (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW) &&
                info->dwOSVersionInfoSize != 284)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  DWORD size = info->dwOSVersionInfoSize;
  // Zeroes everything after the size field, so szCSDVersion and any extra bytes of the 284-byte
  // record read as empty.
  std::memset(reinterpret_cast<BYTE*>(info) + sizeof(DWORD), 0, size - sizeof(DWORD));
  info->dwMajorVersion = 10;
  info->dwMinorVersion = 0;
  info->dwBuildNumber = 19045;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  return TRUE;
}
