// Installing a printer's watermark definitions into the shared watermark
// file KLWMARK.INI (Windows directory) when the printer is initialised.
//
// Both sources keep their definitions as the shared file does: a list
// section ":kvwatermark:" ("0", "1", ... each naming a definition's title)
// and one section per title.
//
// install_default_watermarks, from the model defaults file D:
//   1. every entry of D's list whose section the shared file lacks is
//      appended to the shared list (keys continue after its last entry),
//      and every listed section of D is copied into the shared file;
//   2. the printer's section is replaced by D's section "Default WMark",
//      each value translated: a negative number is copied; otherwise it
//      names an entry of D's list, and the printer's key gets the number of
//      the shared list entry with that entry's title.
// merge_watermark_file, from the driver's watermark file W (may be NULL:
// the driver has none):
//   every entry of W's list, in order: its title is appended to the shared
//   list when the shared file has no section of that title, and in every
//   case that section is copied from W, replacing one of the same name.
//   Then, when the shared list has no entry "0", the key "Current" is
//   deleted from the printer's section.
// The printer's section is named by the part of the printer's name after
// its last '\'.
#pragma once

#include <string>

#include "kernel/windef.h"

inline constexpr WCHAR kWatermarkListSection[] = u":kvwatermark:";
inline constexpr WCHAR kCurrentWatermarkKey[] = u"Current";

// C:\Windows\KLWMARK.INI; empty when the Windows directory is unknown.
std::u16string shared_watermark_file();

// TRUE when `defaultsFile` chooses a default watermark ("Default WMark"
// has a key "Current").
BOOL has_default_watermark(LPCWSTR defaultsFile);

void install_default_watermarks(LPCWSTR defaultsFile, LPCWSTR sharedFile, LPCWSTR printerName);
void merge_watermark_file(LPCWSTR watermarkFile, LPCWSTR sharedFile, LPCWSTR printerName);
