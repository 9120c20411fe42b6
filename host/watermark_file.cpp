// KLWMARK.INI editing (watermark_file.h). Keys are written in the order of
// the file's format: Strings, Font, Size, Style, Color, Angle, AutoCenter,
// x, y, Scale, File, TmpFile.
#include "host/watermark_file.h"

#include "kernel/files.h"
#include "kernel/handles.h"
#include "kernel/paths.h"
#include "kernel/strings.h"
#include "profile/profile.h"

namespace {

// Keys 0, 1, 2 and so on in this section hold the titles, and each title also names the section
// holding its settings.
constexpr WCHAR kList[] = u":kvwatermark:";
// One less than read's 260-character buffer, so a title read back from the list is never cut.
constexpr size_t kMaxTitle = 259;
constexpr int kMaxDefinitions = 1000;

std::u16string number(long n) {
  const std::string s = std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

std::u16string read(const std::u16string& ini, const std::u16string& section, const char16_t* key) {
  WCHAR buf[260] = {};
  GetPrivateProfileStringW(section.c_str(), key, u"", buf, 260, ini.c_str());
  return buf;
}

// A value on one line: CR and LF become blanks.
std::u16string one_line(std::u16string v) {
  // A CR or LF would split the value over lines, and a NUL would end the string early.
  for (char16_t& c : v)
    if (c == u'\r' || c == u'\n' || c == 0) c = u' ';
  return v;
}

bool put(const std::u16string& ini, const std::u16string& section, const char16_t* key, const std::u16string& value) {
  return WritePrivateProfileStringW(section.c_str(), key, one_line(value).c_str(), ini.c_str()) != FALSE;
}

std::u16string temp_folder() {
  WCHAR buf[MAX_PATH] = {};
  const DWORD n = GetTempPathW(MAX_PATH, buf);
  if (n == 0 || n >= MAX_PATH) return {};
  std::u16string f = buf;
  while (!f.empty() && (f.back() == u'\\' || f.back() == u'/')) f.pop_back();
  return f;
}

// "BM" and room for the file and info headers; the driver checks the rest
// whenever it prints the picture.
bool looks_like_bmp(const std::u16string& file) {
  HANDLE f = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  BYTE head[54] = {};
  DWORD got = 0;
  // Only the BM signature is checked, and that the file is at least 54 bytes long.
  const bool ok = ReadFile(f, head, sizeof head, &got, nullptr) && got == sizeof head && head[0] == 'B' && head[1] == 'M';
  CloseHandle(f);
  return ok;
}

// Written values are clamped into range, unlike the reading side, which replaces them: Size 500 is
// written as 400.
int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// A fresh private copy of `file`; empty when it cannot be made.
std::u16string make_temp_copy(const std::u16string& file) {
  const std::u16string folder = temp_folder();
  WCHAR name[MAX_PATH] = {};
  // Unique number 0 makes GetTempFileNameW create an empty file with a fresh "kv" name, which the
  // copy then overwrites; if the copy fails, that file is deleted.
  if (folder.empty() || GetTempFileNameW(folder.c_str(), u"kv", 0, name) == 0) return {};
  if (!CopyFileW(file.c_str(), name, FALSE)) {
    DeleteFileW(name);
    return {};
  }
  // Resets the attributes the copy brought along, so a read-only source does not leave a copy that
  // a later refresh cannot overwrite.
  SetFileAttributesW(name, FILE_ATTRIBUTE_NORMAL);
  return name;
}

bool write_definition(const std::u16string& ini, const WatermarkDefinition& d, const std::u16string& oldTmp,
                      std::string* error) {
  const std::u16string& t = d.title;
  std::u16string tmp;
  // A text watermark, or one without a file, needs no copy: the old copy is deleted if it is this
  // user's own, and TmpFile is written empty.
  if (!d.text.empty() || d.file.empty()) {
    if (own_temp_copy(oldTmp)) DeleteFileW(oldTmp.c_str());
  } else {
    // Never write over a copy the file names unless it is this user's own.
    if (own_temp_copy(oldTmp) && CopyFileW(d.file.c_str(), oldTmp.c_str(), FALSE)) {
      // The old copy is refreshed in place only when it is this user's own; otherwise, or when the
      // refresh fails, a new copy is made.
      tmp = oldTmp;
    } else {
      tmp = make_temp_copy(d.file);
    }
    if (tmp.empty()) {
      *error = "cannot copy the bitmap " + kl_utf16_to_utf8(d.file.c_str());
      return false;
    }
  }
  // Keys are written in the format's order, and && stops at the first key that fails, leaving
  // later keys as they were. Angle -45 is written as 315, and File stays empty for a text
  // watermark.
  const bool ok = put(ini, t, u"Strings", d.text) && put(ini, t, u"Font", d.font) &&
                  put(ini, t, u"Size", number(clamp(d.size, 1, 400))) &&
                  put(ini, t, u"Style", number(clamp(d.style, 0, 3))) &&
                  put(ini, t, u"Color", number(clamp(d.darkness, 0, 100))) &&
                  put(ini, t, u"Angle", number(((d.angle % 360) + 360) % 360)) &&
                  put(ini, t, u"AutoCenter", d.autoCenter ? u"1" : u"0") &&
                  put(ini, t, u"x", number(clamp(d.x, -100, 100))) && put(ini, t, u"y", number(clamp(d.y, -100, 100))) &&
                  put(ini, t, u"Scale", number(clamp(d.scale, 25, 999))) &&
                  put(ini, t, u"File", d.text.empty() ? d.file : u"") && put(ini, t, u"TmpFile", tmp);
  if (!ok) *error = "cannot write the watermark file " + kl_utf16_to_utf8(ini.c_str());
  return ok;
}

}  // namespace

std::u16string watermark_file_path() {
  WCHAR windows[MAX_PATH] = {};
  const UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
  return n == 0 || n >= MAX_PATH ? std::u16string() : std::u16string(windows) + u"\\KLWMARK.INI";
}

// The title is used both as a section name and as a list value, so blanks at its ends and
// characters with meaning in INI lines are refused. An empty result means the title is acceptable.
std::string watermark_title_problem(const std::u16string& title) {
  if (title.empty()) return "a watermark needs a title";
  if (title.size() > kMaxTitle) return "a watermark title has at most 259 characters";
  if (title.front() == u' ' || title.back() == u' ' || title.front() == u'\t' || title.back() == u'\t')
    return "a watermark title cannot begin or end with a blank";
  if (title.front() == u';') return "a watermark title cannot begin with ';'";
  for (char16_t c : title)
    if (c == u'\r' || c == u'\n' || c == 0 || c == u'[' || c == u']' || c == u'=')
      return "a watermark title cannot hold a line break, '[', ']' or '='";
  return {};
}

// Reads keys 0, 1, 2 and so on until the first empty one or kMaxDefinitions. A gap would hide
// every title after it, which is why remove_watermark renumbers the list.
std::vector<std::u16string> watermark_titles(const std::u16string& ini) {
  std::vector<std::u16string> titles;
  for (int i = 0; i < kMaxDefinitions; ++i) {
    const std::u16string t = read(ini, kList, number(i).c_str());
    if (t.empty()) break;
    titles.push_back(t);
  }
  return titles;
}

// True only for a file directly inside this user's temp folder whose name starts with "kv" and
// ends with ".tmp", compared case-insensitively; this is the shape make_temp_copy creates. Any
// other path named by TmpFile is never deleted or overwritten.
bool own_temp_copy(const std::u16string& path) {
  const std::u16string folder = temp_folder();
  if (folder.empty() || path.size() <= folder.size() + 1) return false;
  if (kl_wcsicmp(path.substr(0, folder.size()).c_str(), folder.c_str()) != 0 || path[folder.size()] != u'\\')
    return false;
  const std::u16string name = path.substr(folder.size() + 1);
  // At least six characters, so the "kv" prefix and the ".tmp" suffix cannot overlap.
  if (name.find_first_of(u"\\/:") != std::u16string::npos || name.size() < 6) return false;
  return kl_wcsicmp(name.substr(0, 2).c_str(), u"kv") == 0 &&
         kl_wcsicmp(name.substr(name.size() - 4).c_str(), u".tmp") == 0;
}

bool add_watermark(const std::u16string& ini, const WatermarkDefinition& d, std::string* error) {
  const std::string problem = watermark_title_problem(d.title);
  if (!problem.empty()) {
    *error = problem;
    return false;
  }
  if (d.text.empty() && d.file.empty()) {
    *error = "a watermark needs a text or a bitmap file";
    return false;
  }
  // The bitmap is checked only when there is no text, since with text File is written empty
  // anyway.
  if (d.text.empty() && !looks_like_bmp(d.file)) {
    *error = "the BMP file for the watermark cannot be found or is not a BMP file";
    return false;
  }
  const std::vector<std::u16string> titles = watermark_titles(ini);
  WatermarkDefinition def = d;
  std::u16string oldTmp;
  bool known = false;
  // A title matching case-insensitively replaces that definition: its stored spelling stays the
  // section name, and its old temp copy is found for reuse.
  for (const std::u16string& t : titles)
    if (kl_wcsicmp(t.c_str(), d.title.c_str()) == 0) {
      def.title = t;
      oldTmp = read(ini, t, u"TmpFile");
      known = true;
    }
  // The limit applies only to a new title.
  if (!known && titles.size() >= static_cast<size_t>(kMaxDefinitions)) {
    *error = "the watermark file holds no more definitions";
    return false;
  }
  // The settings are written first, so a new title is listed only once its definition is in the
  // file.
  if (!write_definition(ini, def, oldTmp, error)) return false;
  // A new title takes the next number, the current count: with titles under 0 to 2 it goes under
  // key 3.
  if (!known && !put(ini, kList, number(static_cast<long>(titles.size())).c_str(), def.title)) {
    *error = "cannot write the watermark file";
    return false;
  }
  return true;
}

bool remove_watermark(const std::u16string& ini, const std::u16string& title, std::string* error) {
  std::vector<std::u16string> titles = watermark_titles(ini);
  size_t at = titles.size();
  for (size_t i = 0; i < titles.size(); ++i)
    if (kl_wcsicmp(titles[i].c_str(), title.c_str()) == 0) at = i;
  if (at == titles.size()) {
    *error = "no watermark titled '" + kl_utf16_to_utf8(title.c_str()) + "'";
    return false;
  }
  const std::u16string tmp = read(ini, titles[at], u"TmpFile");
  if (own_temp_copy(tmp)) DeleteFileW(tmp.c_str());
  // A null key deletes the whole section. The list is then cleared and rewritten from 0, so no gap
  // ends later lookups early.
  WritePrivateProfileStringW(titles[at].c_str(), nullptr, nullptr, ini.c_str());
  titles.erase(titles.begin() + static_cast<long>(at));
  WritePrivateProfileStringW(kList, nullptr, nullptr, ini.c_str());
  for (size_t i = 0; i < titles.size(); ++i) put(ini, kList, number(static_cast<long>(i)).c_str(), titles[i]);
  return true;
}

void install_ready_watermarks(const std::u16string& ini) {
  const std::vector<std::u16string> titles = watermark_titles(ini);
  auto has = [&](const char16_t* t) {
    for (const std::u16string& x : titles)
      if (kl_wcsicmp(x.c_str(), t) == 0) return true;
    return false;
  };
  struct Ready {
    const char16_t* title;
    int size, angle, darkness;
  };
  // Three bold (style 2) text watermarks, each given with its size, angle in degrees and darkness
  // from 0 to 100.
  const Ready ready[] = {{u"CONFIDENTIAL", 72, 45, 20}, {u"DRAFT", 96, 45, 20}, {u"COPY", 96, 0, 15}};
  for (const Ready& r : ready) {
    // Titles already present in any case are left alone, so running this again changes nothing.
    if (has(r.title)) continue;
    WatermarkDefinition d;
    d.title = d.text = r.title;
    d.size = r.size;
    d.angle = r.angle;
    d.darkness = r.darkness;
    d.style = 2;
    // Failures are ignored, so one definition that cannot be written does not stop the others.
    std::string ignored;
    (void)add_watermark(ini, d, &ignored);
  }
}
