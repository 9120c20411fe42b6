// The operating system version the stand-in reports: Windows 10 (NT 10.0).
#pragma once

#include "kernel/windef.h"

constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFOW) == 276);

extern "C" {
// Fails with ERROR_INSUFFICIENT_BUFFER unless dwOSVersionInfoSize is the
// size of the record (276) or of the extended record (284).
BOOL GetVersionExW(OSVERSIONINFOW* info);
}
