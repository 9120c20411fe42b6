// Saving the user's settings as the model's defaults: when the key
// "SaveSetting" of section "Default Setting" of the model defaults file is
// non-zero, the settings the user applies are written back into the file
// once (with the printer's watermark definitions), in the formats the
// overlay reads (saved_defaults_overlay.h), and
// the key is set to "0".
//
// The PIN of a secure stored job is a secret and is never written: "Mopy"
// is saved with no PIN (-1). Text values have their line breaks replaced
// so that a value cannot start a line of its own.
#pragma once

#include "common/settings/driver_devmode.h"
#include "kernel/windef.h"

// Returns 0 when the key is missing (nothing happens), 1 when it is 0 or
// the settings were saved, -1 when the printer has no defaults file path.
int save_settings_profile(HANDLE printer, const DriverDevmode& record);
// The same on a given defaults file; `printerName` (may be NULL) names the
// printer whose watermark selection is saved.
int save_settings_profile_to(LPCWSTR file, const DriverDevmode& record, LPCWSTR printerName);

// The watermark definitions saved with the settings: the list section
// ":kvwatermark:" of KLWMARK.INI (in the Windows directory), every section
// it lists, and the printer's own section as "Default WMark".
inline constexpr WCHAR kWatermarkIniName[] = u"KLWMARK.INI";
inline constexpr WCHAR kDefaultWatermarkSection[] = u"Default WMark";
BOOL copy_watermark_definitions(LPCWSTR file, LPCWSTR printerName);
// Writes every key from `record` (without looking at "SaveSetting").
BOOL write_saved_defaults(LPCWSTR file, const DriverDevmode& record);
