// The command formatters: PCL escapes, 16-bit decimals, the 24.8 number
// form and the HP-GL/2 formatted write, checked on the bytes that reach
// the spooler.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/fault.h"
#include "output/command_format.h"
#include "output/output_stream.h"
#include "spool_job.h"

namespace {

// Flushes the buffer first, since finish only reads what already reached the port; a failed flush
// is reported, but the port text is still returned.
std::string sent(SpoolJob& job) {
  EXPECT_TRUE(output_flush(job.pdev()));
  return job.finish();
}

TEST(CommandFormat, Escapes) {
  SpoolJob job;
  DriverPdev* p = job.pdev();
  EXPECT_TRUE(escape_number(p, '&', 'l', 2, 'O'));
  EXPECT_TRUE(escape_number(p, '&', 'l', -26, 'U'));
  EXPECT_TRUE(escape_number(p, '*', 't', 70000, 'R'));  // taken as 16 bits: 4464
  // escape_signed puts a plus sign before zero and positive values ("+100", "+0"), while
  // escape_number writes them bare.
  EXPECT_TRUE(escape_signed(p, '*', 'p', 100, 'X'));
  EXPECT_TRUE(escape_signed(p, '*', 'p', 0, 'Y'));
  EXPECT_TRUE(escape_signed(p, '*', 'p', -7, 'X'));
  EXPECT_TRUE(escape_two_numbers(p, '*', 'p', 100, 'x', 200, 'Y'));
  EXPECT_TRUE(escape_two_numbers(p, '&', 'f', -1, 'g', 32767, 'F'));
  // Each escape begins with ESC (0x1b); the two-number form ends its first value with the
  // lowercase letter and its second with the final letter.
  EXPECT_EQ(sent(job),
            "\x1b&l2O\x1b&l-26U\x1b*t4464R\x1b*p+100X\x1b*p+0Y\x1b*p-7X"
            "\x1b*p100x200Y\x1b&f-1g32767F");
}

TEST(CommandFormat, Decimal16) {
  struct Case {
    SHORT v;
    const char* text;
  } cases[] = {{0, "0"}, {7, "7"}, {-1, "-1"}, {32767, "32767"}, {-32768, "-32768"}};
  for (const Case& c : cases) {
    // Eight bytes hold the longest case: "-32768" is six characters plus the terminator.
    char buf[8];
    // The return value counts the characters without the terminator.
    EXPECT_EQ(format_decimal16(buf, c.v), static_cast<int>(std::strlen(c.text))) << c.v;
    EXPECT_STREQ(buf, c.text);
  }
}

TEST(CommandFormat, FormatterDirectivesAndFixedPoint) {
  struct Case {
    const char* expected;
    std::string got;
  } cases[] = {
      {"0.574 sl\n", [] { char b[32]; format_text(b, 32, "%f sl\n", 147); return std::string(b); }()},
      {"1 1.5 -1.5 0.003 -0.5", [] {
         char b[64];
         // %f reads an integer in the 24.8 form as value/256, cuts it to three decimals and drops
         // trailing zeros: 256 gives 1, 384 gives 1.5, and 1/256 = 0.0039 gives 0.003 rather than
         // 0.004.
         format_text(b, 64, "%f %f %f %f %f", 256, 384, -384, 1, -128);
         return std::string(b);
       }()},
      {"@PJL SET COPIES=3 [x] 007 ff 5%", [] {
         char b[64];
         // Covers %d, %c, zero-padded width, lowercase hex, %u and %% for a literal percent sign.
         format_text(b, 64, "@PJL SET COPIES=%d [%c] %03d %x %u%%", 3, 'x', 7, 255, 5u);
         return std::string(b);
       }()},
      {"<   ab|ab   |>", [] {
         char b[64];
         // A width right-aligns, a minus sign left-aligns, and a null string writes nothing.
         format_text(b, 64, "<%5s|%-5s|%s>", "ab", "ab", static_cast<const char*>(nullptr));
         return std::string(b);
       }()},
      {"cut ", [] { char b[64]; format_text(b, 64, "cut %q more", 1); return std::string(b); }()},
      {"abcd", [] { char b[5]; format_text(b, 5, "abcdefgh"); return std::string(b); }()},
  };
  // An unknown directive such as %q ends the text at that point, and a 5-byte buffer keeps four
  // characters plus the terminator.
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(CommandFormat, NumberListAndPrintf) {
  SpoolJob job;
  DriverPdev* p = job.pdev();
  // The count 3 says how many values follow; each is written in the 24.8 form, separated by
  // spaces, with none after the last.
  EXPECT_TRUE(write_number_list(p, 3, 256, 147, -384));
  // output_printf returns the number of bytes written: 11 for "] concat x\n".
  EXPECT_EQ(output_printf(p, "] concat %s\n", "x"), 11);
  EXPECT_EQ(sent(job), "1 0.574 -1.5] concat x\n");
}

TEST(CommandFormat, HpglFormattedWrite) {
  SpoolJob job;
  DriverPdev* p = job.pdev();
  // The first HP-GL/2 write gets ESC%0B in front of it.
  EXPECT_TRUE(hpgl_printf(p, "SC0,%d,0,%d;", 0, -5));
  const char dot = ';';
  // %4d adds no padding here, %ld gives the most negative 32-bit value, %c takes a pointer to the
  // character, and a null %s writes nothing.
  EXPECT_TRUE(hpgl_printf(p, "IW%4d,%ld%c%s%%%s", 1, -2147483647 - 1, &dot, "LB",
                          static_cast<const char*>(nullptr)));
  // %x stops the HP-GL/2 formatter, so ",never" is never written, yet the call still succeeds.
  EXPECT_TRUE(hpgl_printf(p, "FT130,%d%x,never", 20, 3));
  // The wanted context stays PCL after HP-GL/2 writes, so the next plain write is preceded by
  // ESC%0A.
  EXPECT_EQ(p->out.wantedContext, CONTEXT_PCL);
  EXPECT_TRUE(output_write_string(p, "\x1b*r0F"));
  EXPECT_EQ(sent(job), "\x1b%0BSC0,0,0,-5;IW1,-2147483648;LB%FT130,20\x1b%0A\x1b*r0F");
}

TEST(CommandFormat, FailedWriteIsReported) {
  SpoolJob job;
  DriverPdev* p = job.pdev();
  // Setting the sticky error flag by hand makes every formatter fail: output_printf returns -1 and
  // the others return FALSE.
  p->jobFlags |= JOB_WRITE_ERROR;
  EXPECT_EQ(output_printf(p, "%d", 5), -1);
  EXPECT_FALSE(escape_number(p, '&', 'l', 1, 'X'));
  EXPECT_FALSE(write_number_list(p, 1, 256));
  EXPECT_FALSE(hpgl_printf(p, "PD;"));
  // Nothing reaches the port, not even from the final flush.
  EXPECT_EQ(sent(job), "");
}

}  // namespace
