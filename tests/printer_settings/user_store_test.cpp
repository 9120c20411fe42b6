// The per-user folder and registry values, the tools' version check and
// the version-resource reader (whole, damaged and cut-short blocks).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/settings/user_store.h"
#include "common/settings/version_info.h"
#include "kernel/environment.h"
#include "kernel/errors.h"
#include "kernel/strings.h"
#include "registry/store.h"
#include "registry/winreg.h"
#include "printer_fixture.h"
#include "temp_system_root.h"

namespace {

using Bytes = std::vector<BYTE>;

// Writes the low 16 bits of v little-endian at offsets at and at+1; higher bits are dropped, and
// both offsets must already exist in b.
void put_word(Bytes& b, size_t at, size_t v) {
  b[at] = static_cast<BYTE>(v & 0xFF);
  b[at + 1] = static_cast<BYTE>((v >> 8) & 0xFF);
}

// Appends zero bytes until the size is a multiple of 4; an already aligned buffer is left as it
// is.
void pad4(Bytes& b) {
  while (b.size() % 4 != 0) b.push_back(0);
}

// One version block: header, key, value, children (each padded to 4).
Bytes block(const std::u16string& key, WORD type, const Bytes& value, WORD valueLength,
            const std::vector<Bytes>& children) {
  // The six header bytes (total length, value length, type) stay zero until the end, because the
  // total length is only known once every child is appended.
  Bytes b(6, 0);
  // The key goes in as UTF-16LE, low byte first, followed by a two-byte terminator.
  for (char16_t c : key) {
    b.push_back(static_cast<BYTE>(c & 0xFF));
    b.push_back(static_cast<BYTE>(c >> 8));
  }
  b.push_back(0);
  b.push_back(0);
  // The value starts on a 4-byte boundary: six header bytes plus "Translation" (22 bytes) plus its
  // terminator is 30, padded to 32.
  pad4(b);
  b.insert(b.end(), value.begin(), value.end());
  pad4(b);
  for (const Bytes& c : children) {
    b.insert(b.end(), c.begin(), c.end());
    pad4(b);
  }
  // Written last so the length covers the value, every child and the padding after the last child;
  // sizes above 0xFFFF would be truncated by put_word.
  put_word(b, 0, b.size());
  put_word(b, 2, valueLength);
  put_word(b, 4, type);
  return b;
}

// A string child has type 1 and a value length counted in characters with the terminator, so
// "3.12.1" gives 7; binary blocks pass a byte count instead.
Bytes text(const std::u16string& key, const std::u16string& value) {
  Bytes v;
  for (char16_t c : value) {
    v.push_back(static_cast<BYTE>(c & 0xFF));
    v.push_back(static_cast<BYTE>(c >> 8));
  }
  v.push_back(0);
  v.push_back(0);
  return block(key, 1, v, static_cast<WORD>(value.size() + 1), {});
}

// The string table "040c04e4" comes first and the requested table second, so a reader that took
// the first table would return "9.9" instead of the wanted version.
Bytes version_info(const std::u16string& table, DWORD translation) {
  const Bytes fixed(52, 0);
  const Bytes other = block(u"040c04e4", 1, {}, 0, {text(u"ProductVersion", u"9.9")});
  const Bytes wanted = block(table, 1, {}, 0, {text(u"CompanyName", u"x"), text(u"ProductVersion", u"3.12.1")});
  const Bytes strings = block(u"StringFileInfo", 1, {}, 0, {other, wanted});
  // The bytes are 0x0409 then 0x04B0 as little-endian words for 0x040904B0: the high word is
  // first, matching the table name "040904b0".
  const Bytes t = {static_cast<BYTE>(translation >> 16), static_cast<BYTE>(translation >> 24),
                   static_cast<BYTE>(translation), static_cast<BYTE>(translation >> 8)};
  const Bytes vars = block(u"VarFileInfo", 1, {}, 0, {block(u"Translation", 0, t, 4, {})});
  return block(u"VS_VERSION_INFO", 0, fixed, 52, {strings, vars});
}

TEST(VersionInfo, ProductVersionOfTheFirstTranslation) {
  const Bytes b = version_info(u"040904b0", 0x040904B0);
  std::u16string v;
  ASSERT_TRUE(version_block_product_version(b.data(), b.size(), v));
  EXPECT_EQ(v, u"3.12.1");
  // Every cut of the block is read safely; none may read past its end.
  for (size_t n = 0; n < b.size(); ++n) {
    // n never reaches b.size(), so every prefix is cut short; for n == 0 the vector is empty and
    // its data pointer need not point anywhere.
    Bytes cut(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
    version_block_product_version(cut.data(), cut.size(), v);
  }
  // A length field pointing past the data.
  Bytes damaged = b;
  // Only the root length is damaged; the children are intact, yet the whole read must fail.
  put_word(damaged, 0, 0xFFFF);
  EXPECT_FALSE(version_block_product_version(damaged.data(), damaged.size(), v));
}

TEST(VersionInfo, Comparison) {
  struct Case {
    const char16_t* version;
    int major, minor;
    bool atLeast;
  } const cases[] = {
      {u"2.10", 2, 9, true}, {u"2.10", 2, 10, true}, {u"2.10", 2, 11, false}, {u"3.0.1", 2, 99, true},
      {u"1.99", 2, 0, false}, {u"", 0, 0, true},     {u"abc", 0, 1, false},
  };
  // The cases show numeric comparison: "2.10" is at least 2.9 although "10" sorts before "9" as
  // text; "3.0.1" passes on the major part alone; "" meets 0.0 while "abc" fails 0.1.
  for (const Case& c : cases)
    EXPECT_EQ(version_at_least(c.version, c.major, c.minor) != FALSE, c.atLeast)
        << kl_utf16_to_utf8(c.version) << " vs " << c.major << "." << c.minor;
}

class UserStoreTest : public ::testing::Test {
 protected:
  // The store is closed both before and after each test, so a handle opened by one test is never
  // reused by the next.
  UserStoreTest() { kl::store::close(); }
  ~UserStoreTest() override { kl::store::close(); }
  TempSystemRoot root_;
};

TEST_F(UserStoreTest, FolderAndPathValue) {
  SetEnvironmentVariableW(u"APPDATA", u"C:\\Profiles\\ann\\Roaming");
  std::u16string folder;
  ASSERT_TRUE(user_store_folder(folder));
  // The result is APPDATA with "\ZT\PrtDrv" appended.
  EXPECT_EQ(folder, u"C:\\Profiles\\ann\\Roaming\\ZT\\PrtDrv");
  ASSERT_TRUE(update_user_store_path());
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kUserStoreKey, 0, KEY_READ, &key), ERROR_SUCCESS);
  // The value is checked as single-byte text, not UTF-16; zero-filling lets std::string stop at
  // the stored terminator.
  char stored[128] = {};
  DWORD type = 0, size = sizeof stored;
  ASSERT_EQ(RegQueryValueExW(key, u"Path", nullptr, &type, reinterpret_cast<LPBYTE>(stored), &size), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(std::string(stored), "C:\\Profiles\\ann\\Roaming\\ZT\\PrtDrv");
  // The folder is 33 characters long, so the stored size is expected to be 34.
  EXPECT_EQ(size, std::string(stored).size() + 1) << "with its terminator";
  // A POSIX folder in APPDATA is not the user's Windows folder.
  SetEnvironmentVariableW(u"APPDATA", u"/home/ann/.config");
  ASSERT_TRUE(user_store_folder(folder));
  // Only the "C:\Users\" prefix of the fallback folder is fixed by this check.
  EXPECT_EQ(folder.rfind(u"C:\\Users\\", 0), 0u);
  // Clearing APPDATA keeps the setting from reaching later tests.
  SetEnvironmentVariableW(u"APPDATA", nullptr);
}

class UserOptionFileTest : public PrinterFixture {};

TEST_F(UserOptionFileTest, CopiedOnFirstUse) {
  install_sample("KL600D.KMD");
  // This INI in the driver folder is the file the call is expected to copy into the user's folder.
  root_.write_file(std::string(kDriverFolder) + "QOK52E.INI", "[Options]\nA=1\n");
  SetEnvironmentVariableW(u"APPDATA", u"C:\\Profiles\\bob");
  std::u16string path;
  ASSERT_TRUE(user_option_file(printer(), path));
  EXPECT_EQ(path, u"C:\\Profiles\\bob\\ZT\\PrtDrv\\QOK52E.INI");
  // The "C:\Profiles\bob" path is read back through root_ under a relative path.
  EXPECT_EQ(root_.read_file("Profiles/bob/ZT/PrtDrv/QOK52E.INI").value_or(""), "[Options]\nA=1\n");
  // The user's own edits are kept.
  root_.write_file("Profiles/bob/ZT/PrtDrv/QOK52E.INI", "[Options]\nA=2\n");
  // The second call finds the file already there and must not copy over it.
  ASSERT_TRUE(user_option_file(printer(), path));
  EXPECT_EQ(root_.read_file("Profiles/bob/ZT/PrtDrv/QOK52E.INI").value_or(""), "[Options]\nA=2\n");
  SetEnvironmentVariableW(u"APPDATA", nullptr);
}

TEST_F(UserStoreTest, VersionCheckFromTheRegistry) {
  EXPECT_FALSE(tool_version_at_least(u"RbTool", 1, 0, u"C:\\nowhere")) << "no key and no tool file";
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kUserStoreKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const std::u16string v = u"2.10";
  // The byte count includes the UTF-16 terminator: "2.10" gives (4 + 1) × 2 = 10.
  ASSERT_EQ(RegSetValueExW(key, u"RbTool", 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()),
                           static_cast<DWORD>((v.size() + 1) * 2)),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_TRUE(tool_version_at_least(u"RbTool", 2, 9, nullptr));
  EXPECT_FALSE(tool_version_at_least(u"RbTool", 2, 11, nullptr));
  // The key now exists but has no KlQsMon value, so even 0.0 is not met.
  EXPECT_FALSE(tool_version_at_least(u"KlQsMon", 0, 0, nullptr)) << "the key exists, the value does not";
}

}  // namespace
