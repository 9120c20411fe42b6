// Reading INI sections whole; see profile_lists.h.
#include "common/settings/profile_lists.h"

#include "kernel/strings.h"
#include "profile/profile.h"

namespace {

// Grows the buffer while the list comes back cut (its length within two
// characters of the buffer's).
template <class Reader>
std::vector<WCHAR> read_whole(Reader reader) {
  std::vector<WCHAR> buffer(1024);
  for (int attempt = 0; attempt < 8; ++attempt) {
    const DWORD n = reader(buffer.data(), static_cast<DWORD>(buffer.size()));
    // A result within two characters of the buffer size is taken as cut. For example, a
    // 1024-character buffer accepts up to 1021 characters, is shrunk to n + 2 and gets the double
    // NUL written.
    if (n + 2 < buffer.size()) {
      buffer.resize(n + 2);
      buffer[n] = buffer[n + 1] = 0;
      return buffer;
    }
    // Each retry quadruples the buffer and zero-fills it. After eight attempts an empty double-NUL
    // list is returned.
    buffer.assign(buffer.size() * 4, 0);
  }
  return {0, 0};
}

}  // namespace

std::vector<WCHAR> profile_section_names(LPCWSTR file) {
  return read_whole([&](LPWSTR b, DWORD n) { return GetPrivateProfileSectionNamesW(b, n, file); });
}

std::vector<WCHAR> profile_section_lines(LPCWSTR section, LPCWSTR file) {
  return read_whole([&](LPWSTR b, DWORD n) { return GetPrivateProfileSectionW(section, b, n, file); });
}

ProfileEntries profile_section_entries(LPCWSTR section, LPCWSTR file) {
  ProfileEntries entries;
  const std::vector<WCHAR> lines = profile_section_lines(section, file);
  // Walks the double-NUL list one string at a time; the loop ends on the empty string that closes
  // it.
  for (const WCHAR* line = lines.data(); *line != 0; line += kl_wcslen(line) + 1) {
    const std::u16string text = line;
    const size_t eq = text.find(u'=');
    // Lines with no '=' or an empty key are dropped; any later '=' stays part of the value.
    if (eq == std::u16string::npos || eq == 0) continue;
    entries.emplace_back(text.substr(0, eq), text.substr(eq + 1));
  }
  return entries;
}
