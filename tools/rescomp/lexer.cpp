// Tokenizer of resource source lines and the text conversions the encoders
// need (UTF-8 in, UTF-16 and code page 1252 out).
#include "lexer.h"

#include <cctype>

namespace rescomp {

namespace {

// Code page 1252 bytes 0x80..0x9F; 0 marks a byte with no character.
constexpr char32_t kAnsiHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Gives the digit value 0..15, or -1 for a non-hex character; read_number also uses it for decimal
// and rejects any value >= base.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One UTF-8 sequence at line[i]; advances i. -1 when malformed.
long decode_utf8(const std::string& s, std::size_t& i) {
  auto b = static_cast<unsigned char>(s[i]);
  // The lead byte sets the number of continuation bytes. For example, 0xC3 >> 5 == 6 gives 1 extra
  // byte, and a stray continuation byte like 0xA9 gives -1.
  int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
  // With continuation bytes the whole sequence must fit: "\xC3" at the end of the line fails since
  // i + 1 is not below the size.
  if (extra < 0 || i + extra >= s.size() + (extra ? 0 : 1)) return -1;
  // The mask keeps the lead byte's payload bits: 0x1F for two-byte, 0x0F for three-byte and 0x07
  // for four-byte sequences.
  long cp = extra == 0 ? b : b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    auto c = static_cast<unsigned char>(s[i + k]);
    if ((c >> 6) != 2) return -1;
    // For C3 A9: cp = (0x03 << 6) | 0x29 = 0xE9.
    cp = (cp << 6) | (c & 0x3F);
  }
  static const long kMin[4] = {0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms (C0 80 decodes to 0, below 0x80), values past U+10FFFF and surrogate
  // code points.
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  // i moves only on success, so on failure it still points at the bad lead byte.
  i += extra + 1;
  return cp;
}

// Reads exactly `digits` hex characters, moving i past each one; a short or non-hex run fails.
bool read_hex(const std::string& s, std::size_t& i, int digits, long& value) {
  value = 0;
  for (int k = 0; k < digits; ++k, ++i) {
    int d = i < s.size() ? hex_value(s[i]) : -1;
    if (d < 0) return false;
    value = value * 16 + d;
  }
  return true;
}

// Called with i on the opening quote. On success, i ends just past the closing quote and out holds
// the decoded code points.
bool read_text(const std::string& s, std::size_t& i, std::u32string& out, std::string& error) {
  ++i;  // opening quote
  while (i < s.size() && s[i] != '"') {
    if (s[i] != '\\') {
      long cp = decode_utf8(s, i);
      if (cp < 0) {
        error = "malformed UTF-8 in text";
        return false;
      }
      out.push_back(static_cast<char32_t>(cp));
      continue;
    }
    // A backslash at the end of the line leaves the loop and is reported as unterminated text.
    if (++i >= s.size()) break;
    char e = s[i++];
    long cp = 0;
    switch (e) {
      case '\\': cp = '\\'; break;
      case '"': cp = '"'; break;
      case 'n': cp = '\n'; break;
      case 'r': cp = '\r'; break;
      case 't': cp = '\t'; break;
      case '0': cp = 0; break;
      case 'e': cp = 0x1B; break;
      case 'x':
        // \xHH gives the code point U+00HH, not a raw byte: "\xE9" adds U+00E9, which to_ansi then
        // stores as byte 0xE9.
        if (!read_hex(s, i, 2, cp)) {
          error = "\\x needs two hex digits";
          return false;
        }
        break;
      case 'u':
        if (!read_hex(s, i, 4, cp)) {
          error = "\\u needs four hex digits";
          return false;
        }
        break;
      default:
        error = std::string("unknown escape \\") + e;
        return false;
    }
    out.push_back(static_cast<char32_t>(cp));
  }
  if (i >= s.size()) {
    error = "unterminated text";
    return false;
  }
  ++i;  // closing quote
  return true;
}

// An optional '-' and an optional 0x prefix, then digits. For example, "-0x10" gives -16. A bare
// "-" or "0x" fails because no digit follows.
bool read_number(const std::string& s, std::size_t& i, std::int64_t& out) {
  bool negative = s[i] == '-';
  if (negative) ++i;
  int base = 10;
  if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  std::size_t start = i;
  std::int64_t v = 0;
  while (i < s.size()) {
    int d = hex_value(s[i]);
    if (d < 0 || d >= base) break;
    v = v * base + d;
    // Checking after each digit caps the magnitude at 0xFFFFFFFF, so v never overflows the 64-bit
    // type.
    if (v > 0xFFFFFFFFLL) return false;
    ++i;
  }
  // A number must end at a separator. "12ab" stops at 'a' (10 is not below base 10) and is then
  // rejected because a letter follows.
  if (i == start || (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) ||
                                      s[i] == '_')))
    return false;
  out = negative ? -v : v;
  return true;
}

}  // namespace

// On failure, out may already hold the tokens read before the bad one.
bool tokenize(const std::string& line, std::vector<Token>& out, std::string& error) {
  out.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '|') {
      out.push_back({Token::Bar, {}, 0, {}});
      ++i;
    } else if (c == '"') {
      Token t{Token::Text, {}, 0, {}};
      if (!read_text(line, i, t.text, error)) return false;
      out.push_back(std::move(t));
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-') {
      Token t{Token::Number, {}, 0, {}};
      if (!read_number(line, i, t.number)) {
        error = "malformed number";
        return false;
      }
      out.push_back(std::move(t));
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      Token t{Token::Word, {}, 0, {}};
      while (i < line.size() &&
             (std::isalnum(static_cast<unsigned char>(line[i])) || line[i] == '_'))
        t.word.push_back(line[i++]);
      out.push_back(std::move(t));
    } else {
      error = std::string("unexpected character '") + c + "'";
      return false;
    }
  }
  return true;
}

bool to_utf16(const std::u32string& text, std::u16string& out) {
  out.clear();
  for (char32_t c : text) {
    if (c > 0x10FFFF) return false;
    if (c < 0x10000) {
      out.push_back(static_cast<char16_t>(c));
    } else {
      // For example, U+1F600: v = 0xF600, giving high unit 0xD83D and low unit 0xDE00.
      char32_t v = c - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    }
  }
  return true;
}

bool to_ansi(const std::u32string& text, std::string& out) {
  out.clear();
  for (char32_t c : text) {
    // ASCII and U+00A0..U+00FF map to the byte of the same value; everything else must appear in
    // kAnsiHigh.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    int found = -1;
    for (int k = 0; k < 32; ++k)
      if (kAnsiHigh[k] && kAnsiHigh[k] == c) found = 0x80 + k;
    if (found < 0) return false;
    out.push_back(static_cast<char>(found));
  }
  return true;
}

// Encodes each code point with no range check. For example, U+00E9 becomes C3 A9.
std::string to_utf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace rescomp
