// Reading C:\Windows\klplatform.ini and the user and machine names that
// fall back to POSIX facts when the file does not give them.
#include "kernel/system_config.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "kernel/errors.h"
#include "kernel/paths.h"
#include "kernel/strings.h"

namespace {

// These limits bound the work on a large or damaged file: longer lines are skipped, and only the
// first kMaxLines lines are read.
constexpr size_t kMaxLine = 1024;
constexpr int kMaxLines = 1000;

std::string trim(std::string s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  size_t b = s.find_last_not_of(" \t\r\n");
  // A line of only whitespace becomes empty; otherwise the kept range runs from a to b inclusive.
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Only ASCII letters are folded, so "username" matches "UserName".
bool same_key(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
    char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

// Names Windows would accept as a user or computer name: printable, no
// path separators, bounded.
std::u16string safe_name(std::u16string name, size_t maxLength) {
  // Control characters and the characters reserved in file names are dropped, then trailing dots
  // and spaces, then the text is cut to maxLength: "a/b. " becomes "ab".
  std::u16string out;
  for (WCHAR c : name) {
    if (c < 0x20 || c == u'\\' || c == u'/' || c == u':' || c == u'*' || c == u'?' ||
        c == u'"' || c == u'<' || c == u'>' || c == u'|')
      continue;
    out += c;
  }
  while (!out.empty() && (out.back() == u'.' || out.back() == u' ')) out.pop_back();
  if (out.size() > maxLength) out.resize(maxLength);
  return out;
}

}  // namespace

std::string kl_config_value(std::string_view key) {
  std::string path;
  // The last error is saved and restored so that a missing config file leaves no error behind for
  // the caller.
  DWORD saved = GetLastError();
  bool found = kl_resolve_path(kKlConfigPath, path);
  SetLastError(saved);
  if (!found) return {};
  std::ifstream in(path);
  std::string line;
  for (int n = 0; n < kMaxLines && std::getline(in, line); ++n) {
    if (line.size() > kMaxLine) continue;
    line = trim(line);
    // Section headers are skipped rather than tracked, so the first matching key in any section
    // wins.
    if (line.empty() || line[0] == ';' || line[0] == '#' || line[0] == '[') continue;
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    // The split is at the first '=', so a value may itself contain '='.
    if (same_key(trim(line.substr(0, eq)), key)) return trim(line.substr(eq + 1));
  }
  return {};
}

long kl_config_number(std::string_view key, long fallback) {
  std::string text = kl_config_value(key);
  if (text.empty()) return fallback;
  errno = 0;
  char* end = nullptr;
  // The "0x" prefix selects base 16; "0x" alone is parsed as decimal, stops at 'x', and falls
  // back.
  bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  long v = std::strtol(text.c_str(), &end, hex ? 16 : 10);
  // Overflow, trailing text, negative values and values above 0xFFFF give the fallback: "70000"
  // falls back, "0x10" gives 16.
  if (errno || *end || v < 0 || v > 0xFFFF) return fallback;
  return v;
}

std::u16string kl_user_name() {
  // Tried in order: the config file, the passwd entry of the effective user, $USER, then "User".
  std::u16string name = safe_name(kl_utf8_to_utf16(kl_config_value("UserName")), 256);
  if (name.empty()) {
    if (passwd* pw = getpwuid(geteuid())) name = safe_name(kl_utf8_to_utf16(pw->pw_name), 256);
  }
  if (name.empty()) {
    const char* user = getenv("USER");
    name = safe_name(kl_utf8_to_utf16(user ? user : ""), 256);
  }
  return name.empty() ? u"User" : name;
}

std::u16string kl_computer_name() {
  std::u16string name = safe_name(kl_utf8_to_utf16(kl_config_value("ComputerName")), 15);
  if (name.empty()) {
    char host[256] = {};
    // The buffer is zeroed and one byte short is passed, so a truncated host name still ends with
    // a terminator.
    if (gethostname(host, sizeof host - 1) == 0) {
      std::string h = host;
      // Only the first label of a dotted host name is used, cut to 15 characters.
      name = safe_name(kl_utf8_to_utf16(h.substr(0, h.find('.'))), 15);
    }
  }
  // Upper-casing happens after the fallbacks, so a name from any source is returned in upper case.
  for (auto& c : name) c = kl_towupper(c);
  return name.empty() ? u"KLPC" : name;
}
