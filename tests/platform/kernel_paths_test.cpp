// Windows paths on the system root (C:) and the POSIX root (Z:): full-path
// text rules, case-insensitive matching on disk, and the current directory.
#include <gtest/gtest.h>

#include <string>

#include "kernel/errors.h"
#include "kernel/paths.h"
#include "kernel/strings.h"
#include "temp_system_root.h"

namespace {

constexpr DWORD kJunkError = 0xDEADBEEF;

// Converts UTF-16 to UTF-8 for comparisons and failure messages.
std::string narrow(std::u16string_view s) { return kl_utf16_to_utf8(s); }

class KernelPaths : public ::testing::Test {
 protected:
  // The file is created with mixed case, and the current directory is set so that relative inputs
  // resolve below C:\Data.
  void SetUp() override {
    root_.write_file("Data\\Models\\Laser.TXT", "x");
    ASSERT_TRUE(SetCurrentDirectoryW(u"C:\\Data"));
  }
  TempSystemRoot root_;
};

TEST_F(KernelPaths, FullPathNameAppliesWindowsTextRules) {
  struct Case {
    const char16_t* in;
    const char* expected;
  } cases[] = {
      {u"C:\\a\\b", "C:\\a\\b"},           {u"c:/a/b", "C:\\a\\b"},
      {u"C:\\a\\.\\b\\..\\c", "C:\\a\\c"}, {u"C:\\..\\..\\a", "C:\\a"},
      {u"C:\\a\\", "C:\\a\\"},             {u"C:\\a\\..", "C:\\"},
      {u"x.txt", "C:\\Data\\x.txt"},       {u"..\\y", "C:\\y"},
      {u"\\z", "C:\\z"},                   {u"C:rel", "C:\\Data\\rel"},
      {u"Z:rel", "Z:\\rel"},               {u"C:\\a\\name. . ", "C:\\a\\name"},
      {u"Z:\\tmp\\*.ini", "Z:\\tmp\\*.ini"}, {u"\\\\?\\C:\\a", "C:\\a"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    WCHAR buf[MAX_PATH];
    LPWSTR file = nullptr;
    SetLastError(kJunkError);
    DWORD n = GetFullPathNameW(cases[i].in, MAX_PATH, buf, &file);
    EXPECT_EQ(narrow(buf), cases[i].expected) << "case " << i;
    // The return value is the length without the terminator, and success leaves the last error as
    // it was.
    EXPECT_EQ(n, std::string(cases[i].expected).size()) << "case " << i;
    EXPECT_EQ(GetLastError(), kJunkError) << "case " << i;
    // The file part is whatever follows the last backslash. When that is empty, as for "C:\a\" or
    // "C:\", the file pointer stays null.
    std::string expectedFile = cases[i].expected;
    expectedFile = expectedFile.substr(expectedFile.rfind('\\') + 1);
    if (expectedFile.empty()) EXPECT_EQ(file, nullptr) << "case " << i;
    else EXPECT_EQ(file ? narrow(file) : "", expectedFile) << "case " << i;
  }
}

TEST_F(KernelPaths, FullPathNameSizeRulesAndErrors) {
  // "C:\Data\x" is 9 characters, so an 8-character buffer is too small and must keep its '#'.
  WCHAR buf[8] = {u'#', 0};
  SetLastError(kJunkError);
  EXPECT_EQ(GetFullPathNameW(u"C:\\Data\\x", 8, buf, nullptr), 10u);  // needed, with terminator
  EXPECT_EQ(buf[0], u'#');
  EXPECT_EQ(GetLastError(), kJunkError);
  // Seven characters plus the terminator fit exactly in 8, so the call returns the length 7.
  EXPECT_EQ(GetFullPathNameW(u"C:\\abcd", 8, buf, nullptr), 7u);
  struct Case {
    const char16_t* in;
    DWORD error;
  } bad[] = {{u"", ERROR_INVALID_NAME}, {nullptr, ERROR_INVALID_NAME}, {u"\\\\server\\share", ERROR_BAD_NETPATH}};
  // Empty and null inputs are invalid names, and UNC server paths report a bad network path.
  for (size_t i = 0; i < std::size(bad); ++i) {
    SetLastError(kJunkError);
    EXPECT_EQ(GetFullPathNameW(bad[i].in, 8, buf, nullptr), 0u) << "case " << i;
    EXPECT_EQ(GetLastError(), bad[i].error) << "case " << i;
  }
}

TEST_F(KernelPaths, ResolveMatchesNamesWithoutCaseAndKeepsCaseOfNewNames) {
  struct Case {
    const char16_t* in;
    std::string expected;  // below the root
  } cases[] = {
      {u"C:\\DATA\\models\\laser.txt", "Data/Models/Laser.TXT"},
      {u"c:/data/MODELS/new.txt", "Data/Models/new.txt"},
      {u"models\\LASER.txt", "Data/Models/Laser.TXT"},
      {u"C:\\Data\\..\\..\\..\\data", "Data"},
      {u"C:\\", ""},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::string posix;
    SetLastError(kJunkError);
    ASSERT_TRUE(kl_resolve_path(cases[i].in, posix)) << "case " << i;
    EXPECT_EQ(posix, root_.posix(cases[i].expected)) << "case " << i;
    // Success leaves the last error untouched.
    EXPECT_EQ(GetLastError(), kJunkError) << "case " << i;
  }
}

TEST_F(KernelPaths, ResolveErrors) {
  struct Case {
    const char16_t* in;
    DWORD error;
  } cases[] = {
      {u"C:\\Data\\missing\\x.txt", ERROR_PATH_NOT_FOUND},
      {u"C:\\Data\\Models\\Laser.txt\\x", ERROR_PATH_NOT_FOUND},  // a file is no folder
      {u"C:\\Data\\a<b", ERROR_INVALID_NAME},
      {u"C:\\Data\\a|b", ERROR_INVALID_NAME},
      {u"C:\\Data\\a:stream", ERROR_INVALID_NAME},
      {u"Q:\\x", ERROR_INVALID_DRIVE},
      {u"", ERROR_INVALID_NAME},
      {u"\\\\server\\share\\x", ERROR_BAD_NETPATH},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    // A failure must leave the output string as it was.
    std::string posix = "unchanged";
    SetLastError(kJunkError);
    EXPECT_FALSE(kl_resolve_path(cases[i].in, posix)) << "case " << i;
    EXPECT_EQ(GetLastError(), cases[i].error) << "case " << i;
    EXPECT_EQ(posix, "unchanged") << "case " << i;
  }
  std::string posix;
  // Unlike kl_resolve_path, kl_map_path succeeds when folders are missing and keeps their given
  // case.
  EXPECT_TRUE(kl_map_path(u"C:\\Data\\missing\\Deeper\\x.txt", posix));
  EXPECT_EQ(posix, root_.posix("Data/missing/Deeper/x.txt"));
}

TEST_F(KernelPaths, DriveZIsThePosixRootAndRootsMapBack) {
  std::string posix;
  ASSERT_TRUE(kl_resolve_path(u"Z:\\", posix));
  EXPECT_EQ(posix, "/");
  // ".." is applied to the text before lookup, so "ETC" is never looked up and the result is /etc.
  ASSERT_TRUE(kl_resolve_path(u"z:\\..\\ETC\\..\\etc", posix));
  EXPECT_EQ(posix, "/etc");
  // Paths below the root map to C:, and the root itself maps to C:\.
  std::u16string windows = kl_windows_path_of(root_.posix("Data/Models/Laser.TXT"));
  EXPECT_EQ(narrow(windows), "C:\\Data\\Models\\Laser.TXT");
  EXPECT_EQ(narrow(kl_windows_path_of(root_.path())), "C:\\");
  // A sibling whose name starts with the root's is not below the root.
  std::string sibling = root_.path() + "x/f";
  // Any other POSIX path goes to Z:, with slashes turned into backslashes.
  std::string expected = "Z:" + sibling;
  for (auto& c : expected) c = c == '/' ? '\\' : c;
  EXPECT_EQ(narrow(kl_windows_path_of(sibling)), expected);
  EXPECT_EQ(narrow(kl_windows_path_of("/usr/share")), "Z:\\usr\\share");
  EXPECT_EQ(narrow(kl_windows_path_of("/")), "Z:\\");
}

TEST_F(KernelPaths, CurrentDirectoryRulesAndSizes) {
  WCHAR buf[MAX_PATH];
  SetLastError(kJunkError);
  EXPECT_EQ(GetCurrentDirectoryW(MAX_PATH, buf), 7u);
  EXPECT_EQ(narrow(buf), "C:\\Data");
  // A 7-character buffer cannot hold "C:\Data" plus its terminator, so the call returns the needed
  // size 8 and leaves the last error alone.
  EXPECT_EQ(GetCurrentDirectoryW(7, buf), 8u);
  EXPECT_EQ(GetLastError(), kJunkError);

  // A relative name is joined to the current directory and its trailing backslash is dropped,
  // giving a path of 14 characters.
  ASSERT_TRUE(SetCurrentDirectoryW(u"models\\"));
  EXPECT_EQ(GetCurrentDirectoryW(MAX_PATH, buf), 14u);
  EXPECT_EQ(narrow(buf), "C:\\Data\\models");  // the case given is kept
  struct Case {
    const char16_t* in;
    DWORD error;
  } cases[] = {{u"C:\\nowhere", ERROR_FILE_NOT_FOUND},
               {u"C:\\nowhere\\deeper", ERROR_PATH_NOT_FOUND},
               {u"C:\\Data\\Models\\Laser.txt", ERROR_DIRECTORY},
               {u"Q:\\", ERROR_PATH_NOT_FOUND}};
  // A missing last component gives ERROR_FILE_NOT_FOUND, but a missing parent gives
  // ERROR_PATH_NOT_FOUND. A file gives ERROR_DIRECTORY, and an unknown drive here gives
  // ERROR_PATH_NOT_FOUND rather than the resolver's ERROR_INVALID_DRIVE.
  for (size_t i = 0; i < std::size(cases); ++i) {
    SetLastError(kJunkError);
    EXPECT_FALSE(SetCurrentDirectoryW(cases[i].in)) << "case " << i;
    EXPECT_EQ(GetLastError(), cases[i].error) << "case " << i;
  }
  // Each failed call must leave the current directory as it was.
  GetCurrentDirectoryW(MAX_PATH, buf);
  EXPECT_EQ(narrow(buf), "C:\\Data\\models");
}

}  // namespace
