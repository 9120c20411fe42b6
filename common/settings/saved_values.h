// The value rules shared by reading and writing the saved defaults (the
// section "Default Setting" of the model defaults file): the key names,
// the binding-mode recoding of "MDuplex", the watermark flags of "WMark"
// and the two-sided mode that follows from MDuplex.
#pragma once

#include <string>

#include "common/settings/driver_devmode.h"
#include "kernel/windef.h"

inline constexpr WCHAR kDefaultPaperSection[] = u"Default Paper";
inline constexpr WCHAR kSaveSettingKey[] = u"SaveSetting";

// Binding modes: stored 1, 2, 3, 4, 5 are internal 2, 4, 1, 3, 5; 0 is 0.
// Other values pass unchanged. The high byte is kept.
WORD binding_from_saved(WORD stored);
WORD binding_to_saved(WORD internal);

// dmDuplex from MDuplex: one-sided without bit 0x100; with it, binding 0
// or 1 long edge, 2 or 3 short edge, 4 or 5 long edge when the sheet is
// upright (portrait without two pages per sheet, landscape with them) and
// short edge when it is turned; any other mode one-sided.
short duplex_from_mduplex(WORD mduplex, short orientation, SHORT multiPage);

// "WMark" flags to the ProcessorBlock (watermark on, transparent raster
// operation, outline text, page mode) and back.
void apply_watermark_flags(ProcessorBlock& b, DWORD flags);
DWORD watermark_flags_of(const ProcessorBlock& b);

// A text for an INI value: line breaks become blanks, so a value can never
// start a new line or section.
std::u16string ini_safe_text(LPCWSTR text, size_t maxChars);
