// The system's folders, temporary names, environment, user and machine
// names and the locale set by the system root's configuration.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kernel/environment.h"
#include "kernel/errors.h"
#include "kernel/locale.h"
#include "kernel/paths.h"
#include "kernel/strings.h"
#include "temp_system_root.h"

namespace {

constexpr DWORD kJunkError = 0xDEADBEEF;

// Converts UTF-16 to UTF-8 for comparisons and failure messages.
std::string narrow(std::u16string_view s) { return kl_utf16_to_utf8(s); }

TEST(KernelSystem, FoldersFollowTheSizeRule) {
  TempSystemRoot root;
  // The temp folder path is built from the configured UserName.
  root.set_config("UserName", "kim");
  using Query = DWORD (*)(LPWSTR, DWORD);
  // Query gives each folder function the same (buffer, size) signature; the lambda for
  // GetTempPathW swaps the arguments because that function takes the size first.
  struct Case {
    Query query;
    std::string expected;
  } cases[] = {
      {[](LPWSTR b, DWORD n) -> DWORD { return GetWindowsDirectoryW(b, n); }, "C:\\Windows"},
      {[](LPWSTR b, DWORD n) -> DWORD { return GetSystemDirectoryW(b, n); }, "C:\\Windows\\System32"},
      {[](LPWSTR b, DWORD n) { return GetTempPathW(n, b); }, "C:\\Users\\kim\\AppData\\Local\\Temp\\"},
  };
  // For a string of len characters, a buffer of len has no room for the terminator, so the call
  // returns len + 1 and writes nothing. A null buffer with size 0 returns the same value. A buffer
  // of len + 1 succeeds and returns len, and none of these calls touch the last error.
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto len = static_cast<DWORD>(cases[i].expected.size());
    WCHAR buf[MAX_PATH] = {u'#', 0};
    SetLastError(kJunkError);
    EXPECT_EQ(cases[i].query(buf, len), len + 1) << "case " << i;  // no room for the terminator
    EXPECT_EQ(buf[0], u'#') << "case " << i;
    EXPECT_EQ(cases[i].query(nullptr, 0), len + 1) << "case " << i;
    EXPECT_EQ(cases[i].query(buf, len + 1), len) << "case " << i;
    EXPECT_EQ(narrow(buf), cases[i].expected) << "case " << i;
    EXPECT_EQ(GetLastError(), kJunkError) << "case " << i;
  }
  // The temp folder must also exist on disk below the root.
  EXPECT_TRUE(std::filesystem::is_directory(root.posix("Users/kim/AppData/Local/Temp")));
}

TEST(KernelSystem, TempFileNamesCreateUniqueFiles) {
  TempSystemRoot root;
  WCHAR temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  WCHAR first[MAX_PATH];
  WCHAR second[MAX_PATH];
  // With a unique value of 0, each call picks its own number and creates the file, so the two
  // calls return different values.
  UINT a = GetTempFileNameW(temp, u"KLPRINT", 0, first);
  UINT b = GetTempFileNameW(temp, u"KLPRINT", 0, second);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  std::string name = narrow(first);
  // Only the first three characters of the prefix are used, so names start with the temp path plus
  // "KLP" and end in ".tmp".
  EXPECT_EQ(name.rfind(narrow(temp) + "KLP", 0), 0u) << name;
  EXPECT_EQ(name.substr(name.size() - 4), ".tmp");
  std::string posix;
  ASSERT_TRUE(kl_resolve_path(first, posix));
  EXPECT_TRUE(std::filesystem::exists(posix));

  WCHAR named[MAX_PATH];
  SetLastError(kJunkError);
  // A nonzero unique value keeps only its low 16 bits, so 0x1BEEF becomes 0xBEEF. That value is
  // returned and written into the name as uppercase hex.
  EXPECT_EQ(GetTempFileNameW(u"C:\\nowhere", u"ab", 0x1BEEF, named), 0xBEEFu);
  EXPECT_EQ(narrow(named), "C:\\nowhere\\abBEEF.tmp");  // only formed, not created
  SetLastError(kJunkError);
  // With a unique value of 0 a file must be created, so a missing folder fails with
  // ERROR_DIRECTORY.
  EXPECT_EQ(GetTempFileNameW(u"C:\\nowhere", u"ab", 0, named), 0u);
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
}

