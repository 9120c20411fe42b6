// The decompressors on small rows: PCL methods 2 and 9 (checked against the
// public method descriptions and their worked examples), the row groups and
// the word-coded blocks, including truncated input.
#include <gtest/gtest.h>

#include "reader/delta_row.h"
#include "reader/hpgl2.h"
#include "reader/packbits.h"
#include "reader/row_group.h"
#include "reader/word_codes.h"
#include "test_streams.h"

namespace kl::reader {
namespace {

using test::Bytes;

struct PackBitsCase {
  const char* name;
  Bytes in;
  Bytes want;
};

TEST(PackBits, DecodesRunsLiteralsAndNoOps) {
  // A control byte of 0x81 (−127) repeats the next byte 1 + 127 = 128 times, and 127 is followed
  // by 128 literal bytes.
  Bytes run128(128, 0x00), lit128(128);
  for (int i = 0; i < 128; ++i) lit128[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  Bytes lit_in{127};
  lit_in.insert(lit_in.end(), lit128.begin(), lit128.end());
  // 200 equal bytes: 0x81 gives 128 copies and 0xB9 (−71) gives 72.
  Bytes two_runs(128, 0xAA);
  two_runs.insert(two_runs.end(), 72, 0xAA);
  const PackBitsCase cases[] = {
      {"literal", {2, 1, 2, 3}, {1, 2, 3}},
      {"repeat", {0xFD, 0x55}, {0x55, 0x55, 0x55, 0x55}},
      {"run of 128", {0x81, 0x00}, run128},
      {"literal of 128", lit_in, lit128},
      {"200 equal bytes as 128 + 72", {0x81, 0xAA, 0xB9, 0xAA}, two_runs},
      {"-128 is a no-op", {0x80, 0x00, 0x07}, {0x07}},
  };
  for (const auto& c : cases) {
    // The 0xEE fill is larger than any expected output; only the first want.size() bytes are
    // compared.
    Bytes out(300, 0xEE);
    const DecodeStatus s = unpack_bits(c.in, out);
    ASSERT_TRUE(s.ok) << c.name << ": " << s.error;
    ASSERT_EQ(s.produced, c.want.size()) << c.name;
    EXPECT_TRUE(std::equal(c.want.begin(), c.want.end(), out.begin())) << c.name;
  }
  // The test encoder's runs of 128 decode back.
  EXPECT_EQ(test::encode_packbits(two_runs), (Bytes{0x81, 0xAA, 0xB9, 0xAA}));
}

TEST(PackBits, ReportsTruncationAndCutsAtTheRowEnd) {
  Bytes out(4);
  // Control 5 asks for 6 literal bytes but only 2 follow; error_at 0 is the offset of that control
  // byte.
  DecodeStatus s = unpack_bits(Bytes{5, 1, 2}, out);
  EXPECT_FALSE(s.ok);
  EXPECT_EQ(s.error_at, 0u);
  EXPECT_NE(s.error.find("literal run of 6 bytes, only 2 left"), std::string::npos) << s.error;
  // The 0 copies the byte 9, then 0xFE (−2) asks for 3 copies of a byte that is missing; error_at
  // 2 points at 0xFE.
  s = unpack_bits(Bytes{0, 9, 0xFE}, out);
  EXPECT_FALSE(s.ok);
  EXPECT_EQ(s.error_at, 2u);
  // Longer than the row: the rest is dropped, not written.
  s = unpack_bits(Bytes{0x81, 0x11}, out);
  EXPECT_TRUE(s.ok);
  EXPECT_EQ(s.produced, 128u);
  EXPECT_EQ(out, (Bytes{0x11, 0x11, 0x11, 0x11}));
}

TEST(DeltaRow, FollowsThePublicWorkedExamples) {
  // Seed 55 x 13; literal replacement of 8 bytes at offset 5 (count field 7
  // needs a count extension byte of 0).
  Bytes seed(13, 0x55);
  // 0x2F is 0 0101 111: top bit clear for literal data, offset 5, and count field 7, so the 0x00
  // extension gives 7 + 0 + 1 = 8 bytes.
  Bytes in{0x2F, 0x00, 0x11, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77};
  DecodeStatus s = apply_delta_row(in, seed);
  ASSERT_TRUE(s.ok) << s.error;
  EXPECT_EQ(seed, (Bytes{0x55, 0x55, 0x55, 0x55, 0x55, 0x11, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}));
  // Repeated replacements: 3 x 0x11 at offset 3 (offset field 3 needs an
  // extension byte of 0), then 4 x 0x66 two bytes further.
  seed.assign(13, 0x55);
  // 0xE1 is 1 11 00001: a repeat with offset field 3 (extended by 0x00) and count 1 + 2 = 3. 0xC2
  // gives offset 2 and count 4, counted from the end of the previous run, 3 + 3 + 2 = 8.
  s = apply_delta_row(Bytes{0xE1, 0x00, 0x11, 0xC2, 0x66}, seed);
  ASSERT_TRUE(s.ok) << s.error;
  EXPECT_EQ(seed, (Bytes{0x55, 0x55, 0x55, 0x11, 0x11, 0x11, 0x55, 0x55, 0x66, 0x66, 0x66, 0x66, 0x55}));
}

TEST(DeltaRow, OffsetAndCountExtensions) {
  struct Case {
    std::size_t offset, count;
    bool repeated;
  };
  // Offsets and counts sit where a field fills up and extension bytes must follow, such as 15 +
  // 255 + 3, which needs a 255 and then a 3.
  const Case cases[] = {{15, 1, false},  {15 + 255 + 3, 2, false}, {0, 8, false},   {7, 8 + 255 + 255, false},
                        {3, 2, true},    {3 + 255, 33, true},      {300, 31 + 2 + 255 + 1, true}};
  for (const Case& c : cases) {
    Bytes data(c.count);
    for (std::size_t i = 0; i < c.count; ++i) data[i] = static_cast<std::uint8_t>(c.repeated ? 0x5A : i + 1);
    Bytes in;
    test::add_delta_command(in, c.offset, c.count, data.data(), c.repeated);
    // The seed is 4 bytes longer than the write, so produced can be checked as offset + count, not
    // the seed size.
    Bytes seed(c.offset + c.count + 4, 0);
    const DecodeStatus s = apply_delta_row(in, seed);
    ASSERT_TRUE(s.ok) << c.offset << "/" << c.count << ": " << s.error;
    EXPECT_EQ(s.consumed, in.size());
    EXPECT_EQ(s.produced, c.offset + c.count);
    // The byte before the offset must still be 0; with offset 0 there is no such byte, so seed[0]
    // is compared with data[0].
    EXPECT_EQ(seed[c.offset - 1 + (c.offset == 0)], c.offset == 0 ? data[0] : 0);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), seed.begin() + static_cast<long>(c.offset)))
        << c.offset << "/" << c.count;
  }
}

