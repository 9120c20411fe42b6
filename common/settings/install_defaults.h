// Install-time defaults: what the installation of a printer takes over
// from the model's defaults file, performed whenever the printer settings
// are written.
//
//  1. The printer's default settings record (or a freshly built one).
//  2. Every key of every section of the model defaults file (FileList
//     "ExDefaultInformation", beside the data file) is copied into the
//     installed defaults file (FileList "DefaultInformation", in the
//     32-bit system directory).
//  3. From section "Default Setting" of the installed defaults file:
//     "Accessories" ("a" or "a,b") -> "DEFACC" = b << 16 | a; when that
//       write succeeds the record takes a and b, its tray table is reset
//       when "TraysPaper_NT" is empty, and its printer data is written;
//     "PrinterMemory" (0) when non-zero -> "RAM", then "DEFRAM";
//     "QPS" (2) -> "DEFQPS" unless 2;
//     "VxDPrinterStatus" (1) -> "DEFSTSMON" unless 1;
//     "SupportDesk" (3) -> "QHD" when 0..2;
//     "WebUpdate" (3) -> "WU" when 0..2;
//     "KvPrint" (2) -> "KVPP" when 0 or 1.
// Numbers are read with read_defaults_number. Failures other than those
// named are ignored.
#pragma once

#include "common/model/model_data.h"
#include "kernel/windef.h"

// The text GetPrivateProfileStringW returns for a key that is absent.
inline constexpr WCHAR kAbsentKey[] = u"__##NOUSE##__";
inline constexpr WCHAR kDefaultSettingSection[] = u"Default Setting";

void apply_install_defaults(HANDLE printer, const ModelData* model);

// Copies every key of every section of `from` into `to` (existing keys of
// `to` are replaced, others kept). FALSE when `from` has no sections or a
// write fails.
BOOL copy_profile_file(LPCWSTR from, LPCWSTR to);
