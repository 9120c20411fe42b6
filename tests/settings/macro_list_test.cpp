// The known-macro list of the option INI: numbers kept sorted ten per key,
// names stored as single values whatever they hold, and damaged lists
// read up to their damage.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/settings/macro_list.h"
#include "profile/profile.h"
#include "temp_system_root.h"

namespace {

constexpr WCHAR kIni[] = u"C:\\Windows\\QOK52E.INI";

// The default \x01 tells a missing key apart from an empty value, and at most 255 characters are
// read.
std::u16string read(const char16_t* section, const char16_t* key) {
  WCHAR buf[256] = {};
  GetPrivateProfileStringW(section, key, u"\x01", buf, 256, kIni);
  return buf;
}

// Twelve ids arrive out of order with 3 given twice. The eleven distinct ones are stored sorted,
// ten in IDLIST0 and the rest in IDLIST1, and IDLIST2 is never written.
TEST(MacroList, NumbersSortedTenPerKey) {
  TempSystemRoot root;
  for (DWORD id : {12u, 3u, 70000u + 5u, 9u, 1u, 2u, 4u, 6u, 7u, 8u, 10u, 3u})
    ASSERT_TRUE(record_saved_macro(kIni, id, u"m", false));
  // 70005 keeps its low 16 bits (4469); 3 is listed once.
  EXPECT_EQ(read(u"MACROS", u"IDLIST0"), u"1,2,3,4,6,7,8,9,10,12");
  EXPECT_EQ(read(u"MACROS", u"IDLIST1"), u"4469");
  EXPECT_EQ(read(u"MACROS", u"IDLIST2"), u"\x01");
  EXPECT_EQ(read_macro_ids(kIni).size(), 11u);
}

TEST(MacroList, NamesCannotBreakTheFile) {
  TempSystemRoot root;
  // Each CR and each LF in a name becomes a space, so a name cannot start a new line or section.
  // The section list below shows that only the two sections exist.
  ASSERT_TRUE(record_saved_macro(kIni, 7, u"x\r\n[MACROS]\r\nIDLIST0=666", false));
  ASSERT_TRUE(record_saved_macro(kIni, 8, u"[Form] = 2", false));
  EXPECT_EQ(read(u"MACROS", u"IDLIST0"), u"7,8");
  EXPECT_EQ(read(u"MACROCONFIG", u"7"), u"x  [MACROS]  IDLIST0=666");
  EXPECT_EQ(read(u"MACROCONFIG", u"8"), u"[Form] = 2");
  WCHAR sections[256] = {};
  GetPrivateProfileSectionNamesW(sections, 256, kIni);
  std::vector<std::u16string> names;
  for (const WCHAR* p = sections; *p != 0; p += names.back().size() + 1) names.emplace_back(p);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::u16string>{u"MACROCONFIG", u"MACROS"}));
}

TEST(MacroList, StorageEntryGoesAndDamagedListsReadUpToTheDamage) {
  TempSystemRoot root;
  WritePrivateProfileStringW(u"MACROCONFIG", u"B5", u"on card", kIni);
  WritePrivateProfileStringW(u"MACROS", u"IDLIST0", u"1,2,x3,4", kIni);
  WritePrivateProfileStringW(u"MACROS", u"IDLIST1", u"99999999999999999999,5", kIni);
  // Reading stops within a key at its first bad token, so x3 drops both 3 and 4. A number too big
  // for 32 bits becomes 0xFFFFFFFF, and the next key is still read.
  EXPECT_EQ(read_macro_ids(kIni), (std::vector<DWORD>{1, 2, 0xFFFFFFFFu, 5}));
  // With the last argument true, saving macro 5 also removes its B5 entry.
  ASSERT_TRUE(record_saved_macro(kIni, 5, u"Form", true));
  EXPECT_EQ(read(u"MACROCONFIG", u"B5"), u"\x01");
  EXPECT_EQ(read(u"MACROCONFIG", u"5"), u"Form");
}

}  // namespace
