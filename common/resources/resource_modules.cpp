// Loading the package's resource modules by full path as data files, and
// resource lookup with the fall-back to the caller's own module.
//
// The file names come from the settings record and the driver's file list,
// both outside input: a name that is not a plain file name (a folder part,
// a drive, "." or "..") is refused, so the name can never point the load
// at another folder. A module is never looked for by its bare name through
// a search order.
#include "common/resources/resource_modules.h"

#include <string>

#include "common/settings/driver_names.h"
#include "kernel/modules.h"
#include "kernel/resources.h"
#include "kernel/strings.h"

namespace {

// "X:\..." within MAX_PATH: a path that does not depend on the current
// folder.
bool is_absolute(const std::u16string& p) {
  return p.size() >= 3 && p.size() <= MAX_PATH && p[1] == u':' && (p[2] == u'\\' || p[2] == u'/');
}

std::u16string bounded(LPCWSTR text) {
  return text ? std::u16string(text, kl_wcsnlen(text, MAX_PATH + 1)) : std::u16string();
}

// The folder part of an absolute Windows path ("C:\a\b.dat" -> "C:\a"),
// or empty when the path is not absolute.
std::u16string folder_of(LPCWSTR path) {
  std::u16string p = bounded(path);
  if (!is_absolute(p)) return {};
  return p.substr(0, p.find_last_of(u"\\/"));
}

bool is_plain_file_name(const std::u16string& name) {
  return !name.empty() && name != u"." && name != u".." &&
         name.find_first_of(u"\\/:") == std::u16string::npos;
}

HMODULE load_from(const std::u16string& folder, const std::u16string& name) {
  if (folder.empty() || !is_plain_file_name(name)) return nullptr;
  std::u16string full = folder + u"\\" + name;
  return LoadLibraryExW(full.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

std::u16string name_or_default(LPCWSTR name, LPCWSTR fallback) {
  return name && *name ? bounded(name) : std::u16string(fallback);
}

}  // namespace

HMODULE load_language_module_beside(HMODULE own) {
  WCHAR path[MAX_PATH + 1] = {};
  DWORD n = GetModuleFileNameW(own, path, MAX_PATH + 1);
  if (n == 0 || n > MAX_PATH) return nullptr;
  return load_from(folder_of(path), kLanguageResourceFileDefault);
}

HMODULE load_language_module_for_data_file(LPCWSTR dataFilePath, LPCWSTR fileName) {
  return load_from(folder_of(dataFilePath),
                   name_or_default(fileName, kLanguageResourceFileDefault));
}

HMODULE load_model_module(LPCWSTR modelDescriptionPath, LPCWSTR fileName) {
  return load_from(folder_of(modelDescriptionPath),
                   name_or_default(fileName, kModelResourceFileDefault));
}

HMODULE load_language32_module(LPCWSTR driverDirectory) {
  std::u16string dir = bounded(driverDirectory);
  while (dir.size() > 3 && (dir.back() == u'\\' || dir.back() == u'/')) dir.pop_back();
  if (!is_absolute(dir)) return nullptr;
  std::u16string name;
  for (const char* c = kLanguageResource32File; *c; ++c) name.push_back(static_cast<WCHAR>(*c));
  for (const char16_t* sub : {u"\\3", u"\\2"})
    if (HMODULE m = load_from(dir + sub, name)) return m;
  return nullptr;
}

void free_resource_module(HMODULE module) {
  if (module) FreeLibrary(module);
}

int load_source_string(const ResourceSource& source, UINT id, LPWSTR buffer, int cap) {
  if (!buffer || cap <= 0) return 0;
  buffer[0] = 0;
  if (source.outside) {
    int n = LoadStringW(source.outside, id, buffer, cap);
    if (n > 0) return n;
  }
  if (source.own) return LoadStringW(source.own, id, buffer, cap);
  return 0;
}

bool find_source_resource(const ResourceSource& source, LPCWSTR type, LPCWSTR name,
                          FoundResource& out) {
  out = {};
  for (HMODULE m : {source.outside, source.own}) {
    if (!m) continue;
    HRSRC r = FindResourceW(m, name, type);
    if (!r) continue;
    const void* data = LockResource(LoadResource(m, r));
    if (!data) continue;
    out = {m, data, SizeofResource(m, r)};
    return true;
  }
  return false;
}

bool find_source_dialog(const ResourceSource& source, UINT id, FoundResource& out) {
  return find_source_resource(source, RT_DIALOG, MAKEINTRESOURCEW(static_cast<WORD>(id)), out);
}

bool find_source_rcdata(const ResourceSource& source, UINT id, FoundResource& out) {
  return find_source_resource(source, RT_RCDATA, MAKEINTRESOURCEW(static_cast<WORD>(id)), out);
}
