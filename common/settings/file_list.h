// The driver's file list and the paths of its data files.
//
// The driver's data file (the model description named by the driver
// information) with its extension replaced by "DAT" is an INI file whose
// section "FileList" names the package's other files. Each value is read
// with at most 15 characters (longer values are cut); a missing key gives
// the package's built-in name.
//
// Where the files live: the model defaults file ("ExDefaultInformation")
// beside the data file, in the driver directory; the installed defaults
// file ("DefaultInformation") in the 32-bit system directory.
#pragma once

#include <cstddef>
#include <string>

#include "common/settings/devmode_defaults.h"
#include "common/settings/driver_devmode.h"
#include "kernel/windef.h"

enum class FileListKey {
  PrintProcessor,
  LanguageResource,
  ModelResource,
  OptionInformation,
  ExDefaultInformation,
  DefaultInformation,
  WatermarkInformation,
  COptionInformation,
  PrinterInformation,
};

// The key's name in section "FileList" and its built-in value.
LPCWSTR file_list_key_name(FileListKey key);
LPCWSTR file_list_default(FileListKey key);

// `path` with the extension of its file name replaced by `ext` (no dot);
// a file name without an extension gets one. A '.' in a folder name is not
// an extension. FALSE for an empty path.
BOOL replace_file_extension(LPCWSTR path, LPCWSTR ext, std::u16string& out);
// The folder of `path`: everything before its last '\' (or '/'); empty when
// the path has none.
std::u16string folder_of_path(LPCWSTR path);

// The data file of the printer's driver (driver information level 2,
// pDataFile); FALSE when it cannot be read or names none.
BOOL printer_data_file(HANDLE printer, std::u16string& out);
// The printer's file list: its data file with the extension "DAT".
BOOL printer_file_list_path(HANDLE printer, std::u16string& out);

// One value of the list at `listPath` (NULL: the built-in value), at most
// 15 characters, terminated.
void read_file_list_value(LPCWSTR listPath, FileListKey key, WCHAR (&out)[16]);
// The four names the settings record carries, from the list at `listPath`.
FileListNames read_file_list_names(LPCWSTR listPath);

// The four names of the printer's file list into `record`; FALSE (the
// record unchanged) when the printer's driver information cannot be read.
BOOL apply_printer_file_names(DriverDevmode* record, HANDLE printer);

// C:\Windows\SysWOW64, where the 32-bit components and the installed
// defaults live.
std::u16string system32_bit_directory();

// The model defaults file of the printer: "ExDefaultInformation" in the
// folder of its data file. The installed defaults file:
// "DefaultInformation" in the 32-bit system directory.
BOOL model_defaults_file_path(HANDLE printer, std::u16string& out);
BOOL installed_defaults_file_path(HANDLE printer, std::u16string& out);
