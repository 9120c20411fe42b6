// PackBits decoding (PCL method 2).
#include "reader/packbits.h"

#include <algorithm>
#include <cstring>

namespace kl::reader {

DecodeStatus unpack_bits(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
  DecodeStatus s;
  std::size_t pos = 0;
  std::size_t produced = 0;
  while (pos < in.size()) {
    // The control byte is read as signed, so values 0x80 and above become negative and 0x80 itself
    // is -128, the no-op.
    const int c = static_cast<std::int8_t>(in[pos]);
    if (c == -128) {
      ++pos;
      continue;
    }
    if (c >= 0) {
      const std::size_t n = static_cast<std::size_t>(c) + 1;
      // The right side counts the bytes after the control byte. pos < in.size() holds here, so the
      // subtraction cannot wrap.
      if (in.size() - pos - 1 < n)
        return DecodeStatus::fail(pos, "literal run of " + std::to_string(n) + " bytes, only " +
                                           std::to_string(in.size() - pos - 1) + " left",
                                  pos);
      // Only the part that fits in out is stored, but produced still grows by the full n, so the
      // caller sees the true decoded length.
      if (produced < out.size())
        std::memcpy(out.data() + produced, in.data() + pos + 1, std::min(n, out.size() - produced));
      produced += n;
      pos += 1 + n;
    } else {
      // For c = -3 the following byte is written 1 - (-3) = 4 times. A repeat run always uses two
      // input bytes.
      const std::size_t n = static_cast<std::size_t>(1 - c);
      if (pos + 1 >= in.size())
        return DecodeStatus::fail(pos, "repeat run of " + std::to_string(n) + " without its byte", pos);
      if (produced < out.size())
        std::memset(out.data() + produced, in[pos + 1], std::min(n, out.size() - produced));
      produced += n;
      pos += 2;
    }
  }
  s.consumed = pos;
  s.produced = produced;
  return s;
}

}  // namespace kl::reader
