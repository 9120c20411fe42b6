// Names of the files beside a ModelDescription: the .BPD cache and the
// driver's data file list (.DAT). Only the extension of the file name is
// replaced; a '.' in a folder name does not count.
#pragma once

#include <cstddef>

#include "kernel/windef.h"

// Writes `path` with the extension of its file name replaced by
// `extension` (or ".extension" appended when the file name has none) into
// `out` of `capacity` characters. False when it does not fit.
bool replace_extension(LPCWSTR path, LPCWSTR extension, WCHAR* out, std::size_t capacity);
inline bool model_cache_path(LPCWSTR path, WCHAR* out, std::size_t capacity) {
  return replace_extension(path, u"BPD", out, capacity);
}
inline bool model_file_list_path(LPCWSTR path, WCHAR* out, std::size_t capacity) {
  return replace_extension(path, u"DAT", out, capacity);
}
// Whether two paths end in the same file name (after the last '\'),
// compared without regard to case.
bool same_file_name(LPCWSTR a, LPCWSTR b);
// Whether two paths are equal without regard to case.
bool same_path(LPCWSTR a, LPCWSTR b);
// Whether two paths name the same file the way the file functions see
// it: both made absolute (separators, "." and "..", trailing dots and
// spaces of the last name) and compared without regard to case. A path
// that cannot be made absolute is compared as given.
bool same_file_path(LPCWSTR a, LPCWSTR b);
