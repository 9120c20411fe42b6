// Parsing KLDUPLEX's command line (command_line.h).
#include "command_line.h"

namespace second_pass {

namespace {
// Fifteen digits stay below 10^15, so accumulating them in unsigned long long cannot overflow.
constexpr std::size_t kMaxDigits = 15;
}  // namespace

bool parse_command_line(std::u16string_view line, CommandLine* out) {
  const std::size_t blank = line.find(u' ');
  if (blank == std::u16string_view::npos || blank > kMaxDigits) return false;
  unsigned long long number = 0;
  for (std::size_t i = 0; i < blank; ++i) {
    const char16_t c = line[i];
    if (c < u'0' || c > u'9') return false;
    number = number * 10 + static_cast<unsigned>(c - u'0');
  }
  const std::u16string_view path = line.substr(blank + 1);
  if (path.empty()) return false;
  // A number beyond 32 bits gives language 0. For "1041 C:\spool\a.spl" the language is 1041, and
  // the path keeps any further blanks.
  out->language = number > 0xFFFFFFFFull ? 0 : static_cast<DWORD>(number);
  out->path.assign(path);
  return true;
}

}  // namespace second_pass