TEST(KernelSystem, EnvironmentNamesIgnoreCaseAndFollowTheSizeRule) {
  // The value is 5 UTF-16 units long.
  ASSERT_TRUE(SetEnvironmentVariableW(u"KlTestVar", u"valu\u00e9"));
  WCHAR buf[16] = {u'#', 0};
  SetLastError(kJunkError);
  // A 5-unit buffer has no room for the terminator, so the call returns the needed size 6 and buf
  // keeps its '#'.
  EXPECT_EQ(GetEnvironmentVariableW(u"KLTESTVAR", buf, 5), 6u);
  EXPECT_EQ(buf[0], u'#');
  // With room for the terminator, the call returns the length 5.
  EXPECT_EQ(GetEnvironmentVariableW(u"kltestvar", buf, 6), 5u);
  EXPECT_EQ(narrow(buf), "valu\xC3\xA9");
  EXPECT_EQ(GetLastError(), kJunkError);
  ASSERT_TRUE(SetEnvironmentVariableW(u"KLTESTVAR", u""));  // same variable, any case
  // An empty value returns 0 but sets ERROR_SUCCESS, which distinguishes it from a missing
  // variable.
  EXPECT_EQ(GetEnvironmentVariableW(u"KlTestVar", buf, 16), 0u);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  // A null value deletes the variable.
  ASSERT_TRUE(SetEnvironmentVariableW(u"kltestvar", nullptr));
  SetLastError(kJunkError);
  EXPECT_EQ(GetEnvironmentVariableW(u"KlTestVar", buf, 16), 0u);
  EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);
  // Names that are empty or contain '=' are refused.
  for (const char16_t* bad : {u"", u"A=B"}) {
    SetLastError(kJunkError);
    EXPECT_FALSE(SetEnvironmentVariableW(bad, u"x"));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
}

TEST(KernelSystem, UserAndComputerNamesHaveTheirOwnSizeRules) {
  TempSystemRoot root;
  root.set_config("UserName", "kim");
  root.set_config("ComputerName", "office-pc-with-a-long-name");
  WCHAR buf[64];
  // GetUserNameW counts the terminator, so "kim" needs 4: a size of 3 fails and is raised to 4.
  DWORD size = 3;
  SetLastError(kJunkError);
  EXPECT_FALSE(GetUserNameW(buf, &size));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(size, 4u);
  size = 4;
  EXPECT_TRUE(GetUserNameW(buf, &size));
  EXPECT_EQ(size, 4u);  // terminator counted
  EXPECT_EQ(narrow(buf), "kim");

  // GetComputerNameW returns the name uppercased and cut to MAX_COMPUTERNAME_LENGTH characters, 15
  // here. A size of 15 leaves no room for the terminator, so the call fails with
  // ERROR_BUFFER_OVERFLOW and asks for 16.
  size = 15;
  SetLastError(kJunkError);
  EXPECT_FALSE(GetComputerNameW(buf, &size));
  EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(size, 16u);
  size = MAX_COMPUTERNAME_LENGTH + 1;
  EXPECT_TRUE(GetComputerNameW(buf, &size));
  EXPECT_EQ(size, 15u);  // terminator not counted
  EXPECT_EQ(narrow(buf), "OFFICE-PC-WITH-");

  root.set_config("UserName", "");
  size = 64;
  EXPECT_TRUE(GetUserNameW(buf, &size));  // falls back to the POSIX user
  // The fallback name has at least one character plus the counted terminator.
  EXPECT_GT(size, 1u);
}

