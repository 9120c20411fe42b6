// PCL tokenizing.
#include "reader/pcl_tokenizer.h"

#include <cmath>
#include <cstdio>

namespace kl::reader {

namespace {

constexpr std::uint8_t kEsc = 0x1B;

// 0x21..0x2F covers '!', '%', '&', '(', ')' and '*'.
bool is_param_char(std::uint8_t c) { return c >= 0x21 && c <= 0x2F; }
bool is_group_char(std::uint8_t c) { return c >= 0x60 && c <= 0x7E; }
// The group and lower-case terminator ranges are the same; only the position within the sequence
// tells them apart.
bool is_lower_term(std::uint8_t c) { return c >= 0x60 && c <= 0x7E; }
bool is_upper_term(std::uint8_t c) { return c >= 0x40 && c <= 0x5E; }
bool is_value_start(std::uint8_t c) { return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }

}  // namespace

// Called with the letter already upper-cased, so a chained lower-case 'w' carries data just like
// 'W'.
bool PclTokenizer::carries_data(char param, char group, char letter) {
  struct DataCommand {
    char param, group, letter;
  };
  static constexpr DataCommand kTable[] = {
      {'*', 'b', 'W'},  // raster row
      {'*', 'b', 'V'},  // raster plane
      {'(', 's', 'W'},  // character descriptor and data
      {')', 's', 'W'},  // font header
      {'&', 'p', 'X'},  // transparent print data
      {'*', 'c', 'W'},  // user pattern
      {'*', 'v', 'W'},  // configure image data
      {'*', 'm', 'W'},  // download dither matrix
      {'*', 'l', 'W'},  // colour lookup tables
      {'*', 'o', 'W'},  // driver configuration
      {'&', 'b', 'W'},  // configuration (I/O)
      {'&', 'n', 'W'},  // alphanumeric ID (media type name)
  };
  for (const DataCommand& d : kTable)
    if (d.param == param && d.group == group && d.letter == letter) return true;
  return false;
}

void PclTokenizer::set_position(std::size_t pos) {
  // Clamped to the input's end. Any chain is dropped so that the next call reads a fresh token.
  pos_ = pos > in_.size() ? in_.size() : pos;
  chained_ = false;
}

PclToken PclTokenizer::fail(std::size_t at, std::string what) {
  PclToken t;
  t.kind = PclTokenKind::Error;
  t.offset = at;
  t.end = at;
  t.error = std::move(what);
  // error_at_ is where resync starts from. The chain is dropped, and pos_ stays where it was
  // before the failing token.
  error_at_ = at;
  chained_ = false;
  return t;
}

void PclTokenizer::resync() {
  // Starts one past the fault, or at pos_ if that is later, so an error reported at an ESC does
  // not find that same ESC again. Without a further ESC it stops at the end.
  std::size_t p = error_at_ + 1;
  if (p < pos_) p = pos_;
  while (p < in_.size() && in_[p] != kEsc) ++p;
  pos_ = p > in_.size() ? in_.size() : p;
  chained_ = false;
}

PclToken PclTokenizer::next() {
  // Inside a chain the bytes that follow are another value of the stored parameter and group, with
  // no ESC before them.
  if (chained_) return parameter(pos_);
  PclToken t;
  // At the end of input an End token is returned, with offset and end both equal to the input
  // size.
  if (pos_ >= in_.size()) {
    t.offset = t.end = in_.size();
    return t;
  }
  const std::size_t start = pos_;
  const std::uint8_t c = in_[pos_];
  if (c != kEsc) {
    if (c < 0x20) {
      t.kind = PclTokenKind::Control;
      t.final = static_cast<char>(c);
      t.offset = start;
      t.end = ++pos_;
      return t;
    }
    while (pos_ < in_.size() && in_[pos_] >= 0x20 && in_[pos_] != kEsc) ++pos_;
    t.kind = PclTokenKind::Text;
    t.offset = start;
    t.end = pos_;
    return t;
  }
  if (pos_ + 1 >= in_.size()) return fail(start, "escape sequence cut off by the end of input");
  const std::uint8_t c1 = in_[pos_ + 1];
  if (c1 == '\r') {
    // "\e\r!#P": the card-list command.
    if (pos_ + 2 >= in_.size()) return fail(start, "'!' expected after ESC CR, input ends");
    if (in_[pos_ + 2] != '!') return fail(start, "'!' expected after ESC CR");
    chain_param_ = '!';
    chain_group_ = 0;
    PclToken p = parameter(pos_ + 3);
    // Only a well-formed first parameter is relabelled. The chain is then cleared, so even a
    // lower-case terminator ends the card-list command.
    if (p.kind == PclTokenKind::Parameter) {
      p.kind = PclTokenKind::CardList;
      p.offset = start;
      chained_ = false;
    }
    return p;
  }
  // '~' counts as a parameter character only when a group character follows it. Otherwise "\e~" is
  // taken below as a two-character escape.
  const bool tilde_group = c1 == '~' && pos_ + 2 < in_.size() && is_group_char(in_[pos_ + 2]);
  if (is_param_char(c1) || tilde_group) {
    if (pos_ + 2 >= in_.size()) return fail(start, "group character or value expected, input ends");
    const std::uint8_t c2 = in_[pos_ + 2];
    chain_param_ = static_cast<char>(c1);
    if (is_group_char(c2)) {
      chain_group_ = static_cast<char>(c2);
      PclToken p = parameter(pos_ + 3);
      if (p.kind == PclTokenKind::Parameter) p.offset = start;
      return p;
    }
    // A sequence with no group: "\e(8U" gives parameter '(', group 0, value 8 and letter 'U'.
    if (is_value_start(c2) || is_upper_term(c2)) {
      chain_group_ = 0;
      PclToken p = parameter(pos_ + 2);
      if (p.kind == PclTokenKind::Parameter) p.offset = start;
      return p;
    }
    char what[96];
    std::snprintf(what, sizeof what, "group character or value expected after \"\\e%c\", got 0x%02X",
                  static_cast<char>(c1), c2);
    return fail(start, what);
  }
  // 0x30..0x7E after ESC forms a two-character escape such as "\eE".
  if (c1 >= 0x30 && c1 <= 0x7E) {
    t.kind = PclTokenKind::Escape;
    t.final = static_cast<char>(c1);
    t.offset = start;
    t.end = pos_ = start + 2;
    return t;
  }
  char what[80];
  std::snprintf(what, sizeof what, "escape followed by 0x%02X, which starts no command", c1);
  return fail(start, what);
}

// Reads "[sign]digits[.digits]letter" at `p` with the chain's parameter and
// group, and the data when the command carries some.
PclToken PclTokenizer::parameter(std::size_t p) {
  PclToken t;
  t.kind = PclTokenKind::Parameter;
  t.offset = p;
  t.param = chain_param_;
  t.group = chain_group_;
  const std::size_t value_start = p;
  // value_start is kept at the sign so that the sign can be reread when the value is negated.
  if (p < in_.size() && (in_[p] == '+' || in_[p] == '-')) {
    t.plus = true;
    ++p;
  }
  double whole = 0;
  bool digits = false;
  while (p < in_.size() && in_[p] >= '0' && in_[p] <= '9') {
    whole = whole * 10 + (in_[p] - '0');
    // The whole part is capped at 1e15 so very long digit strings stay finite. number is clamped
    // again later.
    if (whole > 1e15) whole = 1e15;
    digits = true;
    ++p;
  }
  double frac = 0, scale = 1;
  if (p < in_.size() && in_[p] == '.') {
    ++p;
    while (p < in_.size() && in_[p] >= '0' && in_[p] <= '9') {
      // Fraction digits beyond about twelve places are consumed but add nothing.
      if (scale > 1e-12) {
        scale /= 10;
        frac += (in_[p] - '0') * scale;
      }
      digits = true;
      ++p;
    }
  }
  if (p >= in_.size()) return fail(value_start, "parameter letter expected, input ends");
  const std::uint8_t term = in_[p];
  if (!is_lower_term(term) && !is_upper_term(term)) {
    char what[80];
    std::snprintf(what, sizeof what, "parameter letter expected, got 0x%02X", term);
    return fail(p, what);
  }
  // A bare terminator, as in "\e&lX" or "+X", gives value 0 with has_value false.
  t.has_value = digits;
  t.value = whole + frac;
  if (t.plus && in_[value_start] == '-') t.value = -t.value;
  const double clamped = std::fmax(-2147483648.0, std::fmin(2147483647.0, t.value));
  t.number = static_cast<long>(std::trunc(clamped));
  t.last = is_upper_term(term);
  // Lower-case terminators are shifted down by 0x20 to upper case, so 'x' (0x78) becomes 'X'
  // (0x58).
  t.letter = static_cast<char>(t.last ? term : term - 0x20);
  ++p;
  if (carries_data(t.param, t.group, t.letter)) {
    if (t.number < 0) return fail(value_start, "byte count of a data command is negative");
    const std::size_t n = static_cast<std::size_t>(t.number);
    // p is at most in_.size() here, so the subtraction cannot wrap. On failure nothing is consumed
    // and pos_ is unchanged.
    if (in_.size() - p < n)
      return fail(value_start, describe_parameter(t) + " announces " + std::to_string(n) +
                                   " data bytes, only " + std::to_string(in_.size() - p) + " left");
    t.data_offset = p;
    t.data_size = n;
    p += n;
  }
  t.end = pos_ = p;
  // A lower-case terminator leaves the chain open, so the next call continues with the same
  // parameter and group.
  chained_ = !t.last;
  return t;
}

std::string describe_parameter(const PclToken& t) {
  std::string out = "\\e";
  if (t.kind == PclTokenKind::CardList) out += "\\r";
  out += t.param;
  if (t.group) out += t.group;
  char num[48];
  if (t.has_value) {
    // Whole values print without a decimal point, and a '+' is added only to signed non-negative
    // values; a negative value brings its own '-'. Fractions use %g, so 1.5 prints as "1.5".
    if (t.value == std::floor(t.value))
      std::snprintf(num, sizeof num, t.plus && t.value >= 0 ? "+%.0f" : "%.0f", t.value);
    else
      std::snprintf(num, sizeof num, t.plus && t.value >= 0 ? "+%g" : "%g", t.value);
    out += num;
  }
  // The letter is returned to lower case for a chained parameter, giving forms like "\e*b2m".
  out += t.last ? t.letter : static_cast<char>(t.letter + 0x20);
  return out;
}

}  // namespace kl::reader
