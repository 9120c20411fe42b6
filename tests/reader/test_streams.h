// Helpers for building printer streams by hand in tests, and small encoders
// for the public PCL raster methods 0, 2 and 9 written from the public
// method descriptions (independent of the reader's decoders).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kl::reader::test {

using Bytes = std::vector<std::uint8_t>;

inline void add(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }
inline void add(Bytes& b, const Bytes& s) { b.insert(b.end(), s.begin(), s.end()); }
inline void add(Bytes& b, std::initializer_list<int> bytes) {
  for (int v : bytes) b.push_back(static_cast<std::uint8_t>(v));
}
inline Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }
// "\e" + text: the escape byte followed by the command text.
inline std::string esc(const std::string& text) { return "\x1b" + text; }

// A data command: "\e" prefix + count + letter, then the data.
inline void add_data(Bytes& b, const std::string& prefix, char letter, const Bytes& data) {
  add(b, esc(prefix + std::to_string(data.size()) + letter));
  add(b, data);
}

// Method 2: runs of 2..128 equal bytes as (1 - n, byte), the rest as
// literals of up to 128 bytes.
inline Bytes encode_packbits(const Bytes& row) {
  Bytes out;
  std::size_t i = 0;
  while (i < row.size()) {
    std::size_t run = 1;
    while (i + run < row.size() && run < 128 && row[i + run] == row[i]) ++run;
    if (run >= 2) {
      out.push_back(static_cast<std::uint8_t>(1 - static_cast<int>(run)));
      out.push_back(row[i]);
      i += run;
      continue;
    }
    std::size_t n = 0;
    while (i + n < row.size() && n < 128 && !(i + n + 1 < row.size() && row[i + n] == row[i + n + 1])) ++n;
    if (n == 0) n = 1;
    out.push_back(static_cast<std::uint8_t>(n - 1));
    out.insert(out.end(), row.begin() + static_cast<long>(i), row.begin() + static_cast<long>(i + n));
    i += n;
  }
  return out;
}

inline void add_extension(Bytes& out, std::size_t rest) {
  while (rest >= 255) {
    out.push_back(255);
    rest -= 255;
  }
  out.push_back(static_cast<std::uint8_t>(rest));
}

// One method-9 command: `count` bytes at `offset` from the current byte,
// either the literal `data` or (repeated) count copies of data[0].
inline void add_delta_command(Bytes& out, std::size_t offset, std::size_t count, const std::uint8_t* data,
                              bool repeated) {
  if (repeated) {
    const std::size_t of = offset < 3 ? offset : 3, cf = count - 2 < 31 ? count - 2 : 31;
    out.push_back(static_cast<std::uint8_t>(0x80 | of << 5 | cf));
    if (of == 3) add_extension(out, offset - 3);
    if (cf == 31) add_extension(out, count - 2 - 31);
    out.push_back(data[0]);
  } else {
    const std::size_t of = offset < 15 ? offset : 15, cf = count - 1 < 7 ? count - 1 : 7;
    out.push_back(static_cast<std::uint8_t>(of << 3 | cf));
    if (of == 15) add_extension(out, offset - 15);
    if (cf == 7) add_extension(out, count - 1 - 7);
    out.insert(out.end(), data, data + count);
  }
}

// Method 9 against `seed`: each changed span as one command, repeated when
// all its bytes are equal and it is at least 2 long.
inline Bytes encode_delta(const Bytes& seed, const Bytes& row) {
  Bytes out;
  const std::size_t n = row.size() > seed.size() ? row.size() : seed.size();
  auto at = [](const Bytes& b, std::size_t i) -> std::uint8_t { return i < b.size() ? b[i] : 0; };
  Bytes full(n);
  for (std::size_t i = 0; i < n; ++i) full[i] = at(row, i);
  std::size_t cursor = 0, i = 0;
  while (i < n) {
    if (at(seed, i) == full[i]) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < n && at(seed, j) != full[j]) ++j;
    bool same = j - i >= 2;
    for (std::size_t k = i; same && k < j; ++k) same = full[k] == full[i];
    add_delta_command(out, i - cursor, j - i, full.data() + i, same);
    cursor = j;
    i = j;
  }
  return out;
}

}  // namespace kl::reader::test
