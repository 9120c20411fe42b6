// Word-coded raster blocks, this printer family's PCL compression method 1027
// (1026 is the same coding announced for a 600-dpi page). One transfer holds
// one block:
//
//   offset 0  u16 BE  number of bytes after this field (code bytes + 7)
//          2  u16 BE  dot position of the rows' first bit
//          4  u16 BE  first page row of the block
//          6  u8      rows in the block (1 to 128)
//          7  u16 BE  W, 16-bit words per row
//          9  codes
//
// The codes of each row cover exactly its W words (a word is two row bytes):
//   0x00-0x7F  u16 BE n*16, then n words             literal (n 1..2047)
//   0x80-0x9F  u16 BE 0x8000+n, then one word         the word n times
//   0xA0-0xBF  0xA0 + nibble*2 + n/256, n%256         n words of the nibble x4
//   0xC0-0xDF  0xC0+n, then one byte                  n words of the byte x2
//   0xE0-0xFF  u16 BE 0xE000+n                        n words of the row above
// Readings where the format leaves room: a literal whose low four bits
// are not zero is malformed; a run with n = 0 is malformed (it would make no
// progress); a copy in a block's first row is malformed.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "reader/decode_status.h"

namespace kl::reader {

struct WordBlock {
  int dot_x = 0;
  int first_row = 0;
  int rows = 0;
  int words = 0;
  std::vector<std::uint8_t> pixels;  // rows × (2 × words) bytes
  DecodeStatus status;
};

constexpr std::size_t kWordBlockHeader = 9;
constexpr int kMaxWordsPerRow = 4096;

WordBlock decode_word_block(std::span<const std::uint8_t> data);

}  // namespace kl::reader
