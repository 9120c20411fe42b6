// Value conversions of the model description parser.
#include "common/model/value_convert.h"

#include <cstring>

#include "common/model/arena.h"
#include "common/model/byte_class.h"

namespace {

// This is the largest value a 24.8 result may take. Integer parts and rounded totals are clamped
// to it.
constexpr std::int64_t kMaxFixed = 0x7FFFFFFF;

bool is_blank(char c) { return byte_is(static_cast<unsigned char>(c), kClassBlank); }
bool is_digit(char c) { return byte_is(static_cast<unsigned char>(c), kClassDigit); }

void skip_blanks(std::string_view& t) {
  while (!t.empty() && is_blank(t.front())) t.remove_prefix(1);
}

// Callers pass only bytes already checked as hex by kClassHex. Anything that is not a digit or
// upper-case letter is therefore treated as a lower-case letter.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return c - 'a' + 10;
}

}  // namespace

bool parse_integer(std::string_view text, std::uint32_t& out) {
  skip_blanks(text);
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  if (text.empty() || !is_digit(text.front())) return false;
  std::uint64_t v = 0;
  while (!text.empty() && is_digit(text.front())) {
    // Multiplying stops once v reaches the 32-bit limit, so v stays far inside 64 bits. Text like
    // "4294967296" ends clamped to 4294967295.
    if (v < 0xFFFFFFFFu) v = v * 10 + static_cast<unsigned>(text.front() - '0');
    text.remove_prefix(1);
  }
  if (v > 0xFFFFFFFFu) v = 0xFFFFFFFFu;
  // A leading '-' still succeeds but yields 0.
  out = negative ? 0 : static_cast<std::uint32_t>(v);
  return true;
}

bool take_real(std::string_view& text, std::int32_t& out) {
  skip_blanks(text);
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  std::int64_t whole = 0;
  int digits = 0;
  while (!text.empty() && is_digit(text.front())) {
    // Accumulation stops once `whole` passes kMaxFixed, so `whole * 256` below cannot overflow 64
    // bits.
    if (whole <= kMaxFixed) whole = whole * 10 + (text.front() - '0');
    text.remove_prefix(1);
    ++digits;
  }
  std::int64_t fraction = 0;
  std::int64_t scale = 1;
  if (!text.empty() && text.front() == '.') {
    text.remove_prefix(1);
    while (!text.empty() && is_digit(text.front())) {
      // Fraction digits after the fifth are consumed but ignored.
      if (scale < 100000) {
        fraction = fraction * 10 + (text.front() - '0');
        scale *= 10;
      }
      text.remove_prefix(1);
      ++digits;
    }
  }
  if (digits == 0) return false;
  // round(fraction * 256 / scale), halves up
  std::int64_t v = whole * 256 + (fraction * 512 + scale) / (2 * scale);
  // For "1.5", fraction 5 and scale 10 give (2560+10)/20 = 128, so v = 256+128 = 384.
  if (v > kMaxFixed) v = kMaxFixed;
  out = negative ? 0 : static_cast<std::int32_t>(v);
  return true;
}

bool parse_real(std::string_view text, std::int32_t& out) { return take_real(text, out); }

std::string_view first_word(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && !is_blank(text[n])) ++n;
  return text.substr(0, n);
}

// Only the exact word "True" counts. "true" and "TRUE" give 0.
std::uint32_t boolean_word(std::string_view text) { return first_word(text) == "True" ? 1 : 0; }

int word_code(std::string_view text, const WordCode* table, std::size_t n, int fallback) {
  const std::string_view w = first_word(text);
  for (std::size_t i = 0; i < n; ++i)
    if (w == table[i].word) return table[i].code;
  return fallback;
}

char* hex_decode(Arena& arena, std::string_view text, bool& bad) {
  bad = false;
  // The decoded text is never longer than the source.
  auto* out = static_cast<char*>(arena.allocate(text.size() + 1));
  if (out == nullptr) return nullptr;
  std::size_t n = 0;
  bool hex = false;
  int high = -1;
  for (char c : text) {
    if (!hex) {
      if (c == '<') hex = true;
      else out[n++] = c;
      continue;
    }
    if (c == '>') {
      // A '>' after one digit of a pair is an error, so "<414>" is bad while "a<4142>b" gives
      // "aABb".
      if (high >= 0) {  // an odd digit count
        bad = true;
        return nullptr;
      }
      hex = false;
      continue;
    }
    if (!byte_is(static_cast<unsigned char>(c), kClassHex)) {
      bad = true;
      return nullptr;
    }
    if (high < 0) {
      high = hex_value(c);
    } else {
      out[n++] = static_cast<char>(high * 16 + hex_value(c));
      high = -1;
    }
  }
  // If the text ends in the middle of a pair, the result is refused. Leaving hex mode open with
  // only complete pairs is accepted.
  if (high >= 0) {
    bad = true;
    return nullptr;
  }
  out[n] = '\0';
  return out;
}

TokenList split_tokens(std::string_view text) {
  TokenList list;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_blank(text[i])) ++i;
    if (i == text.size()) break;
    std::size_t start = i;
    while (i < text.size() && !is_blank(text[i])) ++i;
    if (list.count < kMaxTokens) {
      std::size_t len = i - start;
      if (len > kMaxListToken) len = kMaxListToken;
      list.token[list.count] = text.substr(start, len);
    }
    // `count` keeps rising past kMaxTokens, so callers can tell how many tokens were dropped.
    ++list.count;
  }
  return list;
}

std::uint32_t number_list_element(std::string_view text, std::size_t k) {
  // In "300,600" with k=1 the result is 600. With k=5 the loop runs out and the last element, 600,
  // remains.
  if (text.empty() || text.size() > 29 || text.find_first_of(", ") == std::string_view::npos) return 1;
  std::string_view element;
  std::size_t index = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ',' || text[i] == ' ')) ++i;
    if (i == text.size()) break;
    std::size_t start = i;
    while (i < text.size() && text[i] != ',' && text[i] != ' ') ++i;
    element = text.substr(start, i - start);
    if (index == k) break;
    ++index;
  }
  std::uint32_t v = 0;
  // If the text holds only separators, `element` stays empty and the result is 0, as it is for a
  // non-numeric element.
  if (!parse_integer(element, v)) return 0;
  return v;
}
