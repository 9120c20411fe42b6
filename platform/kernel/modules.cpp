// The module loader: LoadLibraryW/ExW, FreeLibrary, GetProcAddress,
// GetModuleHandleW, GetModuleFileNameW and the entry-point registration.
//
// State: one list of module records under one recursive lock (the loader
// lock: an entry function may load other modules on the same thread).
//   code load:      resolve path -> dlopen -> record (refs 1) -> read the
//                   resource table -> entry(ATTACH); a FALSE answer gets
//                   entry(DETACH), dlclose and ERROR_DLL_INIT_FAILED
//   data-file load: resolve path -> check ELF -> record -> read the table
//                   (no dlopen, no code of the module runs)
//   FreeLibrary:    refs - 1; at 0 entry(DETACH) for an attached code
//                   module, record dropped, dlclose
// A data-file load of a file that is loaded as code shares the code
// module's record, as on Windows. The program's own record (GetModuleHandleW
// of null) is made on first use and never freed.
#include "kernel/modules.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <mutex>

#include "kernel/errors.h"
#include "kernel/module_registry.h"
#include "kernel/paths.h"
#include "kernel/strings.h"

namespace {

struct ModuleRecord {
  std::u16string windows_path;
  std::string posix_path;  // canonical
  void* dl = nullptr;      // null for data-file loads
  const void* base = nullptr;
  bool data_file = false;
  bool main_program = false;
  bool attached = false;
  LONG refs = 1;
  DllEntryProc entry = nullptr;
  KlResourceTable table;
};

struct Loader {
  std::recursive_mutex lock;
  std::list<std::unique_ptr<ModuleRecord>> modules;
  ModuleRecord* main = nullptr;
  // Registered entries by load base. A lock of their own: registration runs
  // inside dlopen, which may come from a thread that holds no loader lock.
  std::mutex entries_lock;
  std::map<const void*, DllEntryProc> entries;
};

// Never destroyed: modules unregister from their static destructors, which
// may run after this library's own.
Loader& loader() {
  static Loader* l = new Loader;
  return *l;
}

HMODULE handle_of(ModuleRecord* r) { return reinterpret_cast<HMODULE>(r); }

ModuleRecord* find_record(HMODULE h) {
  for (auto& r : loader().modules)
    if (handle_of(r.get()) == h) return r.get();
  return nullptr;
}

const void* base_of_address(const void* p) {
  Dl_info info{};
  return dladdr(p, &info) ? info.dli_fbase : nullptr;
}

const void* base_of_entry(DllEntryProc f) {
  void* p = nullptr;
  static_assert(sizeof p == sizeof f);
  std::memcpy(&p, &f, sizeof p);
  return base_of_address(p);
}

const void* base_of_handle(void* dl) {
  link_map* lm = nullptr;
  if (dlinfo(dl, RTLD_DI_LINKMAP, &lm) != 0 || !lm) return nullptr;
  return base_of_address(lm->l_ld);
}

std::string canonical(const std::string& posix) {
  char buf[PATH_MAX];
  return realpath(posix.c_str(), buf) ? std::string(buf) : posix;
}

bool is_regular_file(const std::string& posix) {
  struct stat st {};
  return stat(posix.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool has_folder(std::u16string_view name) {
  return name.find_first_of(u"\\/:") != std::u16string_view::npos;
}

std::u16string_view file_part(std::u16string_view path) {
  std::size_t cut = path.find_last_of(u"\\/:");
  return cut == std::u16string_view::npos ? path : path.substr(cut + 1);
}

// ".DLL" is assumed without an extension; a trailing dot means "none".
std::u16string with_default_extension(std::u16string name) {
  std::u16string_view file = file_part(name);
  if (!file.empty() && file.back() == u'.') {
    name.pop_back();
  } else if (file.find(u'.') == std::u16string_view::npos) {
    name += u".DLL";
  }
  return name;
}

bool same_text(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && kl_wcsnicmp(std::u16string(a).c_str(),
                                             std::u16string(b).c_str(), a.size()) == 0;
}

struct Location {
  std::u16string windows;
  std::string posix;  // canonical
};

bool locate_path(const std::u16string& path, Location& out) {
  std::u16string full;
  std::string posix;
  if (!kl_full_windows_path(path.c_str(), full) || !kl_resolve_path(full.c_str(), posix) ||
      !is_regular_file(posix))
    return false;
  out = {full, canonical(posix)};
  return true;
}

std::u16string program_folder();

// System modules whose functions the platform itself provides: a bare load
// of one of these names is answered by the platform library, so that
// GetProcAddress finds the functions there, as a driver expects of them.
constexpr const char16_t* kPlatformModuleNames[] = {u"spoolss.dll"};

// The platform's own name for `name` ("spoolss.dll"), or NULL.
const char16_t* platform_module_name(const std::u16string& name) {
  for (const char16_t* n : kPlatformModuleNames)
    if (same_text(name, n)) return n;
  return nullptr;
}

bool locate_platform_module(const char16_t* name, Location& out) {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&LoadLibraryExW), &info) || !info.dli_fname) return false;
  WCHAR system[MAX_PATH] = {};
  const UINT n = GetSystemDirectoryW(system, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return false;
  out = {std::u16string(system) + u"\\" + name, canonical(info.dli_fname)};
  return true;
}

// System modules the platform builds as modules of their own, beside its
// library: loading one by its bare name, or by its path in the system
// folder, gets that file.
struct CompanionModule {
  const char16_t* name;
  const char* file;
};
constexpr CompanionModule kCompanionModules[] = {{u"compstui.dll", "libcompstui.so"}};

bool locate_companion(const std::u16string& name, Location& out) {
  for (const CompanionModule& c : kCompanionModules) {
    if (!same_text(name, c.name)) continue;
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&LoadLibraryExW), &info) || !info.dli_fname) return false;
    std::string posix = canonical(info.dli_fname);
    posix = posix.substr(0, posix.find_last_of('/') + 1) + c.file;
    if (!is_regular_file(posix)) return false;
    WCHAR system[MAX_PATH] = {};
    const UINT n = GetSystemDirectoryW(system, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return false;
    out = {std::u16string(system) + u"\\" + c.name, posix};
    return true;
  }
  return false;
}

