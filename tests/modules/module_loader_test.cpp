// The module loader: entry calls on load and last free, reference counts,
// data-file loads that run no code, own-export lookup, names and paths,
// and the failures, each checked with its last error.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "kernel/errors.h"
#include "kernel/modules.h"
#include "kernel/paths.h"
#include "kernel/resources.h"
#include "kernel/strings.h"
#include "temp_system_root.h"

namespace {

// Sentinel put into the last error before a call, so a check can tell whether the call set the
// error or left it untouched.
constexpr DWORD kJunkError = 0xDEADBEEF;

// Formats a handle with %p, the same way the test module's report does, so the text read back from
// the environment compares equal for the same handle.
std::string handle_text(const void* h) {
  char text[32];
  std::snprintf(text, sizeof text, "%p", h);
  return text;
}

// An unset variable comes back as the empty string, so "not reported" and "reported empty" compare
// alike.
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

class ModuleLoaderTest : public ::testing::Test {
 protected:
  // Environment variables outlive the module and the previous test, so each test starts with none
  // of the module's reports; a leftover KL_TEST_FAIL_ATTACH would make every later load refuse.
  void SetUp() override {
    for (const char* v : {"KL_TEST_CODE_RAN", "KL_TEST_ATTACH", "KL_TEST_DETACH",
                          "KL_TEST_FAIL_ATTACH"})
      unsetenv(v);
  }
  // A fresh copy of the test module at C:\<relative>; returns its Windows path.
  std::u16string install(const std::string& relative) {
    // The host path under the temporary root that the Windows path C:\<relative> names.
    std::filesystem::path to = root_.posix(relative);
    std::filesystem::create_directories(to.parent_path());
    // Overwriting lets install be called again for a name that is already present.
    std::filesystem::copy_file(TEST_ENTRY_MODULE_PATH, to,
                               std::filesystem::copy_options::overwrite_existing);
    std::u16string windows = u"C:\\";
    // Each byte is widened as is and each '/' becomes '\', so relative must be ASCII;
    // "Drivers/ENTRY.DLL" gives C:\Drivers\ENTRY.DLL.
    for (char c : relative) windows.push_back(c == '/' ? u'\\' : static_cast<char16_t>(c));
    return windows;
  }
  TempSystemRoot root_;
};

TEST_F(ModuleLoaderTest, EntryRunsAtFirstLoadAndLastFree) {
  std::u16string path = install("Drivers/ENTRY.DLL");
  HMODULE first = LoadLibraryW(path.c_str());
  ASSERT_NE(first, nullptr) << GetLastError();
  EXPECT_EQ(env("KL_TEST_ATTACH"), handle_text(first)) << "entry gets the module handle";

  unsetenv("KL_TEST_ATTACH");
  // A second load of the same path returns the same handle and adds a reference; clearing
  // KL_TEST_ATTACH first shows that the entry does not run again.
  HMODULE second = LoadLibraryW(path.c_str());
  EXPECT_EQ(second, first);
  EXPECT_EQ(env("KL_TEST_ATTACH"), "") << "attach runs once per process";

  // The count drops from 2 to 1, so no detach runs, and calling the export through the second
  // handle shows that the code is still mapped.
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_EQ(env("KL_TEST_DETACH"), "") << "still referenced";
  using AnswerFn = int (*)();
  auto answer = reinterpret_cast<AnswerFn>(GetProcAddress(second, "test_module_answer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);

  // The last free runs the entry with PROCESS_ATTACH's handle, and the handle is dead from then
  // on, so a third free fails with ERROR_INVALID_HANDLE.
  EXPECT_TRUE(FreeLibrary(second));
  EXPECT_EQ(env("KL_TEST_DETACH"), handle_text(first));
  SetLastError(kJunkError);
  EXPECT_FALSE(FreeLibrary(first));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(ModuleLoaderTest, DataFileLoadsRunNoCodeAndGiveResources) {
  // Each flag gets its own file, named with the flag's value, so no load finds an earlier load's
  // record.
  const DWORD flags[] = {LOAD_LIBRARY_AS_DATAFILE, LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE,
                         LOAD_LIBRARY_AS_IMAGE_RESOURCE};
  for (DWORD f : flags) {
    std::u16string path = install("Data/DATA" + std::to_string(f) + ".DLL");
    HMODULE m = LoadLibraryExW(path.c_str(), nullptr, f);
    ASSERT_NE(m, nullptr) << "flags " << f;
    // Neither the module's static initialisation nor its entry runs for a data-file load.
    EXPECT_EQ(env("KL_TEST_CODE_RAN"), "") << "flags " << f;
    EXPECT_EQ(env("KL_TEST_ATTACH"), "") << "flags " << f;
    WCHAR text[32];
    // String 1 is "entry module", 12 characters; LoadStringW counts them without the terminator.
    EXPECT_EQ(LoadStringW(m, 1, text, 32), 12) << "flags " << f;
    EXPECT_EQ(std::u16string(text), u"entry module");

    SetLastError(kJunkError);
    // A data-file handle has no exports at all, so the lookup fails with ERROR_MOD_NOT_FOUND
    // rather than ERROR_PROC_NOT_FOUND.
    EXPECT_EQ(GetProcAddress(m, "test_module_answer"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(GetModuleHandleW(path.c_str()), nullptr) << "data files are not listed";
    WCHAR name[MAX_PATH];
    EXPECT_EQ(GetModuleFileNameW(m, name, MAX_PATH), 0u);
    EXPECT_TRUE(FreeLibrary(m));
    EXPECT_EQ(env("KL_TEST_DETACH"), "");
  }
}

// A data-file load of a path already loaded as code returns the code handle and counts as a
// reference: detach waits for the second free.
TEST_F(ModuleLoaderTest, DataFileLoadOfALoadedModuleSharesItsRecord) {
  std::u16string path = install("Drivers/SHARED.DLL");
  HMODULE code = LoadLibraryW(path.c_str());
  ASSERT_NE(code, nullptr);
  HMODULE data = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  EXPECT_EQ(data, code);
  EXPECT_TRUE(FreeLibrary(data));
  EXPECT_EQ(env("KL_TEST_DETACH"), "");
  EXPECT_TRUE(FreeLibrary(code));
  EXPECT_EQ(env("KL_TEST_DETACH"), handle_text(code));
}

TEST_F(ModuleLoaderTest, GetProcAddressFindsOnlyTheModulesOwnExports) {
  HMODULE m = LoadLibraryW(install("Drivers/PROCS.DLL").c_str());
  ASSERT_NE(m, nullptr);
  EXPECT_NE(GetProcAddress(m, "test_module_answer"), nullptr);
  // Names the module imports from the platform, and its hidden entry.
  for (const char* name : {"SetLastError", "KlRegisterModuleEntry", "test_module_entry", ""}) {
    SetLastError(kJunkError);
    EXPECT_EQ(GetProcAddress(m, name), nullptr) << name;
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND) << name;
  }
  SetLastError(kJunkError);
  // An integer in place of the name pointer is an ordinal request; it must fail with
  // ERROR_PROC_NOT_FOUND rather than be read as a string.
  EXPECT_EQ(GetProcAddress(m, reinterpret_cast<LPCSTR>(1)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  FreeLibrary(m);
}

// The entry returns FALSE; the loader still runs it with PROCESS_DETACH, unloads, returns null
// with ERROR_DLL_INIT_FAILED, and leaves no record that GetModuleHandleW could find.
TEST_F(ModuleLoaderTest, RefusedAttachUnloadsWithDetach) {
  setenv("KL_TEST_FAIL_ATTACH", "1", 1);
  std::u16string path = install("Drivers/REFUSE.DLL");
  SetLastError(kJunkError);
  EXPECT_EQ(LoadLibraryW(path.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_DLL_INIT_FAILED);
  EXPECT_NE(env("KL_TEST_DETACH"), "");
  EXPECT_EQ(GetModuleHandleW(u"REFUSE.DLL"), nullptr);
}

// A missing file or folder, and a folder given as the module, all give ERROR_MOD_NOT_FOUND; a file
// that is not a module gives ERROR_BAD_EXE_FORMAT even as a data file; the empty path gives
// ERROR_INVALID_PARAMETER.
TEST_F(ModuleLoaderTest, LoadFailuresSayWhy) {
  root_.write_file("Drivers/TEXT.DLL", "this is not a module");
  struct Case {
    const char16_t* path;
    DWORD flags;
    DWORD error;
  } cases[] = {
      {u"C:\\Drivers\\MISSING.DLL", 0, ERROR_MOD_NOT_FOUND},
      {u"C:\\Drivers\\MISSING.DLL", LOAD_LIBRARY_AS_DATAFILE, ERROR_MOD_NOT_FOUND},
      {u"C:\\NoSuchFolder\\X.DLL", 0, ERROR_MOD_NOT_FOUND},
      {u"C:\\Drivers\\TEXT.DLL", 0, ERROR_BAD_EXE_FORMAT},
      {u"C:\\Drivers\\TEXT.DLL", LOAD_LIBRARY_AS_DATAFILE, ERROR_BAD_EXE_FORMAT},
      {u"C:\\Drivers", 0, ERROR_MOD_NOT_FOUND},
      {u"", 0, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SetLastError(kJunkError);
    EXPECT_EQ(LoadLibraryExW(c.path, nullptr, c.flags), nullptr) << kl_utf16_to_utf8(c.path);
    EXPECT_EQ(GetLastError(), c.error) << kl_utf16_to_utf8(c.path) << " flags " << c.flags;
  }
}

TEST_F(ModuleLoaderTest, NamesAndPaths) {
  std::u16string path = install("Drivers/NAMED.DLL");
  HMODULE m = LoadLibraryW(path.c_str());
  ASSERT_NE(m, nullptr);
  // Lookup ignores case, accepts the base name without its extension, and accepts the full path in
  // any case.
  for (const char16_t* name : {u"NAMED.DLL", u"named.dll", u"Named", u"C:\\drivers\\named.dll"})
    EXPECT_EQ(GetModuleHandleW(name), m) << kl_utf16_to_utf8(name);
  SetLastError(kJunkError);
  EXPECT_EQ(GetModuleHandleW(u"OTHER.DLL"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);

  WCHAR buf[MAX_PATH];
  // The count excludes the terminator, so it equals the path's length.
  EXPECT_EQ(GetModuleFileNameW(m, buf, MAX_PATH), path.size());
  EXPECT_EQ(std::u16string(buf), path);
  SetLastError(kJunkError);
  // A 5-unit buffer gets 4 characters and a terminator, "C:\D"; the return is the buffer size and
  // the last error is ERROR_INSUFFICIENT_BUFFER.
  EXPECT_EQ(GetModuleFileNameW(m, buf, 5), 5u) << "truncated: the buffer size";
  EXPECT_EQ(std::u16string(buf), u"C:\\D");
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

  // The program itself.
  HMODULE self = GetModuleHandleW(nullptr);
  ASSERT_NE(self, nullptr);
  ASSERT_GT(GetModuleFileNameW(nullptr, buf, MAX_PATH), 0u);
  EXPECT_TRUE(std::u16string(buf).ends_with(u"module_tests"));
  // Both calls write buf; only the counts are compared, showing that null and the program's handle
  // name the same module.
  EXPECT_EQ(GetModuleFileNameW(self, buf, MAX_PATH), GetModuleFileNameW(nullptr, buf, MAX_PATH));
  FreeLibrary(m);
}

TEST_F(ModuleLoaderTest, BareNamesSearchTheSystemFolderButNotTheCurrentOne) {
  install("Windows/System32/SYSMOD.DLL");
  // The bare name without extension is found in C:\Windows\System32; the stored path is compared
  // without case.
  HMODULE m = LoadLibraryW(u"sysmod");
  ASSERT_NE(m, nullptr);
  WCHAR buf[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(m, buf, MAX_PATH), 0u);
  EXPECT_EQ(kl_wcsicmp(buf, u"C:\\Windows\\System32\\SYSMOD.DLL"), 0);
  // This adds a second reference to the same module, hence the two frees that follow.
  EXPECT_EQ(LoadLibraryW(u"SYSMOD.DLL"), m) << "a loaded module answers its bare name";
  FreeLibrary(m);
  FreeLibrary(m);

  install("Work/CWDMOD.DLL");
  // The file exists in the current folder, yet a bare name is not searched there.
  ASSERT_TRUE(SetCurrentDirectoryW(u"C:\\Work"));
  SetLastError(kJunkError);
  EXPECT_EQ(LoadLibraryW(u"CWDMOD.DLL"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

// The driver modules themselves load and unload through the loader: their
// entries run at attach (KLUI64 creates its lock and hands it to the model
// cache) and at detach, twice over in one process.
TEST_F(ModuleLoaderTest, DriverModulesAttachAndDetachCleanly) {
  for (const char* path : {KLGR64_PATH, KLUI64_PATH, KLSPOOL_PATH}) {
    std::u16string windows = kl_windows_path_of(path);
    // The second round shows that a module can attach again after its first detach in the same
    // process.
    for (int round = 0; round < 2; ++round) {
      SetLastError(kJunkError);
      HMODULE module = LoadLibraryW(windows.c_str());
      ASSERT_NE(module, nullptr) << path << " error " << GetLastError();
      EXPECT_TRUE(FreeLibrary(module)) << path;
    }
  }
}

// The spooler's own module is answered by the platform, which provides its
// functions, whatever the case of the name and with or without extension.
TEST_F(ModuleLoaderTest, SpoolerModuleIsThePlatformsOwn) {
  // Every spelling resolves to the platform's module and reports one fixed System32 path in lower
  // case, even when asked in upper case.
  for (const char16_t* name : {u"spoolss.dll", u"SPOOLSS.DLL", u"spoolss"}) {
    SetLastError(kJunkError);
    HMODULE m = LoadLibraryW(name);
    ASSERT_NE(m, nullptr) << GetLastError();
    EXPECT_NE(GetProcAddress(m, "RevertToPrinterSelf"), nullptr);
    EXPECT_NE(GetProcAddress(m, "ImpersonatePrinterClient"), nullptr);
    WCHAR path[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameW(m, path, MAX_PATH), 0u);
    EXPECT_EQ(kl_utf16_to_utf8(path), "C:\\Windows\\System32\\spoolss.dll");
    EXPECT_TRUE(FreeLibrary(m));
  }
}

}  // namespace
