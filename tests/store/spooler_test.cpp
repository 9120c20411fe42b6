// The spooler's printers, printer data, drivers and forms: packed buffers
// with Windows' size rules, access checks and round trips through the
// store.
#include <cstring>
#include <vector>

#include "registry/winreg.h"
#include "spooler/winspool.h"
#include "store_fixture.h"

namespace {

// A settings record: a 220-byte public part and 8 private bytes.
std::vector<BYTE> make_devmode(BYTE fill) {
  // Builds 228 bytes all set to fill. Offsets 68 and 70 are where DEVMODEW keeps dmSize and
  // dmDriverExtra, so the record declares a 220-byte public part plus 8 private bytes.
  std::vector<BYTE> dm(228, fill);
  WORD size = 220, extra = 8;
  std::memcpy(dm.data() + 68, &size, 2);
  std::memcpy(dm.data() + 70, &extra, 2);
  return dm;
}

// Checks the sizing rules of GetPrinterW at one level and returns the filled buffer. A null call
// fails with ERROR_INSUFFICIENT_BUFFER, a buffer one byte short still fails but reports the same
// size, and the exact size succeeds.
std::vector<BYTE> get_level(HANDLE h, DWORD level) {
  DWORD needed = 0;
  // Seeds the last error with a value the call must overwrite.
  SetLastError(0xDEAD);
  EXPECT_FALSE(GetPrinterW(h, level, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  std::vector<BYTE> buf(needed);
  DWORD again = 0;
  EXPECT_FALSE(GetPrinterW(h, level, buf.data(), needed - 1, &again));
  EXPECT_EQ(again, needed);
  EXPECT_TRUE(GetPrinterW(h, level, buf.data(), needed, &again)) << GetLastError();
  return buf;
}

// True when p points into buf; used to show that strings and the settings record are packed into
// the caller's buffer.
bool inside(const std::vector<BYTE>& buf, const void* p) {
  auto* b = static_cast<const BYTE*>(p);
  return b >= buf.data() && b < buf.data() + buf.size();
}

TEST_F(PrinterTest, PrinterInfo2IsPackedWithDefaultSettingsRecord) {
  HANDLE admin = open(PRINTER_ALL_ACCESS);
  std::vector<BYTE> dm = make_devmode(0x5A);
  // Level 8 sets the printer's default settings record; it needs the admin handle.
  PRINTER_INFO_8W p8{reinterpret_cast<DEVMODEW*>(dm.data())};
  ASSERT_TRUE(SetPrinterW(admin, 8, reinterpret_cast<LPBYTE>(&p8), 0)) << GetLastError();

  // A handle opened for use reads the record back. Both level 2 and level 8 must return all 228
  // bytes, private part included.
  HANDLE user = open(PRINTER_ACCESS_USE);
  std::vector<BYTE> buf = get_level(user, 2);
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data());
  EXPECT_EQ(std::u16string(info->pPrinterName), u"Office");
  EXPECT_EQ(std::u16string(info->pPortName), u"C:\\ports\\office.prn");
  EXPECT_EQ(std::u16string(info->pDriverName), u"KL Test Driver");
  EXPECT_EQ(std::u16string(info->pPrintProcessor), u"KvPrint");
  EXPECT_EQ(std::u16string(info->pDatatype), u"RAW");
  EXPECT_EQ(info->pServerName, nullptr);
  EXPECT_TRUE(info->Attributes & PRINTER_ATTRIBUTE_LOCAL);
  ASSERT_NE(info->pDevMode, nullptr);
  EXPECT_TRUE(inside(buf, info->pPrinterName) && inside(buf, info->pDevMode));
  EXPECT_EQ(std::memcmp(info->pDevMode, dm.data(), dm.size()), 0);

  std::vector<BYTE> buf8 = get_level(user, 8);
  const auto* info8 = reinterpret_cast<const PRINTER_INFO_8W*>(buf8.data());
  ASSERT_NE(info8->pDevMode, nullptr);
  EXPECT_EQ(std::memcmp(info8->pDevMode, dm.data(), dm.size()), 0);

  DWORD needed = 0;
  // Level 3 is not supported and gives ERROR_INVALID_LEVEL.
  EXPECT_FALSE(GetPrinterW(user, 3, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_LEVEL);
  ClosePrinter(user);
  ClosePrinter(admin);
}

TEST_F(PrinterTest, PrinterWithoutSettingsRecordReportsNone) {
  HANDLE h = open(PRINTER_ACCESS_USE);
  std::vector<BYTE> buf = get_level(h, 8);
  // With no settings record ever set, level 8 reports a null pointer.
  EXPECT_EQ(reinterpret_cast<const PRINTER_INFO_8W*>(buf.data())->pDevMode, nullptr);
  ClosePrinter(h);
}

TEST_F(PrinterTest, HandleOpenedForUseCannotChangePrinterWideData) {
  HANDLE user = open(PRINTER_ACCESS_USE);
  HANDLE admin = open(PRINTER_ALL_ACCESS);
  DWORD v = 1;
  std::vector<BYTE> dm = make_devmode(1);
  PRINTER_INFO_8W p8{reinterpret_cast<DEVMODEW*>(dm.data())};
  FORM_INFO_1W form{FORM_PRINTER, const_cast<LPWSTR>(u"Card"), {100000, 150000}, {0, 0, 100000, 150000}};
  // Each case returns a Win32 error code. Calls that return BOOL are turned into codes through
  // GetLastError, so all five compare the same way.
  struct Case {
    const char* what;
    std::function<DWORD(HANDLE)> call;
  } cases[] = {
      {"SetPrinterDataW", [&](HANDLE h) { return SetPrinterDataW(h, u"RAM", REG_DWORD, reinterpret_cast<BYTE*>(&v), 4); }},
      {"DeletePrinterDataW", [&](HANDLE h) { return DeletePrinterDataW(h, u"RAM"); }},
      {"SetPrinterW", [&](HANDLE h) { return SetPrinterW(h, 8, reinterpret_cast<LPBYTE>(&p8), 0) ? 0u : GetLastError(); }},
      {"AddFormW", [&](HANDLE h) { return AddFormW(h, 1, reinterpret_cast<LPBYTE>(&form)) ? 0u : GetLastError(); }},
      {"DeleteFormW", [&](HANDLE h) { return DeleteFormW(h, u"Card") ? 0u : GetLastError(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetLastError(0xDEAD);
    // The use handle is refused every change while the admin handle succeeds. The case order
    // matters: "RAM" is set before it is deleted, and "Card" is added before it is deleted.
    EXPECT_EQ(c.call(user), ERROR_ACCESS_DENIED);
    EXPECT_EQ(c.call(admin), ERROR_SUCCESS);
  }
  // The server handle administers forms only when opened for it.
  HANDLE server = nullptr;
  // A null name opens the server handle; with no defaults it is not opened to administer, so
  // AddFormW is refused.
  ASSERT_TRUE(OpenPrinterW(nullptr, &server, nullptr));
  EXPECT_FALSE(AddFormW(server, 1, reinterpret_cast<LPBYTE>(&form)));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  ClosePrinter(server);
  ClosePrinter(user);
  ClosePrinter(admin);
}

TEST_F(PrinterTest, PrinterDataRoundTripsBetweenHandles) {
  HANDLE admin = open(PRINTER_ALL_ACCESS);
  // A 108-byte record with its first bytes set and the rest zero.
  const BYTE settings[108] = {0x19, 0x03, 108, 0};
  DWORD size = sizeof settings, ht = 1;
  ASSERT_EQ(SetPrinterDataW(admin, u"PrinterData", REG_BINARY, settings, sizeof settings), ERROR_SUCCESS);
  ASSERT_EQ(SetPrinterDataW(admin, u"PrinterDataSize", REG_DWORD, reinterpret_cast<BYTE*>(&size), 4), ERROR_SUCCESS);
  ASSERT_EQ(SetPrinterDataW(admin, u"PrinterHT", REG_BINARY, reinterpret_cast<BYTE*>(&ht), 4), ERROR_SUCCESS);
  ClosePrinter(admin);

  HANDLE user = open(PRINTER_ACCESS_USE);
  DWORD type = 0, needed = 0;
  BYTE buf[200];
  // Value names match regardless of case. A 10-byte buffer gives ERROR_MORE_DATA and sets needed
  // to the full 108.
  EXPECT_EQ(GetPrinterDataW(user, u"printerdata", &type, buf, 10, &needed), ERROR_MORE_DATA);
  EXPECT_EQ(needed, 108u);
  ASSERT_EQ(GetPrinterDataW(user, u"PrinterData", &type, buf, sizeof buf, &needed), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(needed, 108u);
  EXPECT_EQ(std::memcmp(buf, settings, 108), 0);
  DWORD dw = 0;
  ASSERT_EQ(GetPrinterDataW(user, u"PrinterDataSize", &type, reinterpret_cast<BYTE*>(&dw), 4, &needed), ERROR_SUCCESS);
  EXPECT_EQ(dw, 108u);
  EXPECT_EQ(type, REG_DWORD);
  // A value that does not exist gives ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(GetPrinterDataW(user, u"Forms?", &type, buf, sizeof buf, &needed), ERROR_FILE_NOT_FOUND);

  std::vector<std::u16string> names;
  // Enumerates by index until ERROR_NO_MORE_ITEMS. The expected names are both in the order they
  // were set and in alphabetical order, so this check does not tell the two apart.
  for (DWORD i = 0;; ++i) {
    WCHAR name[64];
    DWORD name_bytes = 0, data_bytes = 0;
    // The name buffer size is passed in bytes, here sizeof of a 64-WCHAR array.
    DWORD rc = EnumPrinterDataW(user, i, name, sizeof name, &name_bytes, &type, buf, sizeof buf, &data_bytes);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(rc, ERROR_SUCCESS);
    names.push_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::u16string>{u"PrinterData", u"PrinterDataSize", u"PrinterHT"}));
  ClosePrinter(user);
}

TEST_F(PrinterTest, DriverInformationHasFullPathsInTheDriverDirectory) {
  HANDLE h = open(PRINTER_ACCESS_USE);
  DWORD needed = 0;
  // The level-3 sizing call with no buffer fails with ERROR_INSUFFICIENT_BUFFER.
  EXPECT_FALSE(GetPrinterDriverW(h, nullptr, 3, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  std::vector<BYTE> buf(needed);
  ASSERT_TRUE(GetPrinterDriverW(h, nullptr, 3, buf.data(), needed, &needed)) << GetLastError();
  const auto* d = reinterpret_cast<const DRIVER_INFO_3W*>(buf.data());
  // Files installed under bare names, such as KLUI.HLP in the fixture, come back as full paths in
  // the x64 version-3 driver folder.
  const std::u16string dir = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
  EXPECT_EQ(d->cVersion, 3u);
  EXPECT_EQ(std::u16string(d->pName), u"KL Test Driver");
  EXPECT_EQ(std::u16string(d->pEnvironment), u"Windows x64");
  EXPECT_EQ(std::u16string(d->pDataFile), dir + u"K52E.PPD");
  EXPECT_EQ(std::u16string(d->pDriverPath), dir + u"KLGR64.DLL");
  EXPECT_EQ(std::u16string(d->pConfigFile), dir + u"KLUI64.DLL");
  EXPECT_EQ(std::u16string(d->pHelpFile), dir + u"KLUI.HLP");
  // pDependentFiles holds NUL-separated names ended by an empty string, so the character after the
  // second name's terminator is 0.
  const WCHAR* dep = d->pDependentFiles;
  ASSERT_NE(dep, nullptr);
  EXPECT_EQ(std::u16string(dep), dir + u"K52E.DAT");
  dep += std::u16string(dep).size() + 1;
  EXPECT_EQ(std::u16string(dep), dir + u"QEK52E.DAT");
  EXPECT_EQ(dep[std::u16string(dep).size() + 1], 0);
  // Asking for an environment the driver is not installed for gives ERROR_UNKNOWN_PRINTER_DRIVER.
  EXPECT_FALSE(GetPrinterDriverW(h, u"Windows NT x86", 2, buf.data(), needed, &needed));
  EXPECT_EQ(GetLastError(), ERROR_UNKNOWN_PRINTER_DRIVER);
  ClosePrinter(h);
}

TEST_F(StoreTest, DriverDirectoryPerEnvironment) {
  struct Case {
    const char16_t* env;
    const char16_t* dir;
  } cases[] = {
      {nullptr, u"C:\\Windows\\System32\\spool\\drivers\\x64"},
      {u"Windows x64", u"C:\\Windows\\System32\\spool\\drivers\\x64"},
      {u"windows nt x86", u"C:\\Windows\\System32\\spool\\drivers\\W32X86"},
  };
  for (const auto& c : cases) {
    BYTE buf[520];
    DWORD needed = 0;
    ASSERT_TRUE(GetPrinterDriverDirectoryW(nullptr, c.env, 1, buf, sizeof buf, &needed));
    EXPECT_EQ(std::u16string(reinterpret_cast<WCHAR*>(buf)), c.dir);
    // needed counts UTF-16 bytes including the terminator. For example, the 37-character x64 path
    // needs (37 + 1) * 2 = 76 bytes.
    EXPECT_EQ(needed, (std::u16string(c.dir).size() + 1) * 2);
    EXPECT_FALSE(GetPrinterDriverDirectoryW(nullptr, c.env, 1, buf, needed - 1, &needed));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  }
  char narrow[470];
  DWORD needed = 0;
  // The ANSI variant returns the same folder as single-byte text.
  ASSERT_TRUE(GetPrinterDriverDirectoryA(nullptr, "Windows NT x86", 1, reinterpret_cast<BYTE*>(narrow), 470, &needed));
  EXPECT_STREQ(narrow, "C:\\Windows\\System32\\spool\\drivers\\W32X86");
  BYTE buf[520];
  // An unknown environment name gives ERROR_INVALID_ENVIRONMENT.
  EXPECT_FALSE(GetPrinterDriverDirectoryW(nullptr, u"Windows 4.0", 1, buf, sizeof buf, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_ENVIRONMENT);
}

TEST_F(PrinterTest, FormsIncludeBuiltInsAndAddedPrinterForms) {
  HANDLE h = open(PRINTER_ALL_ACCESS);
  // Sizes are in thousandths of a millimetre: 101600 is 101.6 mm, or 4 inches.
  FORM_INFO_1W card{FORM_PRINTER, const_cast<LPWSTR>(u"Card 4x6"), {101600, 152400}, {0, 0, 101600, 152400}};
  ASSERT_TRUE(AddFormW(h, 1, reinterpret_cast<LPBYTE>(&card))) << GetLastError();
  // Adding a form whose name already exists fails with ERROR_FILE_EXISTS.
  EXPECT_FALSE(AddFormW(h, 1, reinterpret_cast<LPBYTE>(&card)));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);

  DWORD needed = 0, count = 0;
  EXPECT_FALSE(EnumFormsW(h, 1, nullptr, 0, &needed, &count));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  std::vector<BYTE> buf(needed);
  ASSERT_TRUE(EnumFormsW(h, 1, buf.data(), needed, &needed, &count));
  const auto* forms = reinterpret_cast<const FORM_INFO_1W*>(buf.data());
  // Looks up a form by exact name among the count entries that were returned.
  auto find = [&](const char16_t* name) -> const FORM_INFO_1W* {
    for (DWORD i = 0; i < count; ++i)
      if (std::u16string(forms[i].pName) == name) return &forms[i];
    return nullptr;
  };
  ASSERT_TRUE(find(u"Letter") && find(u"A4") && find(u"Card 4x6"));
  // Built-in forms come first, with Letter at index 0.
  EXPECT_EQ(std::u16string(forms[0].pName), u"Letter");
  EXPECT_EQ(find(u"A4")->Size.cx, 210000);
  EXPECT_EQ(find(u"A4")->Size.cy, 297000);
  EXPECT_EQ(find(u"A4")->Flags, FORM_BUILTIN);
  EXPECT_EQ(find(u"Card 4x6")->Flags, FORM_PRINTER);

  // Built-ins cannot be deleted. Deletion matches names regardless of case, so a second delete
  // finds nothing and gives ERROR_INVALID_FORM_NAME.
  EXPECT_FALSE(DeleteFormW(h, u"A4"));
  EXPECT_TRUE(DeleteFormW(h, u"card 4X6"));
  EXPECT_FALSE(DeleteFormW(h, u"Card 4x6"));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FORM_NAME);
  // A zero width is refused with ERROR_INVALID_FORM_SIZE.
  FORM_INFO_1W bad{FORM_USER, const_cast<LPWSTR>(u"Bad"), {0, 100}, {0, 0, 0, 100}};
  EXPECT_FALSE(AddFormW(h, 1, reinterpret_cast<LPBYTE>(&bad)));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FORM_SIZE);
  ClosePrinter(h);
}

TEST_F(PrinterTest, PrintersAreListedChangedAndDeleted) {
  HANDLE admin = open(PRINTER_ALL_ACCESS);
  std::vector<BYTE> buf = get_level(admin, 2);
  // Copies the struct, whose strings still point into buf, then changes only the port and the
  // settings pointer.
  auto info = *reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
  info.pPortName = const_cast<LPWSTR>(u"USB001");
  info.pDevMode = nullptr;
  ASSERT_TRUE(SetPrinterW(admin, 2, reinterpret_cast<LPBYTE>(&info), 0)) << GetLastError();
  // Naming a driver that is not installed makes SetPrinterW fail.
  info.pDriverName = const_cast<LPWSTR>(u"No Such Driver");
  EXPECT_FALSE(SetPrinterW(admin, 2, reinterpret_cast<LPBYTE>(&info), 0));
  EXPECT_EQ(GetLastError(), ERROR_UNKNOWN_PRINTER_DRIVER);

  DWORD needed = 0, count = 0;
  // A sizing call, then the real one; exactly one local printer exists.
  EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count);
  std::vector<BYTE> list(needed);
  ASSERT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, list.data(), needed, &needed, &count));
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(std::u16string(reinterpret_cast<PRINTER_INFO_2W*>(list.data())->pPortName), u"USB001");

  HANDLE user = open(PRINTER_ACCESS_USE);
  // A handle opened for use cannot delete the printer.
  EXPECT_FALSE(DeletePrinter(user));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // A driver still used by a printer cannot be deleted.
  EXPECT_FALSE(DeletePrinterDriverW(nullptr, nullptr, u"KL Test Driver"));
  EXPECT_EQ(GetLastError(), ERROR_PRINTER_DRIVER_IN_USE);
  // After the admin handle deletes the printer, the other open handle reports
  // ERROR_INVALID_HANDLE, the name no longer opens, and the now unused driver can be deleted.
  ASSERT_TRUE(DeletePrinter(admin));
  DWORD type = 0;
  BYTE data[4];
  EXPECT_EQ(GetPrinterDataW(user, u"x", &type, data, 4, &needed), ERROR_INVALID_HANDLE);
  ClosePrinter(user);
  ClosePrinter(admin);
  HANDLE h = nullptr;
  EXPECT_FALSE(OpenPrinterW(u"Office", &h, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
  EXPECT_TRUE(DeletePrinterDriverW(nullptr, nullptr, u"KL Test Driver"));
}

}  // namespace
