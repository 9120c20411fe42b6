// Byte classes of the model description text and the running CRC-16 that
// stamps the text (XMODEM: polynomial 0x1021, initial value 0). Both tables
// are built at compile time from their rules.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

enum ByteClass : std::uint8_t {
  kClassNewline = 0x01,      // LF, CR
  kClassBlank = 0x02,        // space, TAB
  kClassKeyword = 0x04,      // printable ASCII except ':'
  kClassOption = 0x08,       // printable ASCII except ':' and '/'
  kClassTranslation = 0x10,  // printable ASCII except ':', plus space and TAB
  kClassDigit = 0x20,
  kClassHex = 0x40,
};

namespace model_detail {

constexpr std::uint8_t classify(unsigned c) {
  std::uint8_t k = 0;
  if (c == '\n' || c == '\r') k |= kClassNewline;
  if (c == ' ' || c == '\t') k |= kClassBlank | kClassTranslation;
  const bool printable = c > 0x20 && c < 0x7F;
  if (printable && c != ':') k |= kClassKeyword | kClassTranslation;
  if (printable && c != ':' && c != '/') k |= kClassOption;
  if (c >= '0' && c <= '9') k |= kClassDigit | kClassHex;
  if ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')) k |= kClassHex;
  return k;
}

constexpr std::array<std::uint8_t, 256> make_classes() {
  std::array<std::uint8_t, 256> t{};
  for (unsigned c = 0; c < 256; ++c) t[c] = classify(c);
  return t;
}

constexpr std::array<std::uint16_t, 256> make_crc_table() {
  std::array<std::uint16_t, 256> t{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned v = i << 8;
    for (int b = 0; b < 8; ++b) v = (v & 0x8000) ? (v << 1) ^ 0x1021 : v << 1;
    t[i] = static_cast<std::uint16_t>(v);
  }
  return t;
}

}  // namespace model_detail

inline constexpr std::array<std::uint8_t, 256> kByteClass = model_detail::make_classes();
inline constexpr std::array<std::uint16_t, 256> kCrc16Table = model_detail::make_crc_table();

inline bool byte_is(unsigned char c, ByteClass cls) { return (kByteClass[c] & cls) != 0; }

inline std::uint16_t crc16_step(std::uint16_t crc, unsigned char byte) {
  return static_cast<std::uint16_t>((crc << 8) ^ kCrc16Table[((crc >> 8) ^ byte) & 0xFF]);
}

inline std::uint16_t crc16(const unsigned char* data, std::size_t size, std::uint16_t crc = 0) {
  for (std::size_t i = 0; i < size; ++i) crc = crc16_step(crc, data[i]);
  return crc;
}
