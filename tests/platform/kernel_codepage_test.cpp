// Code page 1252 and UTF-8 conversions: the 0x80-0x9F row, round trips,
// size queries and Windows' buffer errors.
#include <gtest/gtest.h>

#include <string>

#include "kernel/codepage.h"
#include "kernel/errors.h"

namespace {

// Sentinel for telling "error set" from "error left alone".
constexpr DWORD kJunkError = 0xDEADBEEF;

// Each byte goes through CP_ACP and back through code page 1252, so CP_ACP must behave as 1252;
// 0x81 and 0x8D map to code units of the same value and back.
TEST(KernelCodePage, Row80To9FMapsToPunctuationAndKeepsUnassignedBytes) {
  struct Case {
    BYTE byte;
    WCHAR wide;
  } cases[] = {{0x80, 0x20AC}, {0x81, 0x0081}, {0x82, 0x201A}, {0x8A, 0x0160}, {0x8D, 0x008D},
               {0x93, 0x201C}, {0x96, 0x2013}, {0x99, 0x2122}, {0x9F, 0x0178}, {0x7F, 0x007F},
               {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF}};
  for (const Case& c : cases) {
    char in = static_cast<char>(c.byte);
    WCHAR out = 0;
    // One byte in with no terminator gives exactly one unit out.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, &in, 1, &out, 1), 1) << std::hex << int(c.byte);
    EXPECT_EQ(out, c.wide) << std::hex << int(c.byte);
    char back = 0;
    EXPECT_EQ(WideCharToMultiByte(1252, 0, &out, 1, &back, 1, nullptr, nullptr), 1);
    EXPECT_EQ(static_cast<BYTE>(back), c.byte) << std::hex << int(c.byte);
  }
}

// Bytes 1 to 255 only, since a zero would end the string; with length -1 the terminator is
// counted, so 255 bytes need 256 units.
TEST(KernelCodePage, EveryByteRoundTrips) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  int n = MultiByteToWideChar(CP_ACP, 0, all.c_str(), -1, nullptr, 0);
  EXPECT_EQ(n, 256);  // 255 characters and the terminator
  std::u16string wide(static_cast<size_t>(n), 0);
  ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, all.c_str(), -1, wide.data(), n), n);
  std::string back(256, '\0');
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, back.data(), 256, nullptr, nullptr), 256);
  // c_str() stops at the copied terminator, so the 255 bytes are compared.
  EXPECT_EQ(back.c_str(), all);
}

TEST(KernelCodePage, SizeQueriesAndBufferErrors) {
  WCHAR wide[4];
  char narrow[4];
  SetLastError(kJunkError);
  // A null output asks for the size only and leaves the last error alone.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abcd", 4, nullptr, 0), 4);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abcd", -1, nullptr, 0), 5);
  EXPECT_EQ(GetLastError(), kJunkError);
  // "abcd" with its terminator needs 5 units; 4 is too few.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abcd", -1, wide, 4), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  SetLastError(kJunkError);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u20ac\u0100", 2, nullptr, 0, nullptr, nullptr), 2);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u20ac", 1, nullptr, 0, nullptr, nullptr), 3);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u20ac", 1, narrow, 2, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

  BOOL usedDefault = FALSE;
  // The unmappable character becomes '?' and the used-default flag is set.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"a\u0100", 2, narrow, 4, nullptr, &usedDefault), 2);
  EXPECT_EQ(std::string(narrow, 2), "a?");
  EXPECT_TRUE(usedDefault);

  struct Bad {
    const char* what;
    int result;
    DWORD error;
  };
  auto call = [](const char* what, auto f) {
    SetLastError(kJunkError);
    int r = f();
    return Bad{what, r, GetLastError()};
  };
  // Each call runs inside call, which resets the error first and captures it straight after.
  Bad bad[] = {
      call("empty input", [&] { return MultiByteToWideChar(CP_ACP, 0, "a", 0, wide, 4); }),
      call("null input", [&] { return MultiByteToWideChar(CP_ACP, 0, nullptr, 1, wide, 4); }),
      call("unknown code page", [&] { return MultiByteToWideChar(437, 0, "a", 1, wide, 4); }),
      call("default char with UTF-8",
           [&] { return WideCharToMultiByte(CP_UTF8, 0, u"a", 1, narrow, 4, "?", nullptr); }),
  };
  for (const Bad& b : bad) {
    EXPECT_EQ(b.result, 0) << b.what;
    EXPECT_EQ(b.error, ERROR_INVALID_PARAMETER) << b.what;
  }
  SetLastError(kJunkError);
  // A lone lead byte at the end is invalid UTF-8: with MB_ERR_INVALID_CHARS the call fails;
  // without it the byte becomes U+FFFD, giving 2 units.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xC3", 2, wide, 4), 0);
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a\xC3", 2, wide, 4), 2);
  EXPECT_EQ(wide[1], 0xFFFD);
}

}  // namespace
