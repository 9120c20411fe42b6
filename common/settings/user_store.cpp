// The per-user folder and registry values; see user_store.h.
#include "common/settings/user_store.h"

#include <algorithm>
#include <vector>

#include "common/settings/file_list.h"
#include "common/settings/version_info.h"
#include "kernel/codepage.h"
#include "kernel/environment.h"
#include "kernel/errors.h"
#include "kernel/files.h"
#include "kernel/paths.h"
#include "kernel/strings.h"
#include "registry/winreg.h"

namespace {

// Tells record_tool_versions and the fallback of tool_version_at_least where each tool's file is
// and which registry value holds its version.
struct Tool {
  LPCWSTR valueName;
  LPCWSTR file;
  bool inSystem32Bit;  // else beside the interface module
};

constexpr Tool kTools[] = {
    {u"RbTool", u"KLRTOOL.EXE", true},
    {u"KlQsMon", u"KLQSMON.EXE", false},
    {u"QB4000", u"KLMBOX.EXE", false},
};

bool is_windows_path(const std::u16string& s) {
  return s.size() >= 3 && s[1] == u':' && (s[2] == u'\\' || s[2] == u'/');
}

std::u16string tool_path(const Tool& t, LPCWSTR toolFolder) {
  const std::u16string folder = t.inSystem32Bit ? system32_bit_directory() : std::u16string(toolFolder ? toolFolder : u"");
  return folder + u"\\" + t.file;
}

// Creates each prefix that ends before a backslash, then the whole path. It starts at index 3 to
// skip the drive root, so for C:\A\ZT it makes C:\A and then C:\A\ZT. Results are ignored, since
// an existing folder also fails; the caller checks the folder afterwards.
void create_chain(const std::u16string& path) {
  for (size_t i = 3; i <= path.size(); ++i)
    if (i == path.size() || path[i] == u'\\') CreateDirectoryW(path.substr(0, i).c_str(), nullptr);
}

bool folder_exists(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

BOOL application_data_folder(std::u16string& out) {
  WCHAR value[MAX_PATH];
  // GetEnvironmentVariableW returns 0 when the variable is unset and the needed size, at least
  // MAX_PATH, when the value does not fit. So only n below MAX_PATH means the value is whole.
  const DWORD n = GetEnvironmentVariableW(u"APPDATA", value, MAX_PATH);
  if (n > 0 && n < MAX_PATH && is_windows_path(value)) {
    out = value;
    return TRUE;
  }
  WCHAR user[257];
  DWORD size = 257;
  if (!GetUserNameW(user, &size) || user[0] == 0) return FALSE;
  // The profile path is built from the user name without checking that it exists.
  out = std::u16string(u"C:\\Users\\") + user + u"\\AppData\\Roaming";
  return TRUE;
}

BOOL user_store_folder(std::u16string& out) {
  std::u16string base;
  if (!application_data_folder(base)) return FALSE;
  const std::u16string folder = base + u"\\ZT\\PrtDrv";
  create_chain(folder);
  if (!folder_exists(folder)) return FALSE;
  out = folder;
  return TRUE;
}

BOOL user_option_file(HANDLE printer, std::u16string& out) {
  out.clear();
  std::u16string folder, data, list;
  if (!user_store_folder(folder) || !printer_data_file(printer, data) ||
      !replace_file_extension(data.c_str(), u"DAT", list))
    return FALSE;
  WCHAR name[16];
  read_file_list_value(list.c_str(), FileListKey::OptionInformation, name);
  const std::u16string mine = folder + u"\\" + name;
  // The file is copied only when the user has no copy yet, and CopyFileW's fail-if-exists flag
  // never overwrites one. The copy's result is not checked, so out names the per-user path either
  // way.
  if (GetFileAttributesW(mine.c_str()) == INVALID_FILE_ATTRIBUTES)
    CopyFileW((folder_of_path(data.c_str()) + u"\\" + name).c_str(), mine.c_str(), TRUE);
  out = mine;
  return TRUE;
}

BOOL update_user_store_path() {
  std::u16string path;
  if (!user_store_folder(path)) {
    WCHAR windows[MAX_PATH];
    const UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return FALSE;
    path = windows;
  }
  // Allows up to two ANSI bytes per character plus the terminator. bytes counts the terminator
  // because the length passed is -1.
  std::vector<char> ansi(path.size() * 2 + 2, 0);
  const int bytes = WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, ansi.data(), static_cast<int>(ansi.size()),
                                        nullptr, nullptr);
  if (bytes <= 0) return FALSE;
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kUserStoreKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return FALSE;
  // Eight spare bytes let a stored value slightly longer than the new one still be read and
  // compared. A larger one fails the query and is rewritten.
  std::vector<char> stored(ansi.size() + 8, 0);
  DWORD type = 0, size = static_cast<DWORD>(stored.size());
  const bool same = RegQueryValueExW(key, u"Path", nullptr, &type, reinterpret_cast<LPBYTE>(stored.data()), &size) ==
                        ERROR_SUCCESS &&
                    type == REG_BINARY && size == static_cast<DWORD>(bytes) &&
                    std::equal(ansi.begin(), ansi.begin() + bytes, stored.begin());
  LSTATUS rc = ERROR_SUCCESS;
  // Writing only on a difference leaves an unchanged value unwritten.
  if (!same)
    rc = RegSetValueExW(key, u"Path", 0, REG_BINARY, reinterpret_cast<const BYTE*>(ansi.data()),
                        static_cast<DWORD>(bytes));
  RegCloseKey(key);
  return rc == ERROR_SUCCESS ? TRUE : FALSE;
}

void record_tool_versions(LPCWSTR toolFolder) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kUserStoreKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return;
  for (const Tool& t : kTools) {
    std::u16string version;
    if (!file_product_version(tool_path(t, toolFolder).c_str(), version)) continue;
    // The size includes the terminator; a failed write is ignored, like a missing version.
    RegSetValueExW(key, t.valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(version.c_str()),
                   static_cast<DWORD>((version.size() + 1) * sizeof(WCHAR)));
  }
  RegCloseKey(key);
}

BOOL tool_version_at_least(LPCWSTR valueName, int major, int minor, LPCWSTR toolFolder) {
  if (valueName == nullptr) return FALSE;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kUserStoreKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
    WCHAR version[64] = {};
    // One WCHAR is held back and the last one is forced to 0, so a value stored without a
    // terminator still ends inside the buffer.
    DWORD type = 0, size = sizeof version - sizeof(WCHAR);
    const LSTATUS rc = RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<LPBYTE>(version), &size);
    RegCloseKey(key);
    // Once the key opens, a missing or non-text value gives FALSE, with no fallback to the file.
    if (rc != ERROR_SUCCESS || type != REG_SZ) return FALSE;
    version[63] = 0;
    return version_at_least(version, major, minor);
  }
  for (const Tool& t : kTools) {
    // Names compare case-insensitively. QB4000 is never looked up in its file, and the first
    // matching tool decides the result.
    if (lstrcmpiW(t.valueName, valueName) != 0 || lstrcmpiW(valueName, u"QB4000") == 0) continue;
    std::u16string version;
    return file_product_version(tool_path(t, toolFolder).c_str(), version) && version_at_least(version.c_str(), major, minor);
  }
  return FALSE;
}
