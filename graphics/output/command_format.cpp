// Command formatters over the output stream. The printf-style formatter
// here is the one every graphics concern uses for printer-language text,
// including the 24.8 "%f" form of model numbers.
#include "output/command_format.h"

#include <cstdint>
#include <cstring>

#include "output/output_stream.h"

namespace {

constexpr char kEscape = '\x1b';
constexpr std::size_t kFormatBufferSize = 256;

// Appends to a bounded buffer, keeping room for the terminator.
struct Sink {
  char* out;
  std::size_t size;
  std::size_t length = 0;
  // Every byte is counted even when it no longer fits, so length is what the whole text would
  // need; only the first size - 1 bytes are stored.
  void put(char c) {
    if (length + 1 < size) out[length] = c;
    ++length;
  }
  void put(const char* s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) put(s[i]);
  }
  int finish() {
    if (size == 0) return 0;
    // With size 8 and 12 bytes put, end is 7: the terminator goes at out[7] and 7 is returned; a
    // zero size writes nothing.
    std::size_t end = length < size ? length : size - 1;
    out[end] = 0;
    return static_cast<int>(end);
  }
};

// Unsigned digits of `v` in `base` into `digits` (reversed order undone).
int unsigned_digits(char* digits, std::uint64_t v, unsigned base, bool upper) {
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  char tmp[24];
  int n = 0;
  // The do-while makes 0 still yield one digit, "0"; 24 bytes hold the 20 decimal digits of the
  // largest 64-bit value.
  do {
    tmp[n++] = set[v % base];
    v /= base;
  } while (v);
  for (int i = 0; i < n; ++i) digits[i] = tmp[n - 1 - i];
  return n;
}

// The 24.8 form: integer part, then '.' and up to three decimals.
int fixed_digits(char* digits, LONG value) {
  int n = 0;
  // Negating in unsigned arithmetic keeps the most negative LONG representable.
  std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value)
                                      : static_cast<std::uint32_t>(value);
  if (value < 0) digits[n++] = '-';
  n += unsigned_digits(digits + n, magnitude >> 8, 10, false);
  std::uint32_t fraction = magnitude & 0xFF;
  if (fraction) {
    // Thousandths truncate: 0x180 has fraction 128, and 128*1000/256 = 500, trimmed to "5", gives
    // "1.5"; a fraction of 1 gives 1000/256 = 3 and "1.003"; a zero fraction writes no point at
    // all.
    std::uint32_t thousandths = fraction * 1000 / 256;
    char three[3] = {static_cast<char>('0' + thousandths / 100),
                     static_cast<char>('0' + thousandths / 10 % 10),
                     static_cast<char>('0' + thousandths % 10)};
    int keep = 3;
    while (keep > 1 && three[keep - 1] == '0') --keep;
    digits[n++] = '.';
    for (int i = 0; i < keep; ++i) digits[n++] = three[i];
  }
  return n;
}

void pad_and_put(Sink& sink, const char* text, int n, int width, bool left, bool zero) {
  int pad = width > n ? width - n : 0;
  // With zero padding the sign goes before the zeros: "-5" at width 4 becomes "-005"; pad was
  // counted with the sign included, so the total stays at the width.
  if (!left && zero && n > 0 && text[0] == '-') {
    sink.put('-');
    ++text;
    --n;
  }
  if (!left) {
    for (int i = 0; i < pad; ++i) sink.put(zero ? '0' : ' ');
  }
  sink.put(text, static_cast<std::size_t>(n));
  if (left) {
    for (int i = 0; i < pad; ++i) sink.put(' ');
  }
}

}  // namespace

int format_text(char* out, std::size_t size, const char* format, std::va_list args) {
  Sink sink{out, size, 0};
  for (const char* f = format; *f; ++f) {
    if (*f != '%') {
      sink.put(*f);
      continue;
    }
    // A format ending in '%' leaves f on its terminator here; the switch's default case returns
    // before the loop's ++f could step past it.
    ++f;
    bool left = false;
    bool zero = false;
    for (; *f == '-' || *f == '0'; ++f) (*f == '-' ? left : zero) = true;
    int width = 0;
    for (; *f >= '0' && *f <= '9'; ++f) width = width * 10 + (*f - '0');
    while (*f == 'l' || *f == 'h') ++f;
    char digits[40];
    int n = 0;
    switch (*f) {
      case 'd':
      case 'i': {
        LONG v = va_arg(args, int);
        std::uint32_t m = v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
        if (v < 0) digits[n++] = '-';
        n += unsigned_digits(digits + n, m, 10, false);
        pad_and_put(sink, digits, n, width, left, zero);
        break;
      }
      case 'u':
      case 'x':
      case 'X': {
        unsigned v = va_arg(args, unsigned);
        n = unsigned_digits(digits, v, *f == 'u' ? 10 : 16, *f == 'X');
        pad_and_put(sink, digits, n, width, left, zero);
        break;
      }
      case 'f':
        // %f consumes an int-sized argument holding the 24.8 value.
        n = fixed_digits(digits, va_arg(args, int));
        pad_and_put(sink, digits, n, width, left, zero);
        break;
      case 'c':
        digits[0] = static_cast<char>(va_arg(args, int));
        // The '0' flag is ignored for %c and %s, which always pad with spaces.
        pad_and_put(sink, digits, 1, width, left, false);
        break;
      case 's': {
        const char* s = va_arg(args, const char*);
        if (!s) s = "";
        pad_and_put(sink, s, static_cast<int>(std::strlen(s)), width, left, false);
        break;
      }
      case '%':
        sink.put('%');
        break;
      default:
        return sink.finish();  // an unknown directive (or the end) stops here
    }
  }
  return sink.finish();
}

