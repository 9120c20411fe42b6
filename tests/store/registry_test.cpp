// The registry semantics the driver relies on, checked against Windows'
// documented behaviour: return codes, size queries, string terminators,
// enumeration, deletion rules, views and access.
#include <cstring>
#include <vector>

#include "registry/store.h"
#include "registry/winreg.h"
#include "store_fixture.h"

namespace {

using RegistryTest = StoreTest;

// Failure is recorded with EXPECT rather than ASSERT, so the test goes on with a null handle. The
// caller closes the returned key. The disposition out-parameter is optional.
HKEY create(HKEY root, const char16_t* path, REGSAM sam = KEY_ALL_ACCESS, DWORD* disposition = nullptr) {
  HKEY k = nullptr;
  EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, sam, nullptr, &k, disposition), ERROR_SUCCESS);
  return k;
}

TEST_F(RegistryTest, CreateReportsDispositionAndNamesIgnoreCase) {
  DWORD disp = 0;
  // The first create reports a new key. The same path in another case then opens that key and
  // reports it as existing.
  HKEY k = create(HKEY_CURRENT_USER, u"Software\\ZT\\PrtDrv", KEY_ALL_ACCESS, &disp);
  EXPECT_EQ(disp, REG_CREATED_NEW_KEY);
  RegCloseKey(k);
  k = create(HKEY_CURRENT_USER, u"SOFTWARE\\zt\\prtdrv", KEY_ALL_ACCESS, &disp);
  EXPECT_EQ(disp, REG_OPENED_EXISTING_KEY);
  DWORD v = 7;
  ASSERT_EQ(RegSetValueExW(k, u"Path", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_SUCCESS);
  RegCloseKey(k);

  HKEY r = nullptr;
  // The path and the value name are both given in cases other than the stored ones. The value 7
  // still comes back with its REG_DWORD type.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"software\\Zt\\PRTDRV", 0, KEY_READ, &r), ERROR_SUCCESS);
  DWORD got = 0, size = 4, type = 0;
  EXPECT_EQ(RegQueryValueExW(r, u"PATH", nullptr, &type, reinterpret_cast<BYTE*>(&got), &size), ERROR_SUCCESS);
  EXPECT_EQ(got, 7u);
  EXPECT_EQ(type, REG_DWORD);
  RegCloseKey(r);
  // Hives are separate.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZT\\PrtDrv", 0, KEY_READ, &r), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, ValuesAreStoredAsGivenAndQueriedWithWindowsSizeRules) {
  HKEY k = create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\velmora\\klsplprc");
  const BYTE binary[] = {1, 0, 2, 0, 0xFF};
  // sizeof also counts the terminator the literal adds: a, \0, b, c, \0, \0 are 6 characters, or
  // 12 bytes.
  const char16_t multi[] = u"a\0bc\0";  // two strings and the list end
  struct Case {
    const char16_t* name;
    DWORD type;
    const void* data;
    DWORD size;
  } cases[] = {
      {u"bin", REG_BINARY, binary, sizeof binary},
      {u"sz", REG_SZ, u"text", 10},
      {u"expand", REG_EXPAND_SZ, u"%TEMP%\\x", 18},
      {u"multi", REG_MULTI_SZ, multi, sizeof multi},
      {u"dword", REG_DWORD, "\x01\x02\x03\x04", 4},
      {u"", REG_SZ, u"default", 16},
  };
  // Sizes include the string terminator in bytes: "text" is (4 + 1) × 2 = 10, the expand string is
  // (8 + 1) × 2 = 18, and "default" is (7 + 1) × 2 = 16.
  for (const auto& c : cases)
    ASSERT_EQ(RegSetValueExW(k, c.name, 0, c.type, static_cast<const BYTE*>(c.data), c.size), ERROR_SUCCESS);
  // Each value is queried three ways: size only, one byte short, and with room to spare.
  for (const auto& c : cases) {
    SCOPED_TRACE(kl_utf16_to_utf8(c.name));
    DWORD type = 0, size = 0;
    // Null data asks for the size.
    ASSERT_EQ(RegQueryValueExW(k, c.name, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(type, c.type);
    // One byte short: ERROR_MORE_DATA and the size again.
    std::vector<BYTE> buf(c.size + 8, 0xCC);
    // For bin, size becomes 4 bytes against the 5 stored.
    size = c.size - 1;
    EXPECT_EQ(RegQueryValueExW(k, c.name, nullptr, nullptr, buf.data(), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, c.size);
    // The buffer is 8 bytes larger than the value, but the count that comes back is the stored
    // size, and the bytes match exactly.
    size = static_cast<DWORD>(buf.size());
    ASSERT_EQ(RegQueryValueExW(k, c.name, nullptr, nullptr, buf.data(), &size), ERROR_SUCCESS);
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(std::memcmp(buf.data(), c.data, c.size), 0);
  }
  // The null name and the empty name are the same default value.
  DWORD size = 0;
  // The 16 bytes reported here are those of the value stored under "".
  EXPECT_EQ(RegQueryValueExW(k, nullptr, nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 16u);
  EXPECT_EQ(RegQueryValueExW(k, u"absent", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(k);
}

TEST_F(RegistryTest, StringWithoutTerminatorIsTerminatedOnlyWhenRoomAllows) {
  HKEY k = create(HKEY_CURRENT_USER, u"Software\\ZT");
  // The 6 bytes are "abc" without any terminator.
  ASSERT_EQ(RegSetValueExW(k, u"v", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"abc"), 6), ERROR_SUCCESS);
  WCHAR buf[8];
  std::fill(std::begin(buf), std::end(buf), u'#');
  DWORD size = 6;  // exactly the stored bytes: no room for a terminator
  ASSERT_EQ(RegQueryValueExW(k, u"v", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 6u);
  // Slot 3 still holds '#', so no terminator was written past the stored bytes.
  EXPECT_EQ(buf[3], u'#');
  size = sizeof buf;
  ASSERT_EQ(RegQueryValueExW(k, u"v", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 6u);  // the count stays the stored size
  EXPECT_EQ(std::u16string(buf), u"abc");
  RegCloseKey(k);
}

TEST_F(RegistryTest, EnumerationOrderAndBufferRules) {
  HKEY k = create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\velmora\\klsplprc");
  for (const char16_t* name : {u"countryCode", u"RawDlgTimeout", u"ErrDlgTimeout"}) {
    DWORD v = 1;
    ASSERT_EQ(RegSetValueExW(k, name, 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_SUCCESS);
  }
  // Rewriting a value keeps its place.
  DWORD v = 2;
  // The rewrite in another case keeps the value's first spelling, countryCode, and its first place
  // in the order.
  ASSERT_EQ(RegSetValueExW(k, u"COUNTRYCODE", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_SUCCESS);
  std::vector<std::u16string> names;
  for (DWORD i = 0;; ++i) {
    WCHAR name[501];
    DWORD chars = 501, type = 0, data = 0, size = 4;
    LSTATUS rc = RegEnumValueW(k, i, name, &chars, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(rc, ERROR_SUCCESS);
    EXPECT_EQ(chars, std::u16string(name).size());
    names.push_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::u16string>{u"countryCode", u"RawDlgTimeout", u"ErrDlgTimeout"}));
  WCHAR small[5];
  DWORD chars = 5;
  // Five characters cannot hold RawDlgTimeout (13 characters) and its terminator.
  EXPECT_EQ(RegEnumValueW(k, 1, small, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

  // Subkeys created as b, C, a are enumerated as a, b, C, sorted without regard to case. Values,
  // by contrast, keep the order they were written in.
  for (const char16_t* sub : {u"b", u"C", u"a"}) RegCloseKey(create(k, sub));
  std::vector<std::u16string> subs;
  WCHAR name[256];
  for (DWORD i = 0;; ++i) {
    DWORD n = 256;
    LSTATUS rc = RegEnumKeyExW(k, i, name, &n, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(rc, ERROR_SUCCESS);
    subs.push_back(name);
  }
  EXPECT_EQ(subs, (std::vector<std::u16string>{u"a", u"b", u"C"}));
  DWORD nsub = 0, nval = 0;
  EXPECT_EQ(RegQueryInfoKeyW(k, nullptr, nullptr, nullptr, &nsub, nullptr, nullptr, &nval, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(nsub, 3u);
  EXPECT_EQ(nval, 3u);
  RegCloseKey(k);
}

TEST_F(RegistryTest, DeleteKeyRefusesSubkeysAndLeavesHandlesDeleted) {
  HKEY k = create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\velmora\\klsplprc\\inner");
  HKEY parent = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\velmora", 0, KEY_ALL_ACCESS, &parent), ERROR_SUCCESS);
  // A key that still has a subkey is refused with ERROR_ACCESS_DENIED.
  EXPECT_EQ(RegDeleteKeyW(parent, u"klsplprc"), ERROR_ACCESS_DENIED);
  // The relative path is matched in any case, and it can reach below the direct child.
  EXPECT_EQ(RegDeleteKeyW(parent, u"klsplprc\\INNER"), ERROR_SUCCESS);
  DWORD v = 0;
  // The handle k still exists but its key is gone, so writes through it fail with
  // ERROR_KEY_DELETED.
  EXPECT_EQ(RegSetValueExW(k, u"x", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_KEY_DELETED);
  EXPECT_EQ(RegDeleteKeyW(parent, u"klsplprc"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyW(parent, u"klsplprc"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(create(parent, u"t\\u\\w"));
  // Unlike RegDeleteKeyW, RegDeleteTreeW removes the key together with its nested subkeys.
  EXPECT_EQ(RegDeleteTreeW(parent, u"t"), ERROR_SUCCESS);
  HKEY gone = nullptr;
  EXPECT_EQ(RegOpenKeyExW(parent, u"t", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
  // Closing the handle of a deleted key still succeeds once. A second close of the same handle is
  // ERROR_INVALID_HANDLE.
  EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(k), ERROR_INVALID_HANDLE);
  RegCloseKey(parent);
}

TEST_F(RegistryTest, ThirtyTwoBitViewIsItsOwnTreeUnderSoftware) {
  const char16_t* path = u"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Wrenlet.exe";
  // The 32-bit view places the key under WOW6432Node. The default view and the 64-bit view do not
  // find it at the plain path.
  HKEY k = create(HKEY_LOCAL_MACHINE, path, KEY_ALL_ACCESS | KEY_WOW64_32KEY);
  // The 10 bytes are "C:\W", four characters and a terminator, in UTF-16.
  ASSERT_EQ(RegSetValueExW(k, u"Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"C:\\W"), 10), ERROR_SUCCESS);
  RegCloseKey(k);
  HKEY r = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &r), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ | KEY_WOW64_64KEY, &r), ERROR_FILE_NOT_FOUND);
  // The WOW6432Node path, spelled in another case, reaches the same key from the default view.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                          u"SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Wrenlet.exe", 0,
                          KEY_READ, &r),
            ERROR_SUCCESS);
  RegCloseKey(r);
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ | KEY_WOW64_32KEY, &r), ERROR_SUCCESS);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(r, u"Path", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 10u);
  RegCloseKey(r);
}

TEST_F(RegistryTest, HandleAccessIsChecked) {
  RegCloseKey(create(HKEY_CURRENT_USER, u"Software\\ZT"));
  HKEY r = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\ZT", 0, KEY_READ, &r), ERROR_SUCCESS);
  DWORD v = 1;
  // A KEY_READ handle can neither set nor delete values.
  EXPECT_EQ(RegSetValueExW(r, u"x", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValueW(r, u"x"), ERROR_ACCESS_DENIED);
  RegCloseKey(r);
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\ZT", 0, KEY_SET_VALUE, &r), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExW(r, u"x", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_SUCCESS);
  DWORD size = 0;
  // A KEY_SET_VALUE handle may write, but reading through it is denied.
  EXPECT_EQ(RegQueryValueExW(r, u"x", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
  RegCloseKey(r);
}

TEST_F(RegistryTest, StoreFaultFailsCleanlyAndWritesNothing) {
  HKEY k = create(HKEY_CURRENT_USER, u"Software\\ZT");
  DWORD v = 5;
  // While the store fault is armed, a write reports ERROR_CANTWRITE and a read ERROR_CANTREAD.
  // Once disarmed, the value is absent, so the failed write stored nothing.
  KlFaultArm(KlFault::Store, 0);
  EXPECT_EQ(RegSetValueExW(k, u"x", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_CANTWRITE);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(k, u"x", nullptr, nullptr, nullptr, &size), ERROR_CANTREAD);
  KlFaultDisarmAll();
  EXPECT_EQ(RegQueryValueExW(k, u"x", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(k);
}

TEST_F(RegistryTest, UnopenableStoreIsAClearErrorNamingTheFile) {
  // A folder where the database file should be.
  root_.write_file("Windows/System32/klstore.db/x", "");
  HKEY k = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, &k), ERROR_CANTOPEN);
  // The message from last_error() names the store file.
  EXPECT_NE(kl::store::last_error().find("klstore.db"), std::string::npos) << kl::store::last_error();
}

}  // namespace
