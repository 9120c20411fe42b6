// The known-macro list (macro_list.h).
#include "common/settings/macro_list.h"

#include <algorithm>

#include "profile/profile.h"

namespace {

// How many numbers each IDLIST key holds when the list is rewritten.
constexpr size_t kPerKey = 10;
constexpr size_t kKeyChars = 128;

std::u16string decimal(unsigned long n) {
  const std::string s = std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

std::u16string list_key(size_t i) { return u"IDLIST" + decimal(i); }

}  // namespace

std::vector<DWORD> read_macro_ids(LPCWSTR optionIni) {
  std::vector<DWORD> ids;
  // Keys are read IDLIST0, IDLIST1, ... up to the first empty one, and no further once the list is
  // full.
  for (size_t k = 0; ids.size() < kMaxKnownMacros; ++k) {
    WCHAR buf[kKeyChars] = {};
    GetPrivateProfileStringW(u"MACROS", list_key(k).c_str(), u"", buf, kKeyChars, optionIni);
    if (buf[0] == 0) break;
    unsigned long n = 0;
    bool digits = false;
    for (const WCHAR* p = buf;; ++p) {
      if (*p >= u'0' && *p <= u'9') {
        // Clamped, so a long run of digits stops at 0xFFFFFFFF instead of wrapping.
        n = std::min<unsigned long>(n * 10 + (*p - u'0'), 0xFFFFFFFFul);
        digits = true;
        continue;
      }
      // A number ends at any non-digit and is kept only if it had digits, so ",," adds nothing. A
      // comma continues the key; anything else ends it. For "3,17x5" the ids are 3 and 17.
      if (digits && ids.size() < kMaxKnownMacros) ids.push_back(static_cast<DWORD>(n));
      n = 0;
      digits = false;
      if (*p != u',') break;
    }
  }
  return ids;
}

std::u16string macro_name_value(const std::u16string& name) {
  std::u16string v = name;
  for (char16_t& c : v)
    if (c == u'\r' || c == u'\n' || c == 0) c = u' ';
  return v;
}

bool record_saved_macro(LPCWSTR optionIni, DWORD macroId, const std::u16string& macroName, bool storageKept) {
  const DWORD id = macroId & 0xFFFF;
  std::vector<DWORD> ids = read_macro_ids(optionIni);
  if (std::find(ids.begin(), ids.end(), id) == ids.end() && ids.size() < kMaxKnownMacros) {
    ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    // The whole section is deleted first, so keys beyond the new count do not survive the rewrite.
    WritePrivateProfileStringW(u"MACROS", nullptr, nullptr, optionIni);
    for (size_t k = 0; k * kPerKey < ids.size(); ++k) {
      std::u16string line;
      for (size_t i = k * kPerKey; i < ids.size() && i < (k + 1) * kPerKey; ++i)
        line += (line.empty() ? u"" : u",") + decimal(ids[i]);
      if (!WritePrivateProfileStringW(u"MACROS", list_key(k).c_str(), line.c_str(), optionIni)) return false;
    }
  }
  if (!WritePrivateProfileStringW(u"MACROCONFIG", decimal(id).c_str(), macro_name_value(macroName).c_str(), optionIni))
    return false;
  if (storageKept) WritePrivateProfileStringW(u"MACROCONFIG", (u"B" + decimal(id)).c_str(), nullptr, optionIni);
  return true;
}
