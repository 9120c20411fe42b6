// wsprintfW and wvsprintfW: Windows' small formatter. Narrow strings and
// characters (%S, %hs, %C, %hc) are read in the ANSI code page (1252).
// Integer conversions read an int unless the I64 prefix asks for 64 bits:
// 'l' names the 32-bit LONG here, as it does on Windows.
#include <cstdarg>
#include <cstdint>

#include "kernel/codepage.h"
#include "kernel/strings.h"

namespace {

// Formats into the caller's buffer one conversion at a time. wvsprintfW copies literal characters
// and hands each % to parse_spec, which reads the flags, width, precision and size prefix.
// put_integer, put_string or put_char then write the field through a Writer. The Writer stops at
// kMaxOutput - 1 characters and marks itself full, which ends the loop, so output is at most 1023
// characters plus the terminator, and a long result needs a buffer that large.
constexpr int kMaxOutput = 1024;  // including the terminator

// n counts the characters written. put drops characters past kMaxOutput - 1, so one slot always
// remains for the terminator.
struct Writer {
  LPWSTR buf;
  int n = 0;
  bool full = false;
  void put(WCHAR c) {
    if (n < kMaxOutput - 1) buf[n++] = c;
    else full = true;
  }
  void pad(int count, WCHAR c) {
    for (int i = 0; i < count; ++i) put(c);
  }
};

enum class Size { Default, Short, Long, Int64 };

// A precision of -1 means none was given. parse_spec caps width and precision at kMaxOutput, which
// bounds every pad loop.
struct Spec {
  bool left = false;
  bool zero = false;
  bool alt = false;
  int width = 0;
  int precision = -1;
  Size size = Size::Default;
};

LPCWSTR parse_spec(LPCWSTR p, Spec& s) {
  // Flags may repeat in any order; a leading 0 is a flag, so "%05d" is the zero flag with width 5.
  for (;; ++p) {
    if (*p == u'-') s.left = true;
    else if (*p == u'0') s.zero = true;
    else if (*p == u'#') s.alt = true;
    else break;
  }
  while (*p >= u'0' && *p <= u'9') s.width = s.width * 10 + (*p++ - u'0');
  if (s.width > kMaxOutput) s.width = kMaxOutput;
  if (*p == u'.') {
    ++p;
    s.precision = 0;
    while (*p >= u'0' && *p <= u'9') s.precision = s.precision * 10 + (*p++ - u'0');
    if (s.precision > kMaxOutput) s.precision = kMaxOutput;
  }
  if (*p == u'l') {
    s.size = Size::Long;
    ++p;
  } else if (*p == u'h') {
    s.size = Size::Short;
    ++p;
  } else if (p[0] == u'I' && p[1] == u'6' && p[2] == u'4') {
    s.size = Size::Int64;
    p += 3;
  }
  return p;
}

// A string field: wide or narrow source, cut to the precision, padded to
// the width with spaces.
void put_string(Writer& w, const Spec& s, const void* str, bool wide) {
  static constexpr char kNull[] = "(null)";
  // A null string prints as "(null)", read as narrow.
  if (!str) {
    str = kNull;
    wide = false;
  }
  auto* ws = static_cast<LPCWSTR>(str);
  auto* ns = static_cast<const unsigned char*>(str);
  int len = 0;
  while ((s.precision < 0 || len < s.precision) && (wide ? ws[len] : ns[len]) != 0) ++len;
  if (!s.left) w.pad(s.width - len, u' ');
  for (int i = 0; i < len; ++i) w.put(wide ? ws[i] : KlAnsiToUnicode(ns[i]));
  if (s.left) w.pad(s.width - len, u' ');
}

void put_number(Writer& w, const Spec& s, uint64_t magnitude, bool negative, int base,
                bool upper) {
  // 24 slots hold the 20 decimal digits of the largest 64-bit value.
  WCHAR digits[24];
  int nd = 0;
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  while (magnitude) {
    digits[nd++] = static_cast<WCHAR>(set[magnitude % base]);
    magnitude /= base;
  }
  // Zero produces no digits here; minDigits then writes a single "0", or nothing when the
  // precision is 0.
  bool nonzero = nd > 0;
  int minDigits = s.precision < 0 ? 1 : s.precision;
  int zeros = minDigits > nd ? minDigits - nd : 0;
  // The 0x prefix appears only for %#x and %#X of a nonzero value; a minus sign takes the prefix's
  // place.
  const char16_t* prefix = negative ? u"-" : (s.alt && base == 16 && nonzero) ? (upper ? u"0X" : u"0x") : u"";
  int prefixLen = static_cast<int>(kl_wcslen(prefix));
  int body = prefixLen + zeros + nd;
  // Zero fill applies only with no precision and no left justification. Example: "%05d" of -42 has
  // a body of 3, so 2 zeros are added after the sign, giving "-0042".
  bool zeroFill = s.zero && !s.left && s.precision < 0;
  if (zeroFill && s.width > body) {
    zeros += s.width - body;
    body = s.width;
  }
  if (!s.left) w.pad(s.width - body, u' ');
  for (int i = 0; i < prefixLen; ++i) w.put(prefix[i]);
  w.pad(zeros, u'0');
  while (nd) w.put(digits[--nd]);
  if (s.left) w.pad(s.width - body, u' ');
}

void put_integer(Writer& w, const Spec& s, WCHAR type, va_list* ap) {
  bool isSigned = type == u'd' || type == u'i';
  int64_t sv = 0;
  uint64_t uv = 0;
  if (s.size == Size::Int64) {
    // Only I64 reads 64 bits; 'l' reads an int like the default.
    if (isSigned) sv = va_arg(*ap, long long);
    else uv = va_arg(*ap, unsigned long long);
  } else if (isSigned) {
    int v = va_arg(*ap, int);
    // h reads an int, since varargs promote short, and keeps its low 16 bits: 70000 prints as
    // 4464.
    sv = s.size == Size::Short ? static_cast<short>(v) : v;
  } else {
    unsigned v = va_arg(*ap, unsigned);
    uv = s.size == Size::Short ? static_cast<unsigned short>(v) : v;
  }
  if (isSigned) {
    bool negative = sv < 0;
    // Negating as unsigned handles the most negative value, whose magnitude has no signed form.
    uv = negative ? 0ULL - static_cast<uint64_t>(sv) : static_cast<uint64_t>(sv);
    put_number(w, s, uv, negative, 10, false);
    return;
  }
  // %u is decimal; %x and %X are hex, with upper-case digits only for X.
  put_number(w, s, uv, false, type == u'u' ? 10 : 16, type == u'X');
}

void put_char(Writer& w, const Spec& s, bool wide, va_list* ap) {
  // A char argument arrives promoted to int; a narrow one keeps its low byte and goes through the
  // code page.
  int v = va_arg(*ap, int);
  WCHAR c = wide ? static_cast<WCHAR>(v) : KlAnsiToUnicode(static_cast<BYTE>(v));
  if (!s.left) w.pad(s.width - 1, u' ');
  w.put(c);
  if (s.left) w.pad(s.width - 1, u' ');
}

}  // namespace

