// The HP-GL/2 parameter parser and the plotter's shared helpers.
#include "reader/hpgl2_shared.h"

#include <algorithm>

namespace kl::reader::hpgl2 {

// Reads signed decimals one after another, and separators may repeat or lead, so ",,5" gives just
// 5. A sign also starts a new number, so "1-2" gives 1 and -2. A lone sign, a lone point or any
// other character such as the "e" in "1e5" returns false, and the numbers read before it stay in
// `out`.
bool parse_numbers(std::string_view s, std::vector<double>& out) {
  std::size_t p = 0;
  while (p < s.size()) {
    const char c = s[p];
    if (c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++p;
      continue;
    }
    double sign = 1;
    if (c == '+' || c == '-') {
      sign = c == '-' ? -1 : 1;
      ++p;
    }
    double v = 0;
    bool digits = false;
    while (p < s.size() && s[p] >= '0' && s[p] <= '9') {
      // Integer digits past 1e15 are consumed but no longer added, so a long run of digits stops
      // growing instead of overflowing. Such a value is still above kParameterLimit, so in_range
      // rejects it.
      if (v < 1e15) v = v * 10 + (s[p] - '0');
      digits = true;
      ++p;
    }
    if (p < s.size() && s[p] == '.') {
      ++p;
      double scale = 0.1;
      while (p < s.size() && s[p] >= '0' && s[p] <= '9') {
        v += (s[p] - '0') * scale;
        scale /= 10;
        digits = true;
        ++p;
      }
    }
    // A fraction with no integer part, as in ".5", counts as digits; a point with no digit on
    // either side does not.
    if (!digits) return false;
    out.push_back(sign * v);
  }
  return true;
}

// True when every parameter's magnitude is at most kParameterLimit; an empty span passes.
bool in_range(std::span<const double> v) {
  return std::all_of(v.begin(), v.end(), [](double x) { return std::fabs(x) <= kParameterLimit; });
}

std::string ignored(const char* why) { return std::string("(ignored: ") + why + ")"; }

}  // namespace kl::reader::hpgl2
