// File names beside a ModelDescription.
#include "common/model/model_paths.h"

#include "kernel/paths.h"
#include "kernel/strings.h"

namespace {

// Counts characters up to the terminating zero; `s` must not be null, so the exported functions
// check for null before calling it.
std::size_t length(LPCWSTR s) {
  std::size_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

bool is_separator(WCHAR c) { return c == u'\\' || c == u'/'; }

// Index just after the last separator.
std::size_t name_start(LPCWSTR s, std::size_t n) {
  // Scans the whole string so the last separator wins, whether '\' or '/'; with none the name
  // starts at 0, e.g. "a\b.c" gives 2.
  std::size_t start = 0;
  for (std::size_t i = 0; i < n; ++i)
    if (is_separator(s[i])) start = i + 1;
  return start;
}

// Compares kl_towupper of each character; equal only when both strings end together, so "AB" and
// "ABC" differ.
bool equal_folded(LPCWSTR a, LPCWSTR b) {
  for (; *a != 0 && *b != 0; ++a, ++b)
    if (kl_towupper(*a) != kl_towupper(*b)) return false;
  return *a == 0 && *b == 0;
}

}  // namespace

bool replace_extension(LPCWSTR path, LPCWSTR extension, WCHAR* out, std::size_t capacity) {
  if (path == nullptr || extension == nullptr || out == nullptr) return false;
  const std::size_t n = length(path);
  const std::size_t start = name_start(path, n);
  std::size_t keep = n;  // characters of `path` kept, including the '.'
  bool has_dot = false;
  // Searches back only as far as the start of the file name, so a dot in a folder is ignored:
  // "d.x\m" keeps "d.x\m", adds "." and then "BPD".
  for (std::size_t i = n; i > start; --i) {
    if (path[i - 1] == u'.') {
      keep = i;
      has_dot = true;
      break;
    }
  }
  const std::size_t ext = length(extension);
  // The terminator needs one more slot, hence total + 1: "m" with "BPD" gives 1 + 1 + 3 = 5
  // characters, so capacity must be at least 6.
  const std::size_t total = keep + (has_dot ? 0 : 1) + ext;
  if (total + 1 > capacity) return false;
  for (std::size_t i = 0; i < keep; ++i) out[i] = path[i];
  std::size_t at = keep;
  if (!has_dot) out[at++] = u'.';
  for (std::size_t i = 0; i < ext; ++i) out[at++] = extension[i];
  out[at] = 0;
  return true;
}

bool same_file_name(LPCWSTR a, LPCWSTR b) {
  if (a == nullptr || b == nullptr) return false;
  return equal_folded(a + name_start(a, length(a)), b + name_start(b, length(b)));
}

bool same_path(LPCWSTR a, LPCWSTR b) {
  return a != nullptr && b != nullptr && equal_folded(a, b);
}

bool same_file_path(LPCWSTR a, LPCWSTR b) {
  if (a == nullptr || b == nullptr) return false;
  WCHAR fullA[MAX_PATH * 4];
  WCHAR fullB[MAX_PATH * 4];
  constexpr DWORD kChars = sizeof fullA / sizeof fullA[0];
  const DWORD na = GetFullPathNameW(a, kChars, fullA, nullptr);
  const DWORD nb = GetFullPathNameW(b, kChars, fullB, nullptr);
  // When either path cannot be made absolute, or its full form would not fit, the paths are
  // compared as given.
  if (na == 0 || na >= kChars || nb == 0 || nb >= kChars) return equal_folded(a, b);
  return equal_folded(fullA, fullB);
}