int format_text(char* out, std::size_t size, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  int n = format_text(out, size, format, args);
  va_end(args);
  return n;
}

int format_decimal16(char* out, SHORT value) {
  int n = 0;
  int v = value;
  if (v < 0) out[n++] = '-';
  // Widening to int lets -32768 negate to 32768; the result is at most six characters plus the
  // terminator, hence the 7 bytes out must hold.
  n += unsigned_digits(out + n, static_cast<std::uint32_t>(v < 0 ? -v : v), 10, false);
  out[n] = 0;
  return n;
}

int output_printf(DriverPdev* pdev, const char* format, ...) {
  char text[kFormatBufferSize];
  std::va_list args;
  va_start(args, format);
  // The length is the truncated one, so at most 255 bytes go out and a longer command loses its
  // tail.
  int n = format_text(text, sizeof text, format, args);
  va_end(args);
  return output_write(pdev, text, static_cast<DWORD>(n)) ? n : -1;
}

namespace {

BOOL write_escape(DriverPdev* pdev, char c1, char c2, LONG value, bool plus, char terminator) {
  // The longest command is 10 bytes: three characters, a sign, five digits and the terminator.
  char text[16] = {kEscape, c1, c2};
  int n = 3;
  // Values are cut to 16 bits first (70000 becomes 4464), and the '+' is decided on the cut value.
  SHORT v = static_cast<SHORT>(value);
  if (plus && v >= 0) text[n++] = '+';
  n += format_decimal16(text + n, v);
  text[n++] = terminator;
  return output_write(pdev, text, static_cast<DWORD>(n));
}

}  // namespace

BOOL escape_number(DriverPdev* pdev, char c1, char c2, LONG value, char terminator) {
  return write_escape(pdev, c1, c2, value, false, terminator);
}

BOOL escape_signed(DriverPdev* pdev, char c1, char c2, LONG value, char terminator) {
  return write_escape(pdev, c1, c2, value, true, terminator);
}

BOOL escape_two_numbers(DriverPdev* pdev, char c1, char c2, LONG first, char separator,
                        LONG second, char terminator) {
  // Both values are cut to 16 bits as in escape_number, but no '+' is ever written.
  char text[24] = {kEscape, c1, c2};
  int n = 3;
  n += format_decimal16(text + n, static_cast<SHORT>(first));
  text[n++] = separator;
  n += format_decimal16(text + n, static_cast<SHORT>(second));
  text[n++] = terminator;
  return output_write(pdev, text, static_cast<DWORD>(n));
}

BOOL write_number_list(DriverPdev* pdev, int n, ...) {
  std::va_list args;
  va_start(args, n);
  BOOL ok = TRUE;
  // The first failed write stops the list; later values are not written.
  for (int i = 0; i < n && ok; ++i) {
    char digits[24];
    int len = 0;
    // One value here takes at most 14 bytes: a space, a sign, eight integer digits of the 24-bit
    // part, a point and three decimals.
    if (i > 0) digits[len++] = ' ';
    len += fixed_digits(digits + len, va_arg(args, int));
    ok = output_write(pdev, digits, static_cast<DWORD>(len));
  }
  va_end(args);
  return ok;
}

namespace {

// Gathers HP-GL/2 text and hands it to the stream a buffer at a time.
struct HpglSink {
  DriverPdev* pdev = nullptr;
  char text[kFormatBufferSize];
  DWORD length = 0;
  BOOL ok = TRUE;
  void put(const char* s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      // Draining before the store lets a full buffer wait until the next byte or the final drain.
      if (length == sizeof text) drain();
      text[length++] = s[i];
    }
  }
  void drain() {
    // After one failed write, ok stays FALSE and later drains discard their bytes, while length
    // still resets so put keeps filling from the start; each successful drain writes in HP-GL/2
    // context.
    if (length && ok) ok = output_write_hpgl(pdev, text, length);
    length = 0;
  }
};

}  // namespace

BOOL hpgl_printf(DriverPdev* pdev, const char* format, ...) {
  HpglSink sink;
  sink.pdev = pdev;
  std::va_list args;
  va_start(args, format);
  for (const char* f = format; *f; ++f) {
    if (*f != '%') {
      sink.put(f, 1);
      continue;
    }
    ++f;
    while (*f >= '0' && *f <= '9') ++f;
    // An 'l' is skipped only when 'd' follows; any other 'l' reaches the else branch and ends
    // formatting.
    if (*f == 'l' && f[1] == 'd') ++f;
    if (*f == '%') {
      sink.put("%", 1);
    } else if (*f == 'c') {
      // %c takes a pointer rather than a character value; a null pointer writes nothing, but the
      // argument is still consumed.
      const char* p = va_arg(args, const char*);
      if (p) sink.put(p, 1);
    } else if (*f == 'd') {
      char digits[16];
      LONG v = va_arg(args, int);
      std::uint32_t m = v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
      int n = 0;
      if (v < 0) digits[n++] = '-';
      n += unsigned_digits(digits + n, m, 10, false);
      sink.put(digits, static_cast<std::size_t>(n));
    } else if (*f == 's') {
      const char* s = va_arg(args, const char*);
      if (s) sink.put(s, std::strlen(s));
    } else {
      break;  // any other letter, or the end, stops the formatting
    }
  }
  va_end(args);
  // This drain runs even after an early break, so text before the stopping directive still goes
  // out.
  sink.drain();
  return sink.ok;
}
