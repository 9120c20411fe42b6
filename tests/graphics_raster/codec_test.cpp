// The row codecs: PackBits, replacement delta row, row groups and word
// codes, each against hand-written bytes and decoded back by the reader.
#include <gtest/gtest.h>

#include <random>

#include "raster/delta_row.h"
#include "raster/packbits.h"
#include "raster/row_group.h"
#include "raster/word_rows.h"
#include "raster_test_support.h"
#include "reader/delta_row.h"
#include "reader/packbits.h"
#include "reader/row_group.h"
#include "reader/word_codes.h"

namespace {

using raster_test::b;
using raster_test::Bytes;

// Sizes the output to packbits_bound for the row's length, encodes, then trims the buffer to the
// length the encoder returns, so the result holds only the coded bytes.
Bytes pack(const Bytes& row) {
  Bytes out(static_cast<std::size_t>(packbits_bound(static_cast<LONG>(row.size()))));
  LONG n = packbits_encode(row.data(), static_cast<LONG>(row.size()), out.data(),
                           static_cast<LONG>(out.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

// Codes the row against the seed and trims the output to d.length; the command count goes back
// through the pointer only when one is passed.
Bytes delta(const Bytes& row, const Bytes& seed, int* commands = nullptr) {
  Bytes out(static_cast<std::size_t>(delta_row_bound(static_cast<LONG>(row.size()))));
  DeltaResult d = delta_row_encode(row.data(), seed.data(), static_cast<LONG>(row.size()), -1,
                                   out.data(), static_cast<LONG>(out.size()));
  out.resize(static_cast<std::size_t>(d.length));
  if (commands) *commands = d.commands;
  return out;
}

// Each byte is 0 or 0xFF with a quarter chance each; otherwise it is usually 0x55 and only now and
// then random. This gives long runs, repeated values and scattered literals in one row.
Bytes random_row(std::mt19937& rng, std::size_t n) {
  Bytes row(n);
  for (auto& x : row) {
    int kind = static_cast<int>(rng() % 4);
    x = kind == 0 ? 0 : kind == 1 ? 0xFF : static_cast<std::uint8_t>(rng() % 4 == 0 ? rng() : 0x55);
  }
  return row;
}

// Read with the usual PackBits signs: 0xFE repeats the next byte 3 times and 0 is a one-byte
// literal. A lone pair such as 2, 2 stays inside a literal (count byte 3 for 4 bytes), while three
// equal bytes become a run.
TEST(PackBits, CodesZerosRunsAndLiterals) {
  struct Case {
    Bytes row, expected;
  } cases[] = {
      {b({0, 0, 0, 5}), b({0xFE, 0, 0, 5})},
      {b({7, 7, 7, 7, 1, 2, 3}), b({0xFD, 7, 2, 1, 2, 3})},
      {b({1, 2, 2, 3}), b({3, 1, 2, 2, 3})},
      {b({1, 2, 5, 5, 5}), b({1, 1, 2, 0xFE, 5})},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(pack(cases[i].row), cases[i].expected) << "case " << i;
  }
  // A run is capped at 128 bytes. 130 zeros give 0x81 (128 copies) and 0xFF (2 copies), and the
  // final 1 goes out as a one-byte literal.
  Bytes zeros(130, 0);
  zeros.push_back(1);
  EXPECT_EQ(pack(zeros), b({0x81, 0, 0xFF, 0, 0, 1}));
}

// Seed 7 keeps the 200 rows of 1 to 700 bytes the same on every run. The reader must fill exactly
// the row's length and reproduce it byte for byte.
TEST(PackBits, DecodesBackWithTheReader) {
  std::mt19937 rng(7);
  for (int i = 0; i < 200; ++i) {
    Bytes row = random_row(rng, 1 + rng() % 700);
    Bytes coded = pack(row);
    Bytes back(row.size());
    auto st = kl::reader::unpack_bits(coded, back);
    ASSERT_TRUE(st.ok) << i;
    EXPECT_EQ(st.produced, row.size()) << i;
    EXPECT_EQ(back, row) << i;
  }
}

// From the expected bytes, a command byte holds a type bit and then offset and count fields. A
// full field (offset 15 or 3, literal count 7, run count 31) is followed by extension bytes. For
// example, 0x07 with extension 2 gives 7 + 1 + 2 = 10 literal bytes.
TEST(DeltaRow, CommandLayoutWithExtensions) {
  Bytes z(64, 0);
  struct Case {
    Bytes row, expected;
  } cases[] = {
      {b({0, 0, 0xAB}), b({0x10, 0xAB})},                // literal, offset 2
      {b({0, 5, 5, 5}), b({0xA1, 5})},                   // encoded, offset 1, 3 bytes
      {b({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), b({0x07, 2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10})},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(delta(cases[i].row, z), cases[i].expected) << "case " << i;
  }
  Bytes far(21, 0);
  far[20] = 0x11;  // offset 20: field 15 and 5 more
  EXPECT_EQ(delta(far, z), b({0x78, 5, 0x11}));
  Bytes run(13, 0);
  run[10] = run[11] = run[12] = 0x22;  // offset 10: field 3 and 7 more
  EXPECT_EQ(delta(run, z), b({0xE1, 7, 0x22}));
  Bytes long_run(40, 0x33);  // count 40: field 31 and 7 more
  EXPECT_EQ(delta(long_run, z), b({0x9F, 7, 0x33}));
  Bytes offset255(256, 0);
  offset255[255] = 1;  // offset 255: 15, then 240
  EXPECT_EQ(delta(offset255, Bytes(256, 0)), b({0x78, 240, 1}));
  Bytes offset270(271, 0);
  offset270[270] = 1;  // offset 270: 15, then 255 and 0
  EXPECT_EQ(delta(offset270, Bytes(271, 0)), b({0x78, 255, 0, 1}));
}

// An identical row must produce zero output bytes and report zero commands.
TEST(DeltaRow, IdenticalRowHasNoCommands) {
  int commands = -1;
  EXPECT_TRUE(delta(b({1, 2, 3}), b({1, 2, 3}), &commands).empty());
  EXPECT_EQ(commands, 0);
}

// Every changed byte is followed by an unchanged one, so each would need its own command. The
// first 253 commands cover bytes 0 to 504. The 254th starts at offset 1 from 505 and takes
// everything through byte 598, unchanged odd bytes included; byte 599 equals the seed.
TEST(DeltaRow, MoreThan253SpansEndInOneLiteral) {
  Bytes seed(600, 0), row(600, 0);
  for (std::size_t i = 0; i < row.size(); i += 2) row[i] = static_cast<std::uint8_t>(1 + i % 200);
  int commands = 0;
  Bytes coded = delta(row, seed, &commands);
  EXPECT_EQ(commands, 254);
  // The 254th command: offset 1, bytes 506 to 598 (93) as one literal.
  const Bytes tail = b({0x0F, 85});
  // The two command bytes sit directly before the 93 literal bytes at the end of the output.
  const std::size_t at = coded.size() - 93 - 2;
  EXPECT_EQ(Bytes(coded.begin() + static_cast<long>(at), coded.begin() + static_cast<long>(at) + 2), tail);
  Bytes back = seed;
  auto st = kl::reader::apply_delta_row(coded, back);
  ASSERT_TRUE(st.ok);
  EXPECT_EQ(st.codes, 254u);
  EXPECT_EQ(back, row);
}

// About one byte in five differs from the seed, so rows mix unchanged gaps with changed spans of
// varied length.
TEST(DeltaRow, DecodesBackWithTheReader) {
  std::mt19937 rng(11);
  for (int i = 0; i < 300; ++i) {
    const std::size_t n = 1 + rng() % 900;
    Bytes seed = random_row(rng, n);
    Bytes row = seed;
    for (std::size_t k = 0; k < n; ++k) {
      if (rng() % 5 == 0) row[k] = static_cast<std::uint8_t>(rng());
    }
    Bytes back = seed;
    ASSERT_TRUE(kl::reader::apply_delta_row(delta(row, seed), back).ok) << i;
    EXPECT_EQ(back, row) << i;
  }
}

// Members are initialised in declaration order, so seed and scratch exist before the coder takes
// their pointers. The coder writes into this fixture's seed, which the tests compare with the
// reader's seed. A copied fixture's coder would still point at the original's buffers.
struct GroupFixture {
  Bytes seed = Bytes(1300, 0);
  Bytes scratch = Bytes(1300, 0);
  DWORD extent = 0;
  RowGroupCoder coder{seed.data(), 1300, &extent, scratch.data(), 0, 0, 624};

  // The output buffer is sized for the full 1300-byte seed whatever the row length, and is trimmed
  // to the returned count.
  Bytes code(const Bytes& row, BOOL key = FALSE) {
    Bytes out(static_cast<std::size_t>(row_group_bound(1300)));
    LONG n = row_group_encode(&coder, row.data(), static_cast<LONG>(row.size()), key, out.data(),
                              static_cast<LONG>(out.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
  }
};

// 0xFF shifted right by 3 bits spans bytes 2 and 3 as 0x1F 0xE0. Command 0x11 replaces 2 bytes at
// offset 2. A white row codes as the single byte 0xFF and leaves extent at 0.
TEST(RowGroup, WhiteIdenticalShiftedAndKeyRows) {
  GroupFixture f;
  f.coder.bitOffset = 3;
  f.coder.byteOffset = 2;
  EXPECT_EQ(f.code(b({0xFF})), b({1, 0x11, 0x1F, 0xE0}));  // shifted into two bytes
  EXPECT_EQ(f.code(b({0xFF})), b({1, 0x00, 0x00}));        // same as the seed
  EXPECT_EQ(f.code(b({0x00, 0x00})), b({0xFF}));           // white
  EXPECT_EQ(f.extent, 0u);
  f.coder.bitOffset = 0;
  f.coder.byteOffset = 0;
  EXPECT_EQ(f.code(b({0x00, 0x05}), TRUE), b({1, 0x01, 0x00, 0x05}));  // key: every byte
}

TEST(RowGroup, ShiftByteOnlyBelowTheGrowthLimit) {
  GroupFixture f;
  f.coder.growthLimit = row_group_growth_limit(300);
  EXPECT_EQ(f.coder.growthLimit, 312);
  f.coder.bitOffset = 3;
  // 311 + 1 is not below 312: the row does not grow, and the three bits
  // shifted out of its byte are dropped, white (0xF0) or black (0xFF) alike:
  // one replaced byte at offset 311 (command 0x78, offset 15 + 255 + 41).
  f.coder.byteOffset = 311;
  // Offset 311 = 15 + 255 + 41. The replaced byte 0x1E is 0xF0 >> 3 with the low bits lost.
  EXPECT_EQ(f.code(b({0xF0})), b({1, 0x78, 0xFF, 41, 0x1E}));
  GroupFixture g;
  g.coder.growthLimit = f.coder.growthLimit;
  g.coder.bitOffset = 3;
  g.coder.byteOffset = 311;
  EXPECT_EQ(g.code(b({0xFF})), b({1, 0x78, 0xFF, 41, 0x1F}));
  // One byte further left the row is below the limit and grows.
  f.coder.byteOffset = 310;
  Bytes second = f.code(b({0xFF}));
  Bytes seed(1300, 0);
  seed[311] = 0x1F;
  ASSERT_TRUE(kl::reader::decode_group_row(second, seed).status.ok);
  EXPECT_EQ(seed[310], 0x1F);
  EXPECT_EQ(seed[311], 0xE0);
}

// One reader seed is carried through all 200 rows, with every ninth row white and every eighth a
// key row. Each coded row must be consumed exactly and leave both seeds equal.
TEST(RowGroup, DecodesBackWithTheReader) {
  std::mt19937 rng(5);
  GroupFixture f;
  f.coder.bitOffset = 5;
  f.coder.byteOffset = 9;
  Bytes seed(1300, 0);
  for (int i = 0; i < 200; ++i) {
    Bytes row = i % 9 == 0 ? Bytes(50, 0) : random_row(rng, 1 + rng() % 500);
    Bytes coded = f.code(row, i % 8 == 0);
    auto g = kl::reader::decode_group_row(coded, seed);
    ASSERT_TRUE(g.status.ok) << i;
    ASSERT_EQ(g.status.consumed, coded.size()) << i;
    EXPECT_EQ(seed, f.seed) << i;  // the reader's seed follows the encoder's
  }
}

// The word count is half the byte count, so an odd trailing byte is ignored. A null row above is
// passed through as null.
Bytes words(const Bytes& row, const Bytes* above = nullptr) {
  Bytes out(row.size() * 2 + 16);
  LONG n = word_code_row(row.data(), above ? above->data() : nullptr,
                         static_cast<LONG>(row.size() / 2), out.data(), static_cast<LONG>(out.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

Bytes repeated(std::initializer_list<int> word, std::size_t n) {
  Bytes out;
  for (std::size_t i = 0; i < n; ++i) {
    for (int x : word) out.push_back(static_cast<std::uint8_t>(x));
  }
  return out;
}

TEST(WordCodes, RunsLiteralsAndCopies) {
  struct Case {
    Bytes row, expected;
  } cases[] = {
      {b({0x12, 0x34, 0x56, 0x78, 0x56, 0x78, 0x56, 0x78}), b({0x00, 0x10, 0x12, 0x34, 0x80, 3, 0x56, 0x78})},
      {repeated({0, 0}, 5), b({0xC5, 0})},
      {repeated({0, 0}, 300), b({0xA1, 44})},
      {repeated({0, 0}, 600), b({0x82, 0x58, 0, 0})},
      {repeated({0x33, 0x33}, 40), b({0xA6, 40})},
      {repeated({0x34, 0x34}, 40), b({0x80, 40, 0x34, 0x34})},
      {repeated({0x34, 0x34}, 4), b({0xC4, 0x34})},
      {b({0xAB, 0xCD}), b({0x00, 0x10, 0xAB, 0xCD})},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(words(cases[i].row), cases[i].expected) << "case " << i;
  }
  Bytes row = b({1, 2, 3, 4, 5, 6});
  // Coding a row against itself as the row above gives one two-byte code for its three words.
  EXPECT_EQ(words(row, &row), b({0xE0, 3}));
}

// Worked example: h = 163 - 80 = 83, which is bit offset 3 and byte offset 10. Byte 5 (0x07)
// shifts to 0x00 at byte 15 and 0xE0 at byte 16, so the first non-zero word starts at byte 16, bit
// 128.
TEST(WordCodes, WorkedPlacementH83) {
  RasterParams p = raster_test::portrait(600);
  p.imageableLeft = 163;  // 163 - 80 = 83
  WordPlacement place = word_placement(p);
  ASSERT_EQ(place.h, 83);
  Bytes r(10, 0);
  r[5] = 0x07;
  const BYTE* rows[3] = {r.data(), r.data(), r.data()};
  WordLayout l;
  ASSERT_TRUE(word_layout(rows, 3, 10, 83 % 8, 83 / 8, &l));
  EXPECT_EQ(l.left, 5);
  EXPECT_EQ(l.a, 16);
  EXPECT_EQ(l.a * 8, 128);
  EXPECT_EQ(l.words, 1);  // bytes 16 and 17: the shifted 0x07 is 0xE0 0x00
}

}  // namespace
