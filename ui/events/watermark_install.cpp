// Installing watermark definitions into the shared file; see
// watermark_install.h. Failures of single profile writes are ignored: the
// shared file keeps what could be written.
#include "events/watermark_install.h"

#include <cstdlib>
#include <utility>
#include <vector>

#include "common/settings/saved_defaults_save.h"
#include "kernel/paths.h"
#include "kernel/strings.h"
#include "common/settings/profile_lists.h"
#include "profile/profile.h"

namespace {

using Entries = ProfileEntries;

bool has_section(LPCWSTR file, const std::u16string& section) {
  const std::vector<WCHAR> names = profile_section_names(file);
  for (const WCHAR* s = names.data(); *s != 0; s += kl_wcslen(s) + 1)
    if (kl_wcsicmp(s, section.c_str()) == 0) return true;
  return false;
}

// A key or value read as a whole decimal number.
bool as_number(const std::u16string& text, long* out) {
  if (text.empty()) return false;
  const std::string narrow = kl_utf16_to_utf8(text.c_str());
  char* end = nullptr;
  const long value = std::strtol(narrow.c_str(), &end, 10);
  if (end == narrow.c_str() || *end != 0) return false;
  *out = value;
  return true;
}

// The key after the shared list's last entry.
long next_list_key(const Entries& list) {
  long next = 0;
  for (const auto& [key, value] : list) {
    long n = 0;
    if (as_number(key, &n) && n + 1 > next) next = n + 1;
  }
  return next;
}

void append_to_list(LPCWSTR sharedFile, Entries& list, const std::u16string& title) {
  const std::u16string key = kl_utf8_to_utf16(std::to_string(next_list_key(list)).c_str());
  WritePrivateProfileStringW(kWatermarkListSection, key.c_str(), title.c_str(), sharedFile);
  list.emplace_back(key, title);
}

// Replaces the section `name` of `to` by that of `from`.
void copy_section(LPCWSTR from, LPCWSTR to, const std::u16string& name) {
  const std::vector<WCHAR> text = profile_section_lines(name.c_str(), from);
  WritePrivateProfileStringW(name.c_str(), nullptr, nullptr, to);
  if (text[0] != 0) WritePrivateProfileSectionW(name.c_str(), text.data(), to);
}

std::u16string printer_section(LPCWSTR printerName) {
  std::u16string name = printerName != nullptr ? printerName : u"";
  const size_t slash = name.find_last_of(u'\\');
  return slash == std::u16string::npos ? name : name.substr(slash + 1);
}

// The shared list's key for `title`, or empty.
std::u16string shared_key_of(const Entries& shared, const std::u16string& title) {
  for (const auto& [key, value] : shared)
    if (value == title) return key;
  return {};
}

// The value of the printer's key in the shared file for the defaults
// file's value `value`: a negative number as it is, otherwise the shared
// number of the title it names in the defaults file's list.
std::u16string translate_choice(const std::u16string& value, const Entries& defaultsList, const Entries& shared) {
  long n = 0;
  if (as_number(value, &n) && n < 0) return value;
  for (const auto& [key, title] : defaultsList)
    if (key == value) return shared_key_of(shared, title);
  return {};
}

}  // namespace

std::u16string shared_watermark_file() {
  WCHAR windows[MAX_PATH] = {};
  const UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  return std::u16string(windows) + u"\\" + kWatermarkIniName;
}

BOOL has_default_watermark(LPCWSTR defaultsFile) {
  WCHAR value[16] = {};
  GetPrivateProfileStringW(kDefaultWatermarkSection, kCurrentWatermarkKey, u"\x01", value, 16, defaultsFile);
  return value[0] != u'\x01' ? TRUE : FALSE;
}

void install_default_watermarks(LPCWSTR defaultsFile, LPCWSTR sharedFile, LPCWSTR printerName) {
  const Entries defaultsList = profile_section_entries(kWatermarkListSection, defaultsFile);
  Entries shared = profile_section_entries(kWatermarkListSection, sharedFile);
  for (const auto& [key, title] : defaultsList) {
    if (!has_section(sharedFile, title)) append_to_list(sharedFile, shared, title);
    copy_section(defaultsFile, sharedFile, title);
  }
  const std::u16string section = printer_section(printerName);
  WritePrivateProfileStringW(section.c_str(), nullptr, nullptr, sharedFile);
  for (const auto& [key, value] : profile_section_entries(kDefaultWatermarkSection, defaultsFile)) {
    const std::u16string choice = translate_choice(value, defaultsList, shared);
    if (!choice.empty()) WritePrivateProfileStringW(section.c_str(), key.c_str(), choice.c_str(), sharedFile);
  }
}

void merge_watermark_file(LPCWSTR watermarkFile, LPCWSTR sharedFile, LPCWSTR printerName) {
  Entries shared = profile_section_entries(kWatermarkListSection, sharedFile);
  const Entries incoming = watermarkFile != nullptr ? profile_section_entries(kWatermarkListSection, watermarkFile) : Entries();
  for (const auto& [key, title] : incoming) {
    if (!has_section(sharedFile, title)) append_to_list(sharedFile, shared, title);
    copy_section(watermarkFile, sharedFile, title);
  }
  bool hasFirst = false;
  for (const auto& [key, title] : shared) hasFirst = hasFirst || key == u"0";
  if (!hasFirst)
    WritePrivateProfileStringW(printer_section(printerName).c_str(), kCurrentWatermarkKey, nullptr, sharedFile);
}
