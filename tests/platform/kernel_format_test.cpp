// wsprintfW: the Windows conversion subset, flags, widths and the output cap.
#include <gtest/gtest.h>

#include <string>

#include "kernel/errors.h"
#include "kernel/strings.h"

namespace {

// Converts the UTF-16 output to UTF-8 so results compare against std::string literals and print
// readably when a case fails.
std::string narrow(LPCWSTR s) { return kl_utf16_to_utf8(s); }

// Notable expectations: "%-05d" left-justifies and ignores the zero fill, "%#x" adds no prefix for
// zero, %hd keeps only the low 16 bits (70000 - 65536 = 4464), an unknown "%y" prints "y", and a
// trailing lone "%" prints nothing.
TEST(KernelFormat, ConversionsFlagsAndWidths) {
  WCHAR buf[1024];
  struct Result {
    std::string text;
    int n;
  };
  // The sentinel placed in the last error must still be there afterwards, which shows that
  // formatting leaves the last error alone.
  auto run = [&buf](auto... args) {
    SetLastError(0xDEADBEEF);
    int n = wsprintfW(buf, args...);
    EXPECT_EQ(GetLastError(), 0xDEADBEEFu);
    return Result{narrow(buf), n};
  };
  struct Case {
    Result got;
    std::string expected;
  } cases[] = {
      {run(u"%d|%i|%u", -42, 7, -1), "-42|7|4294967295"},
      {run(u"%x|%X|%#x|%#X|%#x", 0xBEEFu, 0xBEEFu, 255u, 255u, 0u), "beef|BEEF|0xff|0XFF|0"},
      {run(u"[%5d][%-5d][%05d][%-05d]", 42, 42, -42, 42), "[   42][42   ][-0042][42   ]"},
      {run(u"[%.3d][%6.3d]", 7, -7), "[007][  -007]"},
      {run(u"%lu %ld %lx", 4000000000u, -5, 0xABu), "4000000000 -5 ab"},
      {run(u"%hd %hu", 70000, 70000), "4464 4464"},
      {run(u"%I64d %I64u", -9000000000LL, 18000000000ULL), "-9000000000 18000000000"},
      {run(u"[%s][%ls][%S][%hs]", u"w\u00e9", u"x", "n\xE9", "h"), "[w\xC3\xA9][x][n\xC3\xA9][h]"},
      {run(u"[%6s][%-6s][%.2s][%6.2s]", u"abc", u"abc", u"abc", u"abc"), "[   abc][abc   ][ab][    ab]"},
      {run(u"%c%C%lc%hc%3c", u'\u20ac', 'A', u'B', '\x80', u'x'), "\xE2\x82\xAC" "AB\xE2\x82\xAC  x"},
      {run(u"100%% %y %"), "100% y "},
      {run(u"%s", static_cast<LPCWSTR>(nullptr)), "(null)"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(cases[i].got.text, cases[i].expected) << "case " << i;
    // Each count must equal the UTF-16 length of the expected text, so output that needs several
    // UTF-8 bytes is still counted in UTF-16 code units.
    EXPECT_EQ(cases[i].got.n, static_cast<int>(kl_utf8_to_utf16(cases[i].expected).size())) << "case " << i;
  }
}

TEST(KernelFormat, OutputIsCappedAt1023Characters) {
  std::u16string longText(2000, u'x');
  std::u16string out(2048, u'#');
  // "ab" plus 2000 characters would need 2002 characters, but only 1023 are written, with the
  // terminator at index 1023, and the return value counts just those 1023.
  int n = wsprintfW(out.data(), u"ab%s", longText.c_str());
  EXPECT_EQ(n, 1023);
  EXPECT_EQ(out[1022], u'x');
  EXPECT_EQ(out[1023], 0);
  EXPECT_EQ(out[1024], u'#');  // nothing past the cap is touched
  // Width padding is capped in the same way: 1500 columns are cut to 1023.
  n = wsprintfW(out.data(), u"%1500d", 1);
  EXPECT_EQ(n, 1023);
  EXPECT_EQ(out[1023], 0);
}

}  // namespace
