// Profile strings on real INI files: lookup, truncation and number rules
// as Windows has them, edits that keep the rest of the file, encodings,
// and failed writes that leave the file as it was.
#include <string>

#include "profile/profile.h"
#include "store_fixture.h"

namespace {

// The fixture writes this text as the defaults file before every test. Each key in Default Setting
// exercises one rule: the space after 9 for trimming, matched and unmatched quotes, an empty
// value, a numeric prefix, a sign and a hex prefix. The FileList value is longer than 15
// characters for the truncation test. The CRLF endings are what the write test expects back.
constexpr char kModelDefaults[] =
    "; model defaults\r\n"
    "[Default Setting]\r\n"
    "paper_NT = 9 \r\n"
    "MDuplex=x0101\r\n"
    "MopyUser=\"Jane Doe\"\r\n"
    "Quoted='single'\r\n"
    "Half=\"open\r\n"
    "Empty=\r\n"
    "Num=12abc\r\n"
    "Neg=-5\r\n"
    "Hex=0x1F\r\n"
    "Word=abc\r\n"
    "\r\n"
    "[FileList]\r\n"
    "PrintProcessor=KLSPOOL.EXE\r\n"
    "ExDefaultInformation=QEK52E-LONGER-THAN-FIFTEEN.DAT\r\n";

// Writes through this path show up in file(), which reads drv/QEK52E.DAT under the test root, so
// both names reach one file.
constexpr char16_t kFile[] = u"C:\\drv\\QEK52E.DAT";
// No key in the file has this name, so getting this text back shows the default was used rather
// than an empty value.
constexpr char16_t kAbsent[] = u"__##NOUSE##__";

class ProfileTest : public StoreTest {
 protected:
  // Rewriting the file in the constructor gives each test the same starting contents, even after a
  // test that edits it.
  ProfileTest() { root_.write_file("drv/QEK52E.DAT", kModelDefaults); }
  // The buffer is prefilled with '#' and cut to the returned count n, so stray characters past the
  // result never enter a comparison. For paper_NT, n is 1 and the result is "9".
  std::u16string get(const char16_t* app, const char16_t* key, const char16_t* def = kAbsent, DWORD size = 256) {
    std::u16string buf(size, u'#');
    DWORD n = GetPrivateProfileStringW(app, key, def, buf.data(), size, kFile);
    return buf.substr(0, n);
  }
  std::string file() { return slurp(root_.posix("drv/QEK52E.DAT")); }
};

TEST_F(ProfileTest, LookupRules) {
  struct Case {
    const char16_t* app;
    const char16_t* key;
    const char16_t* def;
    std::u16string want;
  } cases[] = {
      {u"Default Setting", u"paper_NT", kAbsent, u"9"},          // trimmed
      {u"default setting", u"PAPER_nt", kAbsent, u"9"},          // case
      {u"Default Setting", u"MopyUser", kAbsent, u"Jane Doe"},   // quotes
      {u"Default Setting", u"Quoted", kAbsent, u"single"},
      {u"Default Setting", u"Half", kAbsent, u"\"open"},         // unmatched
      {u"Default Setting", u"Empty", kAbsent, u""},              // present
      {u"Default Setting", u"QPS", kAbsent, kAbsent},            // absent
      {u"Default Setting", u"QPS", u"2  ", u"2"},                // default trimmed
      {u"Default Setting", u"QPS", nullptr, u""},
      {u"No Section", u"paper_NT", u"d", u"d"},
  };
  // Names match in any case, surrounding spaces and one matching pair of quotes are removed, and a
  // lone opening quote stays. An empty value counts as present, and a null default gives an empty
  // string.
  for (const auto& c : cases) {
    SCOPED_TRACE(kl_utf16_to_utf8(c.key));
    EXPECT_EQ(get(c.app, c.key, c.def), c.want);
  }
  // A file that does not exist gives the default.
  WCHAR buf[16];
  // The return is 4, the length of "dflt" without its terminator.
  EXPECT_EQ(GetPrivateProfileStringW(u"a", u"b", u"dflt", buf, 16, u"C:\\drv\\none.ini"), 4u);
  EXPECT_EQ(std::u16string(buf), u"dflt");
}

TEST_F(ProfileTest, TruncationOfValuesAndLists) {
  // A value cut to a 16-character field: size - 1 characters, terminated.
  WCHAR field[16];
  // A 16-character field holds 15 characters and a terminator, so 15 of the value's characters
  // come back and the count is 15.
  EXPECT_EQ(GetPrivateProfileStringW(u"FileList", u"ExDefaultInformation", u"QEK52E.DAT", field, 16, kFile), 15u);
  EXPECT_EQ(std::u16string(field), u"QEK52E-LONGER-T");
  // Section names: "Default Setting\0FileList\0\0" is 26 characters.
  WCHAR list[40];
  // With a null section, the section names come back, each with its own terminator. The count of
  // 25 leaves out the list's final terminator.
  EXPECT_EQ(GetPrivateProfileStringW(nullptr, nullptr, nullptr, list, 40, kFile), 25u);
  EXPECT_EQ(std::u16string(list, 25), std::u16string(u"Default Setting\0FileList\0", 25));
  // At 20 characters the list is cut and 18 (size - 2) is returned. The last two slots are both
  // zero, so the cut list still ends with a double terminator.
  EXPECT_EQ(GetPrivateProfileStringW(nullptr, nullptr, nullptr, list, 20, kFile), 18u);
  EXPECT_EQ(list[18], 0);
  EXPECT_EQ(list[19], 0);
  EXPECT_EQ(GetPrivateProfileSectionNamesW(list, 20, kFile), 18u);
  // Key names of a section.
  EXPECT_EQ(GetPrivateProfileStringW(u"FileList", nullptr, nullptr, list, 40, kFile), 36u);
  // Key names: "PrintProcessor\0" is 15 characters and "ExDefaultInformation\0" is 21, which gives
  // 36. Building a string from the buffer stops at the first terminator, so only the first name is
  // compared.
  EXPECT_EQ(std::u16string(list), u"PrintProcessor");
  // Whole key=value entries come back. The first is 27 characters with its terminator, the second
  // is cut within 30, and the count is again size - 2.
  EXPECT_EQ(GetPrivateProfileSectionW(u"FileList", list, 30, kFile), 28u);
  EXPECT_EQ(std::u16string(list), u"PrintProcessor=KLSPOOL.EXE");
}

TEST_F(ProfileTest, IntegerRules) {
  struct Case {
    const char16_t* key;
    UINT want;
  } cases[] = {
      {u"paper_NT", 9}, {u"Num", 12}, {u"Neg", static_cast<UINT>(-5)}, {u"Hex", 31},
      {u"Word", 0},     {u"Empty", 77}, {u"Missing", 77},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(kl_utf16_to_utf8(c.key));
    // Leading digits are read and the rest is ignored (12abc gives 12), and a minus sign is kept
    // (cast to UINT). 0x1F reads as hex, 31, and plain text gives 0. An empty value and a missing
    // key both give the default, 77.
    EXPECT_EQ(GetPrivateProfileIntW(u"Default Setting", c.key, 77, kFile), c.want);
  }
}

TEST_F(ProfileTest, WritesKeepTheRestOfTheFile) {
  // The match ignores case, so the existing line is rewritten in place. It keeps its spelling
  // paper_NT and loses the space before '='.
  ASSERT_TRUE(WritePrivateProfileStringW(u"default setting", u"PAPER_NT", u"1", kFile));
  ASSERT_TRUE(WritePrivateProfileStringW(u"Default Setting", u"SaveSetting", u"0", kFile));
  // A null value deletes the key Word.
  ASSERT_TRUE(WritePrivateProfileStringW(u"Default Setting", u"Word", nullptr, kFile));
  // A null key deletes the whole FileList section.
  ASSERT_TRUE(WritePrivateProfileStringW(u"FileList", nullptr, nullptr, kFile));
  // A section that does not exist yet is appended at the end of the file.
  ASSERT_TRUE(WritePrivateProfileStringW(u"Default Paper", u"My Size", u"2100,2970,0", kFile));
  EXPECT_EQ(file(),
            "; model defaults\r\n"
            "[Default Setting]\r\n"
            "paper_NT=1\r\n"
            "MDuplex=x0101\r\n"
            "MopyUser=\"Jane Doe\"\r\n"
            "Quoted='single'\r\n"
            "Half=\"open\r\n"
            "Empty=\r\n"
            "Num=12abc\r\n"
            "Neg=-5\r\n"
            "Hex=0x1F\r\n"
            "SaveSetting=0\r\n"
            "\r\n"
            "[Default Paper]\r\n"
            "My Size=2100,2970,0\r\n");
  // The section text is key=value strings, each ending in a terminator, plus one more terminator
  // after the last string.
  std::u16string section = u"a=1";
  section.push_back(u'\0');
  section += u"b=2";
  section.push_back(u'\0');
  // The whole section is replaced, not merged, so My Size is gone afterwards.
  ASSERT_TRUE(WritePrivateProfileSectionW(u"Default Paper", section.c_str(), kFile));
  EXPECT_EQ(get(u"Default Paper", u"b"), u"2");
  EXPECT_EQ(get(u"Default Paper", u"My Size"), kAbsent);
}

TEST_F(ProfileTest, BareNamesLiveInTheWindowsFolderAndNewFilesAreAnsi) {
  // A bare file name resolves to the Windows folder under the root. The new file is ANSI, so the
  // accented character is stored as one byte.
  ASSERT_TRUE(WritePrivateProfileStringW(u"Printer", u"Name", u"Caf\u00e9", u"KLWMARK.INI"));
  EXPECT_EQ(slurp(root_.posix("Windows/KLWMARK.INI")), "[Printer]\r\nName=Caf\xe9\r\n");
  WCHAR buf[16];
  // The file name and the section and key names are all matched in any case.
  EXPECT_EQ(GetPrivateProfileStringW(u"printer", u"name", u"", buf, 16, u"klwmark.ini"), 4u);
  EXPECT_EQ(std::u16string(buf), u"Caf\u00e9");
  // Text that code page 1252 cannot hold turns the file into UTF-16LE.
  ASSERT_TRUE(WritePrivateProfileStringW(u"Printer", u"Title", u"\u65e5\u672c", u"KLWMARK.INI"));
  std::string bytes = slurp(root_.posix("Windows/KLWMARK.INI"));
  ASSERT_GE(bytes.size(), 2u);
  // The rewritten file starts with the UTF-16LE byte-order mark, followed by '[' as two bytes.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xFE[\0", 4));
  EXPECT_EQ(GetPrivateProfileStringW(u"Printer", u"Title", u"", buf, 16, u"KLWMARK.INI"), 2u);
  EXPECT_EQ(std::u16string(buf), u"\u65e5\u672c");
  // The Name value written earlier survives the change of encoding.
  EXPECT_EQ(GetPrivateProfileStringW(u"Printer", u"Name", u"", buf, 16, u"KLWMARK.INI"), 4u);
}

TEST_F(ProfileTest, Utf16FilesStayUtf16) {
  // The file is built by hand: a byte-order mark, then each ASCII character followed by a zero
  // byte.
  std::string utf16("\xFF\xFE", 2);
  for (char c : std::string("[S]\r\nk=v\r\n")) {
    utf16.push_back(c);
    utf16.push_back('\0');
  }
  root_.write_file("drv/u.ini", utf16);
  WCHAR buf[8];
  EXPECT_EQ(GetPrivateProfileStringW(u"S", u"K", u"", buf, 8, u"C:\\drv\\u.ini"), 1u);
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k2", u"w", u"C:\\drv\\u.ini"));
  std::string expect("\xFF\xFE", 2);
  for (char c : std::string("[S]\r\nk=v\r\nk2=w\r\n")) {
    expect.push_back(c);
    expect.push_back('\0');
  }
  EXPECT_EQ(slurp(root_.posix("drv/u.ini")), expect);
}

TEST_F(ProfileTest, FailedWritesLeaveTheFileAsItWas) {
  const std::string before = file();
  // Each injected fault must make the write fail, set a last error and leave the file's bytes
  // unchanged. The file is read back only after the faults are disarmed.
  for (KlFault f : {KlFault::FileOpen, KlFault::FileWrite, KlFault::FileWriteShort, KlFault::FileRead}) {
    SCOPED_TRACE(static_cast<int>(f));
    KlFaultArm(f, 0);
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringW(u"Default Setting", u"paper_NT", u"1", kFile));
    EXPECT_NE(GetLastError(), 0u);
    KlFaultDisarmAll();
    EXPECT_EQ(file(), before);
  }
  // A write into a folder that does not exist fails cleanly.
  EXPECT_FALSE(WritePrivateProfileStringW(u"a", u"b", u"c", u"C:\\missing\\x.ini"));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

}  // namespace