// A full path naming a companion module in the system folder.
bool locate_companion_path(const std::u16string& path, Location& out) {
  std::u16string full;
  WCHAR system[MAX_PATH] = {};
  const UINT n = GetSystemDirectoryW(system, MAX_PATH);
  if (n == 0 || n >= MAX_PATH || !kl_full_windows_path(path.c_str(), full)) return false;
  const std::size_t cut = full.find_last_of(u'\\');
  if (cut == std::u16string::npos || !same_text(full.substr(0, cut), system)) return false;
  return locate_companion(full.substr(cut + 1), out);
}

// A bare name: a loaded module of that file name first, then the program's
// folder, the system folder and the Windows folder. The current folder is
// not searched, so a file planted there cannot take the module's place.
bool locate_bare(const std::u16string& name, bool code_only, Location& out) {
  for (auto& r : loader().modules)
    if ((!code_only || !r->data_file) && same_text(file_part(r->windows_path), name)) {
      out = {r->windows_path, r->posix_path};
      return true;
    }
  if (const char16_t* own = platform_module_name(name)) return locate_platform_module(own, out);
  if (locate_companion(name, out)) return true;
  WCHAR system[MAX_PATH] = {}, windows[MAX_PATH] = {};
  std::u16string folders[3] = {program_folder(), {}, {}};
  UINT n = GetSystemDirectoryW(system, MAX_PATH);
  if (n > 0 && n < MAX_PATH) folders[1] = system;
  n = GetWindowsDirectoryW(windows, MAX_PATH);
  if (n > 0 && n < MAX_PATH) folders[2] = windows;
  for (const std::u16string& folder : folders)
    if (!folder.empty() && locate_path(folder + u"\\" + name, out)) return true;
  return false;
}

