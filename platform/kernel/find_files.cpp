// Folder listings: FindFirstFileW, FindNextFileW, FindClose. A listing is
// taken whole when it starts (matched, sorted and with each entry's
// details), so later changes to the folder do not disturb it.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "kernel/errors.h"
#include "kernel/file_object.h"
#include "kernel/files.h"
#include "kernel/paths.h"
#include "kernel/strings.h"

namespace {

// Builds a folder listing in one pass when FindFirstFileW is called. list reads the folder, keeps
// the names wild_match accepts, stats each into a WIN32_FIND_DATAW through fill_entry, and sorts
// them with "." and ".." first, then by name ignoring case. A Listing holds those entries and the
// index of the next one to hand out. FindFirstFileW returns entry 0 and stores the Listing under a
// FindFile handle; FindNextFileW returns the rest in order, then ERROR_NO_MORE_FILES; FindClose
// drops the handle.
struct Listing {
  std::vector<WIN32_FIND_DATAW> entries;
  size_t next = 0;
};

// * matches any run of characters, ? any one character; case is ignored.
bool wild_match(std::u16string_view pattern, std::u16string_view name) {
  // Greedy match with one backtrack point: starP and starN remember the last * and where in the
  // name it started. On a mismatch, that * takes one more character and matching resumes after it.
  size_t p = 0;
  size_t n = 0;
  size_t starP = std::u16string_view::npos;
  size_t starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || kl_towupper(pattern[p]) == kl_towupper(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      starP = p++;
      starN = n;
    } else if (starP != std::u16string_view::npos) {
      // Example: for "*.TXT" against "a.b.txt", the * starts empty and grows on each mismatch
      // until it covers "a.b", then ".txt" matches.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  // Trailing stars may match nothing, so "abc*" matches "abc".
  return p == pattern.size();
}

bool valid_pattern(std::u16string_view name) {
  for (WCHAR c : name) {
    // Control characters and < > : " | make a pattern invalid; * and ? pass because they are the
    // wildcards.
    if (c < 0x20) return false;
    for (char bad : {'<', '>', ':', '"', '|'})
      if (c == static_cast<WCHAR>(bad)) return false;
  }
  return true;
}

bool fill_entry(const std::string& dir, const std::string& name, WIN32_FIND_DATAW& data) {
  struct stat st;
  std::u16string wide = kl_utf8_to_utf16(name);
  // Names of MAX_PATH characters or more, and names that no longer stat (removed since readdir,
  // for instance), are left out of the listing.
  if (wide.size() >= MAX_PATH || stat((dir + "/" + name).c_str(), &st) != 0) return false;
  data = WIN32_FIND_DATAW{};
  // Folders report only FILE_ATTRIBUTE_DIRECTORY and size 0; other entries report
  // FILE_ATTRIBUTE_ARCHIVE. The creation time comes from st_ctim, the status-change time.
  data.dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if ((st.st_mode & S_IWUSR) == 0) data.dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
  data.ftCreationTime = kl_filetime_of(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
  data.ftLastAccessTime = kl_filetime_of(st.st_atim.tv_sec, st.st_atim.tv_nsec);
  data.ftLastWriteTime = kl_filetime_of(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  if (!S_ISDIR(st.st_mode)) {
    auto size = static_cast<ULONGLONG>(st.st_size);
    data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(size);
  }
  kl_wcscpy(data.cFileName, MAX_PATH, wide.c_str());
  return true;
}

int rank(const WIN32_FIND_DATAW& e) {
  // Sort rank: "." is 0, ".." is 1 and everything else is 2, so the dot entries lead the sorted
  // listing.
  if (kl_wcscmp(e.cFileName, u".") == 0) return 0;
  if (kl_wcscmp(e.cFileName, u"..") == 0) return 1;
  return 2;
}

bool list(const std::string& dir, std::u16string_view pattern, bool atRoot, Listing& out) {
  DIR* d = opendir(dir.c_str());
  if (!d) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  // These two patterns skip wild_match; "*.*" would otherwise require a dot in the name.
  bool everything = pattern == u"*" || pattern == u"*.*";
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    bool dots = name == "." || name == "..";
    if (dots && atRoot) continue;
    if (!everything && !wild_match(pattern, kl_utf8_to_utf16(name))) continue;
    WIN32_FIND_DATAW data;
    if (fill_entry(dir, name, data)) out.entries.push_back(data);
  }
  closedir(d);
  std::sort(out.entries.begin(), out.entries.end(), [](const auto& a, const auto& b) {
    if (rank(a) != rank(b)) return rank(a) < rank(b);
    // Names equal but for case are ordered case-sensitively, so the order is the same on every
    // run.
    int c = kl_wcsicmp(a.cFileName, b.cFileName);
    return c != 0 ? c < 0 : kl_wcscmp(a.cFileName, b.cFileName) < 0;
  });
  return true;
}

}  // namespace

extern "C" HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
  std::u16string full;
  if (!data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  if (!kl_full_windows_path(pattern, full)) return INVALID_HANDLE_VALUE;
  size_t slash = full.rfind(u'\\');
  // For a root pattern such as "C:\*", the last backslash is at index 2, so dir keeps "C:\" with
  // its backslash; elsewhere dir drops the trailing backslash.
  std::u16string dir = full.substr(0, slash == 2 ? 3 : slash);
  std::u16string name = full.substr(slash + 1);
  // A pattern ending in a backslash names no file, so nothing can match.
  if (name.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  if (!valid_pattern(name)) {
    SetLastError(ERROR_INVALID_NAME);
    return INVALID_HANDLE_VALUE;
  }
  std::string posix;
  struct stat st;
  if (!kl_resolve_path(dir.c_str(), posix) || stat(posix.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  auto listing = std::make_shared<Listing>();
  // A three-character dir is a drive root such as "C:\", where list leaves out the dot entries.
  if (!list(posix, name, dir.size() == 3, *listing)) return INVALID_HANDLE_VALUE;
  if (listing->entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  *data = listing->entries[listing->next++];
  // The first entry has already been written to data, even if adding the handle then fails.
  HANDLE h = kl_handle_add(KlHandleKind::FindFile, listing);
  return h ? h : INVALID_HANDLE_VALUE;
}

extern "C" BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data) {
  auto listing = kl_handle_get_as<Listing>(find, KlHandleKind::FindFile);
  if (!listing) return FALSE;
  if (!data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // next counts the entries handed out; once it reaches the end, each further call fails.
  if (listing->next >= listing->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *data = listing->entries[listing->next++];
  return TRUE;
}

extern "C" BOOL FindClose(HANDLE find) {
  // FindFile handles close only here; CloseHandle refuses them.
  return kl_handle_remove(find, KlHandleKind::FindFile) ? TRUE : FALSE;
}