TEST(DeltaRow, ReportsCommandsCutShort) {
  Bytes seed(40);
  const struct {
    Bytes in;
    const char* what;
  } cases[] = {
      {{0x78}, "offset extension"},            // offset 15, no extension byte
      {{0x78, 0xFF}, "offset extension"},      // 255 promises another
      {{0x07}, "count extension"},             // count 7, no extension
      {{0x02, 0xAA}, "literal of 3 bytes"},    // 3 literal bytes, 1 sent
      {{0x00, 0x01, 0x81}, "without its byte"},  // second command's repeat byte missing
  };
  for (const auto& c : cases) {
    const DecodeStatus s = apply_delta_row(c.in, seed);
    EXPECT_FALSE(s.ok) << c.what;
    EXPECT_NE(s.error.find(c.what), std::string::npos) << s.error;
  }
}

TEST(RowGroup, WhiteRowsCountsAndTruncation) {
  Bytes seed(8, 0);
  // The first byte announces two commands: they put 0xF0 at byte 2 and two 0x33 bytes after it,
  // and all 5 bytes are consumed.
  GroupRow r = decode_group_row(Bytes{0x02, 0x10, 0xF0, 0x80, 0x33}, seed);
  ASSERT_TRUE(r.status.ok) << r.status.error;
  EXPECT_EQ(r.status.consumed, 5u);
  EXPECT_EQ(seed, (Bytes{0, 0, 0xF0, 0x33, 0x33, 0, 0, 0}));
  // 0xFF marks a white row: it consumes only itself, leaving 0x99 unread, and clears the seed that
  // held data.
  r = decode_group_row(Bytes{0xFF, 0x99}, seed);
  EXPECT_TRUE(r.white);
  EXPECT_EQ(r.status.consumed, 1u);
  EXPECT_EQ(seed, Bytes(8, 0));
  // Three commands are announced but the input ends during the first one.
  r = decode_group_row(Bytes{0x03, 0x00, 0x01}, seed);
  EXPECT_FALSE(r.status.ok);
  EXPECT_NE(r.status.error.find("announces 3 commands"), std::string::npos) << r.status.error;
}

