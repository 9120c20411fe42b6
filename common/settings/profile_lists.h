// Whole sections of INI files. The profile functions hand back their
// double-NUL lists cut to the caller's buffer; these read them whole.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "kernel/windef.h"

// The file's section names as a double-NUL list ({0, 0} for none).
std::vector<WCHAR> profile_section_names(LPCWSTR file);
// A section's "key=value" lines as a double-NUL list ({0, 0} for none).
std::vector<WCHAR> profile_section_lines(LPCWSTR section, LPCWSTR file);

// A section's lines split at their first '='; lines without a key are left out.
using ProfileEntries = std::vector<std::pair<std::u16string, std::u16string>>;  // key, value
ProfileEntries profile_section_entries(LPCWSTR section, LPCWSTR file);
