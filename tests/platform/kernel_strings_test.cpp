// lstr* functions, MulDiv, the bounded WCHAR helpers and UTF conversion.
#include <gtest/gtest.h>

#include <string>

#include "kernel/errors.h"
#include "kernel/strings.h"

namespace {

constexpr DWORD kJunkError = 0xDEADBEEF;

std::string narrow(LPCWSTR s) { return kl_utf16_to_utf8(s); }

TEST(KernelStrings, LstrcpynTruncatesToCountMinusOne) {
  // lstrcpynW copies at most n - 1 characters and then a terminator. For example, n = 1 writes
  // only the terminator, n = 4 gives "abc", and any n of 5 or more gives the full "abcd". For n =
  // 0 nothing is written.
  struct Case {
    int n;
    const char16_t* expected;  // nullptr: buffer untouched
  } cases[] = {{0, nullptr}, {1, u""}, {2, u"a"}, {4, u"abc"}, {5, u"abcd"}, {6, u"abcd"}, {100, u"abcd"}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Seven '#' characters and then a terminator, so an untouched buffer reads back as "#######".
    WCHAR buf[8] = {u'#', u'#', u'#', u'#', u'#', u'#', u'#', 0};
    SetLastError(kJunkError);
    LPWSTR r = lstrcpynW(buf, u"abcd", cases[i].n);
    EXPECT_EQ(r, buf) << "case " << i;
    EXPECT_EQ(GetLastError(), kJunkError) << "case " << i;
    if (cases[i].expected) EXPECT_EQ(narrow(buf), narrow(cases[i].expected)) << "case " << i;
    else EXPECT_EQ(narrow(buf), "#######") << "case " << i;
  }
  // A null destination makes lstrcpynW return null.
  EXPECT_EQ(lstrcpynW(nullptr, u"a", 3), nullptr);
}

TEST(KernelStrings, LengthCopyAndConcatenate) {
  // A null string has length 0.
  EXPECT_EQ(lstrlenW(nullptr), 0);
  EXPECT_EQ(lstrlenW(u""), 0);
  EXPECT_EQ(lstrlenW(u"Printer"), 7);
  WCHAR buf[32];
  EXPECT_EQ(lstrcpyW(buf, u"Laser"), buf);
  EXPECT_EQ(lstrcatW(buf, u" 1200"), buf);
  EXPECT_EQ(narrow(buf), "Laser 1200");
  // A null source makes lstrcpyW return null, and so does a null destination for lstrcatW.
  EXPECT_EQ(lstrcpyW(buf, nullptr), nullptr);
  EXPECT_EQ(lstrcatW(nullptr, u"x"), nullptr);
}

TEST(KernelStrings, CompareSortsLikeWordSort) {
  // Letters compare alphabetically first and by case only on a tie, with lowercase first. So "a" <
  // "B" although ordinal order is the reverse, and "a" < "A" unless case is ignored. "Letter" >
  // "legal" because 't' beats 'g' before any case tie matters. Null sorts before any text, and
  // results are exactly -1, 0 or 1.
  struct Case {
    const char16_t* a;
    const char16_t* b;
    int cmp;   // lstrcmpW
    int icmp;  // lstrcmpiW
  } cases[] = {
      {u"abc", u"abc", 0, 0},      {u"a", u"B", -1, -1},       {u"B", u"a", 1, 1},
      {u"a", u"A", -1, 0},         {u"A", u"a", 1, 0},         {u"ab", u"abc", -1, -1},
      {u"", u"a", -1, -1},         {u"\u00e9t\u00e9", u"\u00c9T\u00c9", -1, 0},
      {u"Letter", u"legal", 1, 1}, {nullptr, u"a", -1, -1},    {nullptr, nullptr, 0, 0},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(lstrcmpW(cases[i].a, cases[i].b), cases[i].cmp) << "case " << i;
    EXPECT_EQ(lstrcmpiW(cases[i].a, cases[i].b), cases[i].icmp) << "case " << i;
  }
}

TEST(KernelStrings, MulDivRoundsHalfAwayFromZeroAndFlagsFailures) {
  // The result is a * b / c rounded to the nearest integer, with halves away from zero: 3 * 1 / -2
  // = -1.5 gives -2, and 5 / 3 = 1.67 gives 2. A zero divisor or an out-of-range result gives -1;
  // for example, 0x40000000 * 4 / 2 is 2^31, one past INT_MAX. The product is kept wide, so
  // 0x7FFFFFFF squared divided by 0x7FFFFFFF still returns 0x7FFFFFFF.
  struct Case {
    int a, b, c, expected;
  } cases[] = {
      {100, 720, 254, 283},          // 10 mm in decipoints (283.46)
      {1000, 7200, 254, 28346},      // the same at 1/10 mm precision
      {1, 1, 2, 1},                  // half rounds away from zero
      {-1, 1, 2, -1},                {3, 1, -2, -2},
      {-3, -1, 2, 2},                {5, 1, 3, 2},
      {-5, 1, 3, -2},                {7, 0, 3, 0},
      {1, 1, 0, -1},                 // zero divisor
      {0x7FFFFFFF, 2, 1, -1},        // overflow
      {0x40000000, 4, 2, -1},        {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF},
      {-0x7FFFFFFF, 2, 2, -0x7FFFFFFF},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << "case " << i;
  }
}

TEST(KernelStrings, BoundedHelpersTruncateAndTerminate) {
  WCHAR buf[5];
  // The count includes the terminator, so a count of 5 holds 4 characters. A longer source is
  // truncated, terminated and reported with false.
  EXPECT_TRUE(kl_wcscpy(buf, 5, u"abcd"));
  EXPECT_EQ(narrow(buf), "abcd");
  EXPECT_FALSE(kl_wcscpy(buf, 5, u"abcde"));
  EXPECT_EQ(narrow(buf), "abcd");
  EXPECT_TRUE(kl_wcscpy(buf, 5, u"ab"));
  EXPECT_TRUE(kl_wcscat(buf, 5, u"c"));
  // "abc" plus "de" would need 5 characters, so the result is cut to "abcd" and the call returns
  // false.
  EXPECT_FALSE(kl_wcscat(buf, 5, u"de"));
  EXPECT_EQ(narrow(buf), "abcd");
  EXPECT_EQ(kl_wcsnlen(u"abcdef", 3), 3u);
  // Case folding reaches beyond ASCII.
  EXPECT_EQ(kl_wcsicmp(u"Stra\u00dfe", u"STRA\u00dfE"), 0);
  EXPECT_EQ(kl_wcsicmp(u"\u00ff", u"\u0178"), 0);
  EXPECT_LT(kl_wcsicmp(u"a", u"b"), 0);
  // 'a' sorts after 'B' because their code units are compared directly.
  EXPECT_GT(kl_wcscmp(u"a", u"B"), 0);  // ordinal
  // Only the first 3 characters are compared: they are equal when case is ignored and different
  // when it is not.
  EXPECT_EQ(kl_wcsnicmp(u"LPT1:", u"lpt2:", 3), 0);
  EXPECT_NE(kl_wcsncmp(u"LPT1:", u"lpt2:", 3), 0);
}

TEST(KernelStrings, Utf8RoundTripAndMalformedInput) {
  const std::string text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x96\xA8";  // A é € and a printer emoji
  std::u16string wide = kl_utf8_to_utf16(text);
  EXPECT_EQ(wide, std::u16string(u"A\u00e9\u20ac\U0001F5A8"));
  EXPECT_EQ(kl_utf16_to_utf8(wide), text);
  struct Case {
    std::string in;
    std::u16string out;
  } bad[] = {{"\xC3", u"\uFFFD"},         {"\xC0\xAF", u"\uFFFD\uFFFD"},
             {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, {"a\xFFz", u"a\uFFFDz"}};
  // A lone lead byte gives one replacement character. The two- and three-byte rejected sequences
  // give one replacement per byte, and text after a bad byte is still decoded.
  for (size_t i = 0; i < std::size(bad); ++i)
    EXPECT_EQ(kl_utf8_to_utf16(bad[i].in), bad[i].out) << "case " << i;
  // The invalid first unit is replaced in the UTF-8 output, and the 'x' after it is kept.
  EXPECT_EQ(kl_utf16_to_utf8(std::u16string_view(u"\xD800x", 2)), "\xEF\xBF\xBDx");
}

}  // namespace
