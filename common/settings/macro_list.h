// The per-user list of known printer macros in the driver's option INI
// (section "MACROS": keys "IDLIST0", "IDLIST1", ... each up to ten
// comma-separated numbers in ascending order; section "MACROCONFIG": the
// macro's name under its number, "B" and the number for a macro kept on
// the storage device), recorded when a document is saved as a macro.
//
// The name comes from the settings record, which any application can
// fill: it is written as one value, its line breaks and NULs made blanks,
// so no name can end its line and start keys or sections of its own.
#pragma once

#include <string>
#include <vector>

#include "kernel/windef.h"

inline constexpr size_t kMaxKnownMacros = 1000;

// The numbers of the list, in file order: keys from IDLIST0 until the
// first missing or empty one; within a key, numbers up to the first
// character that is neither a digit nor a comma. At most kMaxKnownMacros.
std::vector<DWORD> read_macro_ids(LPCWSTR optionIni);

// Adds the low 16 bits of `macroId` to the list (rewritten sorted, ten per
// key, only when it was missing and the list has room), names it, and with
// `storageKept` deletes its "B" entry. False when the file cannot be written.
bool record_saved_macro(LPCWSTR optionIni, DWORD macroId, const std::u16string& macroName, bool storageKept);

// `name` as one INI value: CR, LF and NUL become blanks.
std::u16string macro_name_value(const std::u16string& name);
