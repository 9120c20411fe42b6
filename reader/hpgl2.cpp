// HP-GL/2 command listing and PE decoding.
#include "reader/hpgl2.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "reader/hpgl2_plotter.h"

namespace kl::reader {

namespace {

// An escape ends HP-GL/2 and returns control to the caller.
constexpr std::uint8_t kEsc = 0x1B;

bool is_letter(std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Reads one encoded number at in[pos]; false when the data ends first or a
// byte is not a digit.
bool read_pe_number(std::span<const std::uint8_t> in, std::size_t& pos, bool seven_bit, long& value,
                    std::string& error) {
  // Digits come least significant first. In eight-bit mode bytes 63..190 are digits with more to
  // follow and 191..254 the last digit; in seven-bit mode the ranges are 63..94 and 95..126.
  const unsigned base = seven_bit ? 32 : 64;
  const unsigned last_lo = seven_bit ? 95 : 191;
  const unsigned last_hi = seven_bit ? 126 : 254;
  unsigned long long e = 0, scale = 1;
  for (int digits = 0;; ++digits) {
    if (pos >= in.size()) {
      error = "PE number cut off by the end of input";
      return false;
    }
    const unsigned c = in[pos];
    // At most 8 digits are taken; the end-of-input check comes first, so running out of bytes is
    // reported as a cut-off number.
    if (digits >= 8) {
      error = "PE number longer than 8 digits";
      return false;
    }
    if (c >= 63 && c < last_lo) {
      e += (c - 63) * scale;
    } else if (c >= last_lo && c <= last_hi) {
      e += (c - last_lo) * scale;
      ++pos;
      break;
    } else {
      error = "PE digit expected";
      return false;
    }
    scale *= base;
    ++pos;
  }
  // The low bit is the sign: the byte 197 alone gives e = 6 and so 3, while the bytes 64 then 192
  // give e = 1 + 1 * 64 = 65, odd, so -32.
  value = e % 2 == 0 ? static_cast<long>(e / 2) : -static_cast<long>((e - 1) / 2);
  return true;
}

}  // namespace

// '7' and the fraction count stay in effect for the rest of this PE, while '<' and '=' apply only
// to the next coordinate pair.
PeDecode decode_pe(std::span<const std::uint8_t> in) {
  PeDecode r;
  std::size_t pos = 0;
  bool seven = false, up = false, absolute = false;
  int fraction = 0;
  // On failure the steps and pens read so far are kept, and consumed is set to where reading
  // stopped.
  auto fail = [&](std::size_t at, std::string what) {
    r.ok = false;
    r.error_at = at;
    r.error = std::move(what);
    r.consumed = pos;
    return r;
  };
  while (pos < in.size()) {
    const std::size_t at = pos;
    const std::uint8_t c = in[pos];
    if (c == ';') {
      r.consumed = pos + 1;
      return r;
    }
    if (c == kEsc) return fail(at, "PE data ends at an escape without its ';'");
    std::string error;
    long v = 0;
    switch (c) {
      case '7': seven = true; ++pos; continue;
      case '<': up = true; ++pos; continue;
      case '=': absolute = true; ++pos; continue;
      case ':':
      case '>':
        ++pos;
        if (!read_pe_number(in, pos, seven, v, error)) return fail(pos, error);
        if (c == ':') {
          r.pens.push_back(v);
          // Each pen is paired with the index of the step it comes before, so a drawer can switch
          // pens at the right point.
          r.pen_steps.emplace_back(r.steps.size(), v);
        } else {
          // More fraction bits than a 32-bit coordinate holds mean nothing.
          if (v < 0 || v > 26) return fail(pos, "PE fraction bits must be 0 to 26");
          fraction = static_cast<int>(v);
        }
        continue;
      default: break;
    }
    // Whitespace is skipped only between items; inside a number it is not a digit and fails.
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
      ++pos;
      continue;
    }
    PeStep s;
    // An error in x is placed at the start of the pair, one in y at the start of y.
    if (!read_pe_number(in, pos, seven, s.x, error)) return fail(at, error + " (x)");
    const std::size_t yat = pos;
    if (!read_pe_number(in, pos, seven, s.y, error)) return fail(yat, error + " (y)");
    s.pen_up = up;
    s.absolute = absolute;
    s.fraction_bits = fraction;
    up = absolute = false;
    r.steps.push_back(s);
  }
  // The input ran out before the ';'.
  return fail(pos, "PE data without its closing ';'");
}

std::size_t HpglLister::pe(std::span<const std::uint8_t> in, std::size_t pos, std::size_t at) {
  PeDecode d = decode_pe(in.subspan(pos));
  // The steps read before a fault are drawn, as a printer draws them.
  if (plotter_ != nullptr) plotter_->polyline_encoded(d);
  if (listing_.wanted()) {
    std::string text = "HP-GL/2 PE";
    std::size_t shown = 0;
    for (const PeStep& s : d.steps) {
      // The listing shows at most 64 points, then the total count.
      if (++shown > 64) {
        text += " ... (" + std::to_string(d.steps.size()) + " points)";
        break;
      }
      text += s.pen_up ? " up" : " down";
      text += s.absolute ? " to (" : " by (";
      if (s.fraction_bits == 0) {
        text += std::to_string(s.x) + "," + std::to_string(s.y) + ")";
      } else {
        char buf[64];
        // The values are scaled by 2^-bits, so x = 3 with 1 fraction bit shows as 1.5.
        std::snprintf(buf, sizeof buf, "%g,%g)", std::ldexp(static_cast<double>(s.x), -s.fraction_bits),
                      std::ldexp(static_cast<double>(s.y), -s.fraction_bits));
        text += buf;
      }
    }
    for (long p : d.pens) text += " pen " + std::to_string(p);
    listing_.line(at, text);
  }
  if (!d.ok) {
    listing_.error(pos + d.error_at, d.error);
    // Go on at the escape (or end) that stopped the data.
    std::size_t p = pos + d.error_at;
    while (p < in.size() && in[p] != kEsc && in[p] != ';') ++p;
    // A stop at ';' goes on past it; a stop at an escape returns the escape itself, so run() stops
    // there.
    return p < in.size() && in[p] == ';' ? p + 1 : p;
  }
  return pos + d.consumed;
}

std::size_t HpglLister::label(std::span<const std::uint8_t> in, std::size_t pos, std::size_t at) {
  std::size_t end = pos;
  while (end < in.size() && in[end] != terminator_ && in[end] != kEsc) ++end;
  // The plotter is told about a label only when it has text.
  if (plotter_ != nullptr && end > pos) plotter_->label();
  if (listing_.wanted())
    listing_.line(at, "HP-GL/2 LB \"" + quote_bytes(in.data() + pos, end - pos, 200) + "\"");
  // With no terminator the label stops at the escape or end of input, so run() stops there too.
  if (end >= in.size() || in[end] != terminator_) {
    listing_.error(end, "label without its terminator");
    return end;
  }
  return end + 1;
}

std::size_t HpglLister::run(std::span<const std::uint8_t> in, std::size_t pos) {
  while (pos < in.size() && in[pos] != kEsc) {
    const std::uint8_t c = in[pos];
    // Separators and control bytes between commands are skipped.
    if (c == ';' || c == ' ' || c == ',' || c < 0x20) {
      ++pos;
      continue;
    }
    // A mnemonic must be two letters; anything else is gathered as stray text up to the next
    // letter pair, ';' or escape.
    if (!is_letter(c) || pos + 1 >= in.size() || !is_letter(in[pos + 1])) {
      // Not a mnemonic: gather up to the next letter pair, separator or escape.
      const std::size_t start = pos;
      while (pos < in.size() && in[pos] != kEsc && in[pos] != ';' &&
             !(is_letter(in[pos]) && pos + 1 < in.size() && is_letter(in[pos + 1])))
        ++pos;
      if (pos == start) ++pos;
      if (listing_.wanted())
        listing_.line(start, "HP-GL/2 stray text \"" + quote_bytes(in.data() + start, pos - start) +
                                 "\" (not HP-GL/2, ignored)");
      continue;
    }
    const std::size_t at = pos;
    // Mnemonics are matched upper-cased, so "pe" is handled as "PE".
    std::string name{static_cast<char>(std::toupper(c)), static_cast<char>(std::toupper(in[pos + 1]))};
    pos += 2;
    ++commands_;
    if (name == "PE") {
      pos = pe(in, pos, at);
      continue;
    }
    if (name == "LB") {
      pos = label(in, pos, at);
      continue;
    }
    const std::size_t args = pos;
    // The terminator stays changed until reset(); a ';' or escape right after "DT" leaves it as it
    // is.
    if (name == "DT" && pos < in.size() && in[pos] != ';' && in[pos] != kEsc) {
      terminator_ = in[pos];  // the byte after "DT" ends later labels
      ++pos;
    }
    while (pos < in.size() && in[pos] != kEsc && in[pos] != ';' && !is_letter(in[pos])) ++pos;
    std::string note;
    // The plotter sees the parameters without the "DT" terminator byte, and its note is added to
    // the listed line.
    if (plotter_ != nullptr)
      note = plotter_->command(name, std::string_view(reinterpret_cast<const char*>(in.data()) + args, pos - args), at);
    if (listing_.wanted()) {
      std::string text("HP-GL/2 ");
      text += name;
      if (pos > args) {
        text += ' ';
        text += quote_bytes(in.data() + args, pos - args, 200);
      }
      if (!note.empty()) text += "  " + note;
      listing_.line(at, text);
    }
  }
  return pos;
}

}  // namespace kl::reader
