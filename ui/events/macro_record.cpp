// The saved-macro list (macro_record.h).
#include "events/macro_record.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/settings/driver_devmode.h"
#include "common/settings/user_store.h"
#include "kernel/paths.h"
#include "kernel/strings.h"
#include "profile/profile.h"

namespace {

// The list holds at most kMaxMacros numbers and each IDLIST key holds kPerKey of them. kValueChars
// is the buffer size for reading one key's value.
constexpr std::size_t kMaxMacros = 1000;
constexpr std::size_t kPerKey = 10;
constexpr DWORD kValueChars = 1024;

// The prefix is followed by n in decimal. For example, "IDLIST" and 3 give "IDLIST3", and an empty
// prefix with 42 gives "42".
std::u16string key_name(const char16_t* prefix, unsigned n) {
  WCHAR text[32];
  wsprintfW(text, u"%s%d", prefix, static_cast<int>(n));
  return text;
}

// The name is read to at most cap characters. The last three are compared without case, so
// "opt.ini" matches and a name shorter than three characters never does.
bool ends_with_ini(const WCHAR* name, std::size_t cap) {
  const std::size_t n = kl_wcsnlen(name, cap);
  return n >= 3 && kl_wcsnicmp(name + n - 3, u"INI", 3) == 0;
}

// The file name is taken to at most 16 characters. It is joined to the user store folder when that
// folder is found; otherwise the bare name is used.
std::u16string option_ini(const PrivateSettings& p) {
  const std::u16string file(p.optionInfoFile, kl_wcsnlen(p.optionInfoFile, 16));
  std::u16string folder;
  return user_store_folder(folder) ? folder + u"\\" + file : file;
}

// Returns false when GetSystemDirectoryW fails or needs a larger buffer. Otherwise the path's
// prefix is compared with the system directory without case.
bool in_system_directory(const std::u16string& path) {
  WCHAR system[MAX_PATH];
  const UINT n = GetSystemDirectoryW(system, MAX_PATH);
  return n > 0 && n < MAX_PATH && path.size() >= n && kl_wcsnicmp(path.c_str(), system, n) == 0;
}

// Keys IDLIST0, IDLIST1, ... are read until one is empty or missing, or until 1000 numbers are
// held. For example, "12,,7" gives 12 and 7, and "5 6" gives only 5.
std::vector<unsigned> read_list(const std::u16string& ini) {
  std::vector<unsigned> ids;
  for (unsigned k = 0; ids.size() < kMaxMacros; ++k) {
    WCHAR value[kValueChars] = {};
    if (GetPrivateProfileStringW(u"MACROS", key_name(u"IDLIST", k).c_str(), u"", value, kValueChars, ini.c_str()) == 0)
      break;
    unsigned long number = 0;
    bool digits = false;
    for (const WCHAR* c = value;; ++c) {
      if (*c >= u'0' && *c <= u'9') {
        // An overlong run of digits is held at 0xFFFFFFFF rather than wrapping.
        number = std::min<unsigned long>(number * 10 + static_cast<unsigned>(*c - u'0'), 0xFFFFFFFFul);
        digits = true;
        continue;
      }
      // A number is kept only after at least one digit, so empty fields between commas add
      // nothing.
      if (digits && ids.size() < kMaxMacros) ids.push_back(static_cast<unsigned>(number));
      number = 0;
      digits = false;
      if (*c != u',') break;  // the end, or another character: this key's list ends
    }
  }
  return ids;
}

void write_list(const std::u16string& ini, const std::vector<unsigned>& ids) {
  // The keys needed are the count divided by ten, rounded up. For example, 23 numbers are written
  // as IDLIST0 to IDLIST2 holding 10, 10 and 3.
  for (std::size_t k = 0; k * kPerKey < ids.size(); ++k) {
    std::u16string text;
    for (std::size_t i = k * kPerKey; i < ids.size() && i < (k + 1) * kPerKey; ++i) {
      if (!text.empty()) text += u',';
      text += kl_utf8_to_utf16(std::to_string(ids[i]));
    }
    WritePrivateProfileStringW(u"MACROS", key_name(u"IDLIST", static_cast<unsigned>(k)).c_str(), text.c_str(),
                               ini.c_str());
  }
}

}  // namespace

void macro_record(const DriverDevmode& s) {
  const PrivateSettings& p = s.priv;
  if (!(p.macroMode & 0x22) || !ends_with_ini(p.optionInfoFile, 16)) return;
  const std::u16string ini = option_ini(p);
  if (ini.empty() || in_system_directory(ini)) return;
  // Only the low 16 bits of macroId name the macro.
  const unsigned id = p.macroId & 0xFFFF;
  std::vector<unsigned> ids = read_list(ini);
  // A number already listed, or a full list, leaves IDLIST untouched. Sorting keeps the list
  // ascending whatever order it was read in.
  if (std::find(ids.begin(), ids.end(), id) == ids.end() && ids.size() < kMaxMacros) {
    ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    write_list(ini, ids);
  }
  const std::u16string name(p.macroName, kl_wcsnlen(p.macroName, 24));
  WritePrivateProfileStringW(u"MACROCONFIG", key_name(u"", id).c_str(), name.c_str(), ini.c_str());
  // A null value deletes the "B<id>" key.
  if (p.extraFlags & 0x2) WritePrivateProfileStringW(u"MACROCONFIG", key_name(u"B", id).c_str(), nullptr, ini.c_str());
}