// The 9-byte header is big-endian; its first field counts the 7 header bytes after it plus the
// codes.
Bytes word_block(int dot_x, int row, int rows, int words, const Bytes& codes) {
  Bytes b;
  const std::size_t follow = codes.size() + 7;
  test::add(b, {static_cast<int>(follow >> 8), static_cast<int>(follow & 0xFF), dot_x >> 8, dot_x & 0xFF, row >> 8,
                row & 0xFF, rows, words >> 8, words & 0xFF});
  test::add(b, codes);
  return b;
}

TEST(WordBlocks, EveryCodeKind) {
  // Row 0: literal of 2 words; row 1: copy of 2; row 2: nibble repeat (A x1)
  // then word repeat (1234 x1); row 3: byte repeat (F0 x2).
  const Bytes codes{0x00, 0x20, 0x12, 0x34, 0x56, 0x78, 0xE0, 0x02, 0xB4, 0x01, 0x80, 0x01, 0x12, 0x34, 0xC2, 0xF0};
  // The block is placed at dot 64, row 10, with 4 rows of 2 words each: 16 pixel bytes in all.
  const WordBlock b = decode_word_block(word_block(64, 10, 4, 2, codes));
  ASSERT_TRUE(b.status.ok) << b.status.error;
  EXPECT_EQ(b.dot_x, 64);
  EXPECT_EQ(b.first_row, 10);
  EXPECT_EQ(b.pixels, (Bytes{0x12, 0x34, 0x56, 0x78, 0x12, 0x34, 0x56, 0x78, 0xAA, 0xAA, 0x12, 0x34, 0xF0, 0xF0,
                             0xF0, 0xF0}));
}

TEST(WordBlocks, MalformedBlocksAreReported) {
  const struct {
    Bytes block;
    const char* what;
  } cases[] = {
      {word_block(0, 0, 1, 2, {0xE0, 0x02}), "first row"},
      {word_block(0, 0, 1, 2, {0x00, 0x30, 1, 2, 3, 4, 5, 6}), "past the row end"},
      {word_block(0, 0, 1, 2, {0x00, 0x21, 1, 2, 3, 4}), "multiple of 16"},
      {word_block(0, 0, 2, 1, {0xC1, 0x00}), "bytes left with 1 words"},
      {word_block(0, 0, 0, 1, {}), "rows per block"},
      {Bytes{0x00, 0x0A, 0, 0, 0, 0, 1, 0, 1, 0xC1, 0x00}, "length field"},
      {Bytes{0x00, 0x07, 0}, "header of 9 bytes"},
  };
  for (const auto& c : cases) {
    const WordBlock b = decode_word_block(c.block);
    EXPECT_FALSE(b.status.ok) << c.what;
    EXPECT_NE(b.status.error.find(c.what), std::string::npos) << b.status.error;
  }
}

TEST(PolylineEncoded, DecodesNumbersFlagsAndTruncation) {
  // x = 100 (bytes 71 194), y = -1 (194); then pen up, absolute (0, 1).
  const Bytes in{71, 194, 194, '<', '=', 191, 193, ';', 'X'};
  // Tracing the input: 71 = 63 + 8 (more digits follow) and 194 = 191 + 3 (last digit), so e = 8 +
  // 3 × 64 = 200 and n = 100. A lone 194 gives the odd e = 3, so n = −1. The bytes '<' and '='
  // mark pen up and absolute. The 8 consumed bytes end at ';', before 'X'.
  PeDecode d = decode_pe(in);
  ASSERT_TRUE(d.ok) << d.error;
  EXPECT_EQ(d.consumed, 8u);
  ASSERT_EQ(d.steps.size(), 2u);
  EXPECT_EQ(d.steps[0].x, 100);
  EXPECT_EQ(d.steps[0].y, -1);
  EXPECT_FALSE(d.steps[0].pen_up);
  EXPECT_TRUE(d.steps[1].pen_up);
  EXPECT_TRUE(d.steps[1].absolute);
  EXPECT_EQ(d.steps[1].y, 1);
  // Seven-bit mode: digits 63..94 more, 95..126 last.
  d = decode_pe(Bytes{'7', 97, 95, ';'});
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.steps[0].x, 1);
  // Without ';' the number sequence has no end and the decode fails; an escape byte in place of a
  // digit fails too.
  d = decode_pe(Bytes{71, 194});
  EXPECT_FALSE(d.ok);
  d = decode_pe(Bytes{71, 0x1B});
  EXPECT_FALSE(d.ok);
}

}  // namespace
}  // namespace kl::reader
