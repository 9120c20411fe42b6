// Splits a PCL stream into its "\e*b" commands and their data, for tests
// that check the framing of the raster methods.
#pragma once

#include <string>
#include <vector>

#include "raster_test_support.h"

namespace raster_test {

struct Transfer {
  std::string params;  // "1030M", "122W", "5w" ...
  Bytes data;
};

inline std::vector<Transfer> transfers(const Bytes& in) {
  std::vector<Transfer> out;
  std::size_t i = 0;
  while (i + 2 < in.size()) {
    if (!(in[i] == 0x1B && in[i + 1] == '*' && in[i + 2] == 'b')) {
      ++i;
      continue;
    }
    i += 3;
    std::string prefix;  // parameters such as "9m" before the transfer
    for (;;) {
      std::string number;
      while (i < in.size() && (std::isdigit(in[i]) || in[i] == '-' || in[i] == '+')) {
        number += static_cast<char>(in[i++]);
      }
      if (i >= in.size()) return out;
      char letter = static_cast<char>(in[i++]);
      if (letter != 'w' && letter >= 'a' && letter <= 'z') {
        prefix += number + letter;
        continue;
      }
      Transfer t{prefix + number + letter, {}};
      prefix.clear();
      if (letter == 'w' || letter == 'W') {
        std::size_t n = static_cast<std::size_t>(std::stol(number.empty() ? "0" : number));
        t.data.assign(in.begin() + static_cast<long>(i), in.begin() + static_cast<long>(i + n));
        i += n;
      }
      out.push_back(t);
      if (letter >= 'A' && letter <= 'Z') break;
    }
  }
  return out;
}

}  // namespace raster_test