TEST(KernelSystem, LocaleComesFromTheConfiguration) {
  TempSystemRoot root;
  // Without configuration, the language and the locale both default to 0x0409.
  EXPECT_EQ(GetUserDefaultLangID(), 0x0409);
  EXPECT_EQ(GetSystemDefaultLCID(), 0x0409u);
  // The country and language set in the root's configuration drive all the default-locale queries
  // below.
  root.set_country(49);
  root.set_language(0x0407);
  EXPECT_EQ(GetUserDefaultLangID(), 0x0407);
  EXPECT_EQ(GetSystemDefaultLangID(), 0x0407);
  EXPECT_EQ(GetUserDefaultLCID(), 0x0407u);
  struct Case {
    LCID lcid;
    LCTYPE type;
    std::string expected;
  } cases[] = {
      {LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, "49"},
      {LOCALE_SYSTEM_DEFAULT, LOCALE_ICOUNTRY | LOCALE_NOUSEROVERRIDE, "49"},
      {LOCALE_USER_DEFAULT, LOCALE_ILANGUAGE, "0407"},
      {LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, ","},
      {LOCALE_USER_DEFAULT, LOCALE_IMEASURE, "0"},
      {LOCALE_USER_DEFAULT, LOCALE_IPAPERSIZE, "9"},
      {LOCALE_USER_DEFAULT, LOCALE_SISO3166CTRYNAME, "DE"},
      {0x0409, LOCALE_ICOUNTRY, "1"},
      {0x0409, LOCALE_IPAPERSIZE, "1"},
      {0x0809, LOCALE_SISO3166CTRYNAME, "GB"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // For each query, a null buffer with size 0 returns the size needed with the terminator. One
    // less than that fails with ERROR_INSUFFICIENT_BUFFER, and the exact size returns that size.
    // Explicit locale IDs read their own values regardless of the configured ones.
    const auto needed = static_cast<int>(c.expected.size() + 1);
    WCHAR buf[16] = {u'#', 0};
    SetLastError(kJunkError);
    EXPECT_EQ(GetLocaleInfoW(c.lcid, c.type, nullptr, 0), needed) << "case " << i;
    EXPECT_EQ(GetLocaleInfoW(c.lcid, c.type, buf, needed - 1), 0) << "case " << i;
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER) << "case " << i;
    EXPECT_EQ(GetLocaleInfoW(c.lcid, c.type, buf, needed), needed) << "case " << i;
    EXPECT_EQ(narrow(buf), c.expected) << "case " << i;
  }
  DWORD number = 0;
  // LOCALE_RETURN_NUMBER writes a DWORD into the buffer. The buffer size is given in WCHARs, so 2
  // means 4 bytes, and the call returns 2.
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY | LOCALE_RETURN_NUMBER,
                           reinterpret_cast<LPWSTR>(&number), 2), 2);
  EXPECT_EQ(number, 49u);
  WCHAR buf[16];
  SetLastError(kJunkError);
  // An unknown info type is an invalid flag, while an unknown locale ID is an invalid parameter.
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, 0x7777, buf, 16), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
  SetLastError(kJunkError);
  EXPECT_EQ(GetLocaleInfoW(0x0477, LOCALE_ICOUNTRY, buf, 16), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(KernelSystem, MalformedConfigurationFallsBackToDefaults) {
  TempSystemRoot root;
  // A non-numeric country and a language ID too wide for 16 bits are both ignored, so the defaults
  // hold.
  root.set_config("Country", "forty-nine");
  root.set_config("LanguageId", "0x1234567");
  EXPECT_EQ(GetUserDefaultLangID(), 0x0409);
  WCHAR buf[8];
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, buf, 8), 2);
  EXPECT_EQ(narrow(buf), "1");
  root.set_config("Country", "049");  // leading zero is decimal, not octal
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, buf, 8);
  EXPECT_EQ(narrow(buf), "49");
  // Once the configuration file is removed, the defaults come back.
  std::filesystem::remove(root.posix("Windows/klplatform.ini"));
  EXPECT_EQ(GetUserDefaultLangID(), 0x0409);
}

}  // namespace
