// Filling a resident font's selection command.
#include "text/font_selection.h"

#include <cstdio>
#include <cstring>

#include "kernel/strings.h"

namespace {

constexpr char kEscape = 0x1B;
constexpr std::size_t kHeightLength = 7;  // "#Height"
constexpr std::size_t kPitchLength = 6;   // "#Pitch"

class Builder {
 public:
  Builder(char* out, std::size_t size) : out_(out), size_(size) {}
  bool put(char c) {
    // used_ + 1 reaches size_ one byte early, keeping the last byte for the terminating zero; a
    // failed put leaves ok_ false for good.
    if (used_ + 1 >= size_) return ok_ = false;
    out_[used_++] = c;
    return true;
  }
  bool put(const char* s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
      if (!put(s[i])) return false;
    return true;
  }
  int finish() {
    // With size 0 there is no room even for the terminator, so -1.
    if (!ok_ || size_ == 0) return -1;
    out_[used_] = 0;
    return static_cast<int>(used_);
  }

 private:
  char* out_;
  std::size_t size_;
  std::size_t used_ = 0;
  bool ok_ = true;
};

bool put_hundredths(Builder* b, LONG v) {
  // Negative values print as 0.00; 1225 prints "12.25", 5 prints "0.05".
  if (v < 0) v = 0;
  char digits[24];
  const int n = std::snprintf(digits, sizeof digits, "%ld.%02ld", static_cast<long>(v / 100),
                              static_cast<long>(v % 100));
  return n > 0 && b->put(digits, static_cast<std::size_t>(n));
}

}  // namespace

LONG point_size_hundredths(ULONG size248) {
  // The low byte is 256ths of a point: 0x0A80 gives 128 * 100 / 256 = 50 plus 10 * 100, so 1050.
  const LONG size = MulDiv(static_cast<int>(size248 & 0xFF), 100, 256) + static_cast<LONG>(size248 >> 8) * 100;
  const LONG rest = size % 25;
  // Example: 1063 leaves 13 and becomes 1075; 1062 leaves 12 and becomes 1050.
  return rest >= 13 ? size - rest + 25 : size - rest;
}

int selection_command(const char* text, LONG heightHundredths, LONG pitchHundredths, char* out,
                      std::size_t size) {
  Builder b(out, size);
  const std::size_t length = std::strlen(text);
  // Escapes are added only when the text holds no ESC at all; a text with one is copied unchanged.
  const bool addEscapes = std::memchr(text, kEscape, length) == nullptr;
  for (std::size_t i = 0; i < length;) {
    const char c = text[i];
    if (c == '#') {
      const bool height = i + 1 < length && text[i + 1] == 'H';
      if (!put_hundredths(&b, height ? heightHundredths : pitchHundredths)) return -1;
      // The placeholder's letters are skipped by length, unchecked; a skip past the end just ends
      // the loop.
      i += height ? kHeightLength : kPitchLength;
      continue;
    }
    if (addEscapes && (c == '(' || c == ')' || c == '&') && !b.put(kEscape)) return -1;
    if (!b.put(c)) return -1;
    ++i;
  }
  return b.finish();
}
