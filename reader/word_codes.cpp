// Word-coded block decoding (PCL methods 1027 and 1026).
#include "reader/word_codes.h"

#include <cstring>

namespace kl::reader {

namespace {

// Big-endian 16-bit read; each caller has already checked that two bytes remain.
unsigned be16(const std::uint8_t* p) { return static_cast<unsigned>(p[0] << 8 | p[1]); }

// Decodes the codes of one row of `words` words into `row`; `above` is the
// previous row of the block, or empty for the first row.
DecodeStatus decode_row(std::span<const std::uint8_t> in, std::size_t pos, std::uint8_t* row,
                        const std::uint8_t* above, int words) {
  // Each code's n is checked against words - w, so no write passes the row's end and the loop ends
  // exactly on words.
  int w = 0;  // words done
  while (w < words) {
    // Every error is reported at the failing code's first byte.
    const std::size_t at = pos;
    if (in.size() - pos < 2)
      return DecodeStatus::fail(at, "word code expected, " + std::to_string(in.size() - pos) +
                                        " bytes left with " + std::to_string(words - w) +
                                        " words of the row to go");
    const std::uint8_t b0 = in[pos];
    const unsigned v = be16(in.data() + pos);
    pos += 2;
    int n = 0;
    std::uint8_t* out = row + 2 * w;
    // Literal: the whole word is 16 times the word count, so 0x0030 is 3 words followed by 6 data
    // bytes.
    if (b0 < 0x80) {
      if (v & 0xF) return DecodeStatus::fail(at, "literal count is not a multiple of 16");
      n = static_cast<int>(v >> 4);
      if (n == 0) return DecodeStatus::fail(at, "literal of zero words");
      if (n > words - w) return DecodeStatus::fail(at, "literal runs past the row end");
      const std::size_t bytes = static_cast<std::size_t>(n) * 2;
      if (in.size() - pos < bytes)
        return DecodeStatus::fail(at, "literal of " + std::to_string(n) + " words, only " +
                                          std::to_string(in.size() - pos) + " bytes left");
      std::memcpy(out, in.data() + pos, bytes);
      pos += bytes;
    } else if (b0 < 0xA0) {
      // Word repeat: 0x8000 plus a count up to 0x1FFF, then the word itself, so 80 05 AB CD gives
      // five words AB CD.
      n = static_cast<int>(v - 0x8000);
      if (n == 0 || n > words - w) return DecodeStatus::fail(at, "word repeat count out of the row");
      if (in.size() - pos < 2) return DecodeStatus::fail(at, "word repeat without its word");
      for (int i = 0; i < n; ++i) std::memcpy(out + 2 * i, in.data() + pos, 2);
      pos += 2;
    } else if (b0 < 0xC0) {
      // Nibble repeat: (b0 - 0xA0) >> 1 is the nibble, and its low bit with the second byte forms
      // a 9-bit count. A5 03 fills 259 words with 0x22.
      const unsigned nibble = (b0 - 0xA0u) >> 1;
      n = static_cast<int>(((b0 & 1u) << 8) | in[at + 1]);
      if (n == 0 || n > words - w) return DecodeStatus::fail(at, "nibble repeat count out of the row");
      std::memset(out, static_cast<int>(nibble << 4 | nibble), static_cast<std::size_t>(n) * 2);
    } else if (b0 < 0xE0) {
      // Byte repeat: the count, 1 to 31, is in the first byte and the fill byte follows, so C4 FF
      // gives four words FF FF.
      n = b0 - 0xC0;
      if (n == 0 || n > words - w) return DecodeStatus::fail(at, "byte repeat count out of the row");
      std::memset(out, in[at + 1], static_cast<std::size_t>(n) * 2);
    } else {
      // Copy: 0xE000 plus a count, taking the words from the same columns of the row above.
      n = static_cast<int>(v - 0xE000);
      if (above == nullptr) return DecodeStatus::fail(at, "copy from the row above in a block's first row");
      if (n == 0 || n > words - w) return DecodeStatus::fail(at, "copy count out of the row");
      std::memcpy(out, above + 2 * w, static_cast<std::size_t>(n) * 2);
    }
    w += n;
  }
  DecodeStatus s;
  // consumed is the absolute position in the input, which decode_word_block uses as the next row's
  // start.
  s.consumed = pos;
  return s;
}

}  // namespace

WordBlock decode_word_block(std::span<const std::uint8_t> data) {
  WordBlock b;
  if (data.size() < kWordBlockHeader) {
    b.status = DecodeStatus::fail(0, "block header of 9 bytes expected, " +
                                         std::to_string(data.size()) + " bytes sent");
    return b;
  }
  // Header fields: the byte count after this field, dot x, first row, a 1-byte row count and the
  // word count, all big-endian.
  const unsigned follow = be16(data.data());
  b.dot_x = static_cast<int>(be16(data.data() + 2));
  b.first_row = static_cast<int>(be16(data.data() + 4));
  b.rows = data[6];
  b.words = static_cast<int>(be16(data.data() + 7));
  // The 9-byte minimum checked above keeps size - 2 from wrapping.
  if (follow != data.size() - 2) {
    b.status = DecodeStatus::fail(0, "block length field says " + std::to_string(follow) +
                                         " bytes follow, the transfer holds " +
                                         std::to_string(data.size() - 2));
    return b;
  }
  if (b.rows == 0 || b.rows > 128) {
    b.status = DecodeStatus::fail(6, "rows per block must be 1 to 128, got " + std::to_string(b.rows));
    return b;
  }
  if (b.words == 0 || b.words > kMaxWordsPerRow) {
    b.status = DecodeStatus::fail(7, "words per row must be 1 to " + std::to_string(kMaxWordsPerRow) +
                                         ", got " + std::to_string(b.words));
    return b;
  }
  const std::size_t row_bytes = static_cast<std::size_t>(b.words) * 2;
  // Rows start zeroed, and decode_row fills each one in full.
  b.pixels.assign(row_bytes * static_cast<std::size_t>(b.rows), 0);
  std::size_t pos = kWordBlockHeader;
  for (int r = 0; r < b.rows; ++r) {
    std::uint8_t* row = b.pixels.data() + row_bytes * static_cast<std::size_t>(r);
    // The first row has no row above, so a copy code in it fails.
    const std::uint8_t* above = r == 0 ? nullptr : row - row_bytes;
    DecodeStatus s = decode_row(data, pos, row, above, b.words);
    if (!s.ok) {
      b.status = s;
      // On failure, consumed is set to the failing code's start.
      b.status.consumed = s.error_at;
      return b;
    }
    pos = s.consumed;
  }
  b.status.consumed = pos;
  // produced is the byte count of one row, not of the whole block.
  b.status.produced = row_bytes;
  // Rows that end before the transfer does leave bytes over, which are reported as a failure at
  // the first unused byte.
  if (pos != data.size())
    b.status = DecodeStatus::fail(pos, std::to_string(data.size() - pos) +
                                           " bytes left over after the block's last row", pos);
  return b;
}

}  // namespace kl::reader