ModuleRecord* find_loaded(const std::string& posix, bool data_file) {
  for (auto& r : loader().modules)
    if (r->posix_path == posix && r->data_file == data_file) return r.get();
  return nullptr;
}

void read_table(ModuleRecord& r) {
  std::vector<std::uint8_t> section;
  if (kl_read_resource_section(r.posix_path, section)) r.table.parse(std::move(section));
}

ModuleRecord& main_record() {
  Loader& l = loader();
  if (l.main) return *l.main;
  auto r = std::make_unique<ModuleRecord>();
  r->posix_path = canonical("/proc/self/exe");
  r->windows_path = kl_windows_path_of(r->posix_path);
  r->dl = dlopen(nullptr, RTLD_NOW);
  r->base = r->dl ? base_of_handle(r->dl) : nullptr;
  r->main_program = true;
  read_table(*r);
  l.main = r.get();
  l.modules.push_back(std::move(r));
  return *l.main;
}

std::u16string program_folder() {
  std::u16string p = main_record().windows_path;
  std::size_t cut = p.find_last_of(u'\\');
  return cut == std::u16string::npos ? std::u16string() : p.substr(0, cut);
}

HMODULE add_record(std::unique_ptr<ModuleRecord> r) {
  ModuleRecord* raw = r.get();
  loader().modules.push_back(std::move(r));
  return handle_of(raw);
}

void drop_record(ModuleRecord* r) {
  loader().modules.remove_if([r](const auto& p) { return p.get() == r; });
}

HMODULE load_data_file(const Location& loc) {
  if (!kl_is_elf_file(loc.posix)) {
    SetLastError(ERROR_BAD_EXE_FORMAT);
    return nullptr;
  }
  auto r = std::make_unique<ModuleRecord>();
  r->windows_path = loc.windows;
  r->posix_path = loc.posix;
  r->data_file = true;
  read_table(*r);
  return add_record(std::move(r));
}

HMODULE load_code(const Location& loc, bool run_entry) {
  if (!kl_is_elf_file(loc.posix)) {
    SetLastError(ERROR_BAD_EXE_FORMAT);
    return nullptr;
  }
  void* dl = dlopen(loc.posix.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!dl) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // The same file under another name (a hard link) is the same module.
  for (auto& r : loader().modules)
    if (r->dl == dl && !r->main_program) {
      dlclose(dl);
      ++r->refs;
      return handle_of(r.get());
    }
  auto r = std::make_unique<ModuleRecord>();
  r->windows_path = loc.windows;
  r->posix_path = loc.posix;
  r->dl = dl;
  r->base = base_of_handle(dl);
  {
    std::lock_guard<std::mutex> entries_guard(loader().entries_lock);
    auto found = loader().entries.find(r->base);
    if (r->base && found != loader().entries.end()) r->entry = found->second;
  }
  read_table(*r);
  ModuleRecord* raw = r.get();
  HMODULE h = add_record(std::move(r));
  if (!run_entry || !raw->entry) return h;
  raw->attached = true;
  if (raw->entry(h, DLL_PROCESS_ATTACH, nullptr)) return h;
  raw->entry(h, DLL_PROCESS_DETACH, nullptr);
  drop_record(raw);
  dlclose(dl);
  SetLastError(ERROR_DLL_INIT_FAILED);
  return nullptr;
}

void copy_path_result(const std::u16string& path, LPWSTR buf, DWORD size, DWORD& result) {
  if (path.size() < size) {
    std::memcpy(buf, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
    result = static_cast<DWORD>(path.size());
    return;
  }
  // Windows' rule: as much as fits, terminated, the buffer size returned.
  std::memcpy(buf, path.data(), (size - 1) * sizeof(WCHAR));
  buf[size - 1] = 0;
  result = size;
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
}

}  // namespace

const KlResourceTable* kl_module_resource_table(HMODULE module) {
  std::lock_guard<std::recursive_mutex> guard(loader().lock);
  ModuleRecord* r = module ? find_record(module) : &main_record();
  return r ? &r->table : nullptr;
}