extern "C" int wvsprintfW(LPWSTR out, LPCWSTR format, va_list args) {
  if (!out) return 0;
  Writer w{out};
  va_list ap;
  va_copy(ap, args);
  // A null format prints nothing; the loop also ends once the writer is full.
  for (LPCWSTR p = format ? format : u""; *p && !w.full;) {
    if (*p != u'%') {
      w.put(*p++);
      continue;
    }
    Spec s;
    p = parse_spec(p + 1, s);
    WCHAR type = *p;
    // A format that ends right after '%' and its spec stops output there.
    if (!type) break;
    ++p;
    switch (type) {
      case u'd': case u'i': case u'u': case u'x': case u'X':
        put_integer(w, s, type, &ap);
        break;
      case u's':
        // %s is wide unless h is given; %S is narrow unless l is given, so %hs and %S both read
        // narrow strings.
        put_string(w, s, va_arg(ap, const void*), s.size != Size::Short);
        break;
      case u'S':
        put_string(w, s, va_arg(ap, const void*), s.size == Size::Long);
        break;
      case u'c':
        put_char(w, s, s.size != Size::Short, &ap);
        break;
      case u'C':
        put_char(w, s, s.size == Size::Long, &ap);
        break;
      default:  // "%%" and unknown conversions copy the character
        w.put(type);
        break;
    }
  }
  va_end(ap);
  // n is at most kMaxOutput - 1, and the count returned leaves out the terminator.
  out[w.n] = 0;
  return w.n;
}

extern "C" int wsprintfW(LPWSTR out, LPCWSTR format, ...) {
  va_list ap;
  va_start(ap, format);
  int n = wvsprintfW(out, format, ap);
  va_end(ap);
  return n;
}
