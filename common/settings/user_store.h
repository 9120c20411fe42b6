// The per-user store of the driver: the folder "\ZT\PrtDrv" under the
// user's application-data folder (the per-user copy of the option INI and
// the quick-print-setup monitor's "klqsmon.ini" live there), and the
// registry key HKEY_CURRENT_USER "Software\ZT\PrtDrv" with the folder's
// path and the versions of the package's tools.
//
//   "Path"     REG_BINARY: the folder's ANSI path with its terminator (the
//              Windows directory when the application-data folder is
//              unknown); rewritten whenever it differs
//   "RbTool"   REG_SZ: product version of KLRTOOL.EXE (32-bit system directory)
//   "KlQsMon"  REG_SZ: product version of KLQSMON.EXE (interface module's folder)
//   "QB4000"   REG_SZ: product version of KLMBOX.EXE (interface module's folder)
#pragma once

#include <string>

#include "kernel/windef.h"

inline constexpr WCHAR kUserStoreKey[] = u"Software\\ZT\\PrtDrv";
inline constexpr WCHAR kQuickPrintMonitorIni[] = u"klqsmon.ini";

// The user's application-data folder: the APPDATA variable when it holds a
// Windows path, else the roaming folder of the user's profile. FALSE when
// neither is known.
BOOL application_data_folder(std::u16string& out);

// The per-user folder, created (with its parents) on demand. FALSE when
// the application-data folder is unknown or the folder cannot be made.
BOOL user_store_folder(std::u16string& out);

// The user's copy of the printer's option INI (FileList
// "OptionInformation") in the per-user folder, copied from the driver
// directory when the user has none yet. FALSE when the folder or the
// printer's file list cannot be had; `out` then stays empty.
BOOL user_option_file(HANDLE printer, std::u16string& out);

// Writes "Path" when it differs from the stored value. TRUE when the value
// is (now) right.
BOOL update_user_store_path();

// Records the tools' product versions; a tool without a version resource
// leaves its value. `toolFolder` is the interface module's folder.
void record_tool_versions(LPCWSTR toolFolder);

// The version check: TRUE when the version registered under `valueName`
// is at least major.minor. When the key itself does not exist, the
// product version of the tool file is used instead, only for "RbTool" and
// "KlQsMon"; any other name then gives FALSE.
BOOL tool_version_at_least(LPCWSTR valueName, int major, int minor, LPCWSTR toolFolder);
