// JSON string quoting; see json_text.h.
#include "json_text.h"

#include <cstdio>

// Each byte of `text` is handled on its own, so bytes from 0x80 up, including multi-byte UTF-8
// sequences, are copied unchanged; only the quote, the backslash and control bytes are escaped.
std::string json_quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (u < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", u);
          out += buf;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}
