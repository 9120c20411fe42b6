// Listing lines and the text form of a listing.
#include "reader/listing.h"

#include <algorithm>
#include <cstdio>

namespace kl::reader {

// Lines are dropped whenever wanted() is false, which means no lines are kept or a macro is being
// replayed, so callers that skipped building text lose nothing.
void Listing::line(std::size_t offset, std::string text) {
  if (wanted()) lines_.push_back({offset, std::move(text)});
}

void Listing::begin_replay(std::size_t offset, std::string prefix) {
  // Replays nest through the counter: only the outermost call sets the place and prefix, so errors
  // from a macro called inside a macro are still reported where the first call stood.
  if (replaying_++ == 0) {
    replay_offset_ = offset;
    replay_prefix_ = std::move(prefix);
  }
}

void Listing::end_replay() {
  if (replaying_ > 0) --replaying_;
}

void Listing::error(std::size_t offset, std::string message) {
  // A hostile stream can hold millions of bad bytes; a bounded list still
  // tells the user where reading went wrong.
  constexpr std::size_t kMaxErrors = 10000;
  if (errors_.size() >= kMaxErrors) return;
  // While replaying, the error's own offset is kept only as text: with prefix "macro 5", offset 12
  // and the replay's offset 400, the message is "macro 5 +12: ..." filed at 400.
  if (replaying_ > 0)
    errors_.push_back({replay_offset_, replay_prefix_ + " +" + std::to_string(offset) + ": " + message});
  else
    errors_.push_back({offset, std::move(message)});
}

std::string format_listing(const Listing& listing) {
  std::string out;
  const auto& lines = listing.lines();
  const auto& errors = listing.errors();
  std::size_t e = 0;
  char head[32];
  auto put_error = [&](const Diagnostic& d) {
    std::snprintf(head, sizeof head, "%10zu  ", d.offset);
    out += head;
    out += "error: ";
    out += d.message;
    out += '\n';
  };
  for (const ListingLine& l : lines) {
    while (e < errors.size() && errors[e].offset < l.offset) put_error(errors[e++]);
    std::snprintf(head, sizeof head, "%10zu  ", l.offset);
    out += head;
    out += l.text;
    out += '\n';
  }
  while (e < errors.size()) put_error(errors[e++]);
  return out;
}

std::string quote_bytes(const unsigned char* data, std::size_t size, std::size_t limit) {
  std::string out;
  const std::size_t n = std::min(size, limit);
  char hex[8];
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char c = data[i];
    // The backslash is doubled so that a literal "\x41" in the data cannot be read as an escaped
    // byte.
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else if (c == '\\') {
      out += "\\\\";
    } else {
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  if (size > n) out += "...";
  return out;
}

}  // namespace kl::reader
