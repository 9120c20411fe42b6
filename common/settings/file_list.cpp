// The driver's file list and data-file paths; see file_list.h.
#include "common/settings/file_list.h"

#include <vector>

#include "common/settings/driver_names.h"
#include "kernel/paths.h"
#include "kernel/strings.h"
#include "profile/profile.h"
#include "spooler/winspool.h"

namespace {

// One row of the file-list table: the key, its name in section FileList, and the built-in name
// used when the key is absent.
struct KeyEntry {
  FileListKey key;
  LPCWSTR name;
  LPCWSTR fallback;
};

constexpr KeyEntry kKeys[] = {
    {FileListKey::PrintProcessor, kFileListPrintProcessor, kPrintProcessorFileDefault},
    {FileListKey::LanguageResource, kFileListLanguageResource, kLanguageResourceFileDefault},
    {FileListKey::ModelResource, kFileListModelResource, kModelResourceFileDefault},
    {FileListKey::OptionInformation, kFileListOptionInformation, kOptionInformationFileDefault},
    {FileListKey::ExDefaultInformation, u"ExDefaultInformation", u"QEK52E.DAT"},
    {FileListKey::DefaultInformation, u"DefaultInformation", u"QDK52E.DAT"},
    {FileListKey::WatermarkInformation, u"WatermarkInformation", u"QWK52E.INI"},
    {FileListKey::COptionInformation, u"COptionInformation", u"QCK52E.INI"},
    {FileListKey::PrinterInformation, u"PrinterInformation", u"QIK52E.DAT"},
};

// Linear search of kKeys. A key not found in the table falls back to the first row, the print
// processor's entry, so the caller gets a name either way.
const KeyEntry& entry(FileListKey key) {
  for (const KeyEntry& e : kKeys)
    if (e.key == key) return e;
  return kKeys[0];
}

bool is_separator(WCHAR c) { return c == u'\\' || c == u'/'; }

}  // namespace

LPCWSTR file_list_key_name(FileListKey key) { return entry(key).name; }
LPCWSTR file_list_default(FileListKey key) { return entry(key).fallback; }

// For C:\drv.d\KX.GPD and "DAT", nameStart is 9, just past the last backslash, and the last dot is
// at 11, so the result is C:\drv.d\KX.DAT. For C:\drv.d\KX the only dot, at 6, lies before
// nameStart and stays, which gives C:\drv.d\KX.DAT.
BOOL replace_file_extension(LPCWSTR path, LPCWSTR ext, std::u16string& out) {
  if (path == nullptr || *path == 0 || ext == nullptr) return FALSE;
  std::u16string s = path;
  size_t nameStart = 0;
  for (size_t i = 0; i < s.size(); ++i)
    if (is_separator(s[i])) nameStart = i + 1;
  const size_t dot = s.rfind(u'.');
  if (dot != std::u16string::npos && dot >= nameStart) s.resize(dot);
  out = s + u"." + ext;
  return TRUE;
}

// Scans back from the end and returns the text before the last separator, without it. For
// C:\d\a.GPD that is C:\d.
std::u16string folder_of_path(LPCWSTR path) {
  if (path == nullptr) return {};
  std::u16string s = path;
  for (size_t i = s.size(); i > 0; --i)
    if (is_separator(s[i - 1])) return s.substr(0, i - 1);
  return {};
}

BOOL printer_data_file(HANDLE printer, std::u16string& out) {
  if (printer == nullptr) return FALSE;
  DWORD needed = 0;
  // The first call passes no buffer and only reports the size needed. A size smaller than the
  // fixed structure means the query failed.
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  if (needed < sizeof(DRIVER_INFO_2W)) return FALSE;
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterDriverW(printer, nullptr, 2, buffer.data(), needed, &needed)) return FALSE;
  // pDataFile points into buffer, so the path is copied into out before buffer is released.
  const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data());
  if (info->pDataFile == nullptr || info->pDataFile[0] == 0) return FALSE;
  out = info->pDataFile;
  return TRUE;
}

BOOL printer_file_list_path(HANDLE printer, std::u16string& out) {
  std::u16string data;
  return printer_data_file(printer, data) && replace_file_extension(data.c_str(), u"DAT", out);
}

// Without a list path no file is read. The built-in name is copied instead, cut to 15 characters
// like a value read from the file.
void read_file_list_value(LPCWSTR listPath, FileListKey key, WCHAR (&out)[16]) {
  const KeyEntry& e = entry(key);
  if (listPath == nullptr) {
    lstrcpynW(out, e.fallback, 16);
    return;
  }
  // A 16-character buffer cuts a longer value to 15 characters.
  GetPrivateProfileStringW(kFileListSection, e.name, e.fallback, out, 16, listPath);
  out[15] = 0;
}

FileListNames read_file_list_names(LPCWSTR listPath) {
  FileListNames names{};
  read_file_list_value(listPath, FileListKey::PrintProcessor, names.printProcessor);
  read_file_list_value(listPath, FileListKey::LanguageResource, names.languageResource);
  read_file_list_value(listPath, FileListKey::ModelResource, names.modelResource);
  read_file_list_value(listPath, FileListKey::OptionInformation, names.optionInformation);
  return names;
}

std::u16string system32_bit_directory() {
  WCHAR windows[MAX_PATH];
  const UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
  // When the Windows directory cannot be read or does not fit in MAX_PATH, the usual location is
  // used instead.
  if (n == 0 || n >= MAX_PATH) return u"C:\\Windows\\SysWOW64";
  return std::u16string(windows) + u"\\SysWOW64";
}

// This needs the data file itself to find the folder, so it reads the data file and derives the
// list path here, rather than calling printer_file_list_path.
BOOL model_defaults_file_path(HANDLE printer, std::u16string& out) {
  std::u16string data, list;
  if (!printer_data_file(printer, data) || !replace_file_extension(data.c_str(), u"DAT", list)) return FALSE;
  WCHAR name[16];
  read_file_list_value(list.c_str(), FileListKey::ExDefaultInformation, name);
  // A data file with no folder gives a name with a leading backslash only, e.g. \QEK52E.DAT.
  out = folder_of_path(data.c_str()) + u"\\" + name;
  return TRUE;
}

BOOL installed_defaults_file_path(HANDLE printer, std::u16string& out) {
  std::u16string list;
  if (!printer_file_list_path(printer, list)) return FALSE;
  WCHAR name[16];
  read_file_list_value(list.c_str(), FileListKey::DefaultInformation, name);
  out = system32_bit_directory() + u"\\" + name;
  return TRUE;
}

// All four names are read before any field is written, so a failed driver query leaves record as
// it was. Copying 16 characters keeps each field terminated.
BOOL apply_printer_file_names(DriverDevmode* record, HANDLE printer) {
  std::u16string list;
  if (record == nullptr || !printer_file_list_path(printer, list)) return FALSE;
  const FileListNames names = read_file_list_names(list.c_str());
  PrivateSettings& p = record->priv;
  lstrcpynW(p.printProcessorFile, names.printProcessor, 16);
  lstrcpynW(p.languageResourceFile, names.languageResource, 16);
  lstrcpynW(p.modelResourceFile, names.modelResource, 16);
  lstrcpynW(p.optionInfoFile, names.optionInformation, 16);
  return TRUE;
}