const KlResourceTable* kl_resource_table_owning(const void* hrsrc) {
  std::lock_guard<std::recursive_mutex> guard(loader().lock);
  main_record();
  for (auto& r : loader().modules)
    if (r->table.owns(hrsrc)) return &r->table;
  return nullptr;
}

extern "C" void KlRegisterModuleEntry(DllEntryProc entry) {
  const void* base = entry ? base_of_entry(entry) : nullptr;
  if (!base) return;
  std::lock_guard<std::mutex> guard(loader().entries_lock);
  loader().entries[base] = entry;
}

extern "C" void KlUnregisterModuleEntry(DllEntryProc entry) {
  std::lock_guard<std::mutex> guard(loader().entries_lock);
  auto& entries = loader().entries;
  for (auto it = entries.begin(); it != entries.end();)
    it = it->second == entry ? entries.erase(it) : std::next(it);
}

extern "C" HMODULE LoadLibraryExW(LPCWSTR fileName, HANDLE, DWORD flags) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const bool data_file = (flags & (LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE |
                                   LOAD_LIBRARY_AS_IMAGE_RESOURCE)) != 0;
  std::lock_guard<std::recursive_mutex> guard(loader().lock);
  std::u16string name = with_default_extension(fileName);
  Location loc;
  bool found = has_folder(name) ? (locate_path(name, loc) || locate_companion_path(name, loc))
                                : locate_bare(name, !data_file, loc);
  if (!found) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  if (ModuleRecord* r = find_loaded(loc.posix, false); r && !r->main_program) {
    ++r->refs;
    return handle_of(r);
  }
  if (!data_file) return load_code(loc, !(flags & DONT_RESOLVE_DLL_REFERENCES));
  if (ModuleRecord* r = find_loaded(loc.posix, true)) {
    ++r->refs;
    return handle_of(r);
  }
  return load_data_file(loc);
}

extern "C" HMODULE LoadLibraryW(LPCWSTR fileName) { return LoadLibraryExW(fileName, nullptr, 0); }

extern "C" BOOL FreeLibrary(HMODULE module) {
  std::lock_guard<std::recursive_mutex> guard(loader().lock);
  ModuleRecord* r = find_record(module);
  if (!r) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (r->main_program || --r->refs > 0) return TRUE;
  if (r->attached) r->entry(module, DLL_PROCESS_DETACH, nullptr);
  void* dl = r->dl;
  drop_record(r);
  if (dl) dlclose(dl);
  return TRUE;
}

extern "C" void* GetProcAddress(HMODULE module, LPCSTR procName) {
  std::lock_guard<std::recursive_mutex> guard(loader().lock);
  ModuleRecord* r = module ? find_record(module) : &main_record();
  if (!r) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (!r->dl) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  if (!procName || IS_INTRESOURCE(procName)) {  // ordinals are not kept
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  void* p = dlsym(r->dl, procName);
  // dlsym also searches the module's dependencies; only its own exports count.
  if (!p || base_of_address(p) != r->base) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return p;
}

extern "C" HMODULE GetModuleHandleW(LPCWSTR moduleName) {
  std::lock_guard<std::recursive_mutex> guard(loader().lock);
  if (!moduleName) return handle_of(&main_record());
  std::u16string name = with_default_extension(moduleName);
  std::u16string full;
  bool by_path = has_folder(name);
  if (by_path && !kl_full_windows_path(name.c_str(), full)) return nullptr;
  for (auto& r : loader().modules) {
    if (r->data_file) continue;
    if (by_path ? same_text(r->windows_path, full)
                : same_text(file_part(r->windows_path), name))
      return handle_of(r.get());
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

extern "C" DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
  std::lock_guard<std::recursive_mutex> guard(loader().lock);
  ModuleRecord* r = module ? find_record(module) : &main_record();
  if (!r || r->data_file) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  if (!fileName || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  DWORD result = 0;
  copy_path_result(r->windows_path, fileName, size, result);
  return result;
}
