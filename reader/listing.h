// The reader's output record: one line per command, with the byte offset at
// which it starts, and the problems found, each with its offset and what was
// expected there. Formatting for people is in listing.cpp.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kl::reader {

struct ListingLine {
  std::size_t offset = 0;
  std::string text;
};

struct Diagnostic {
  std::size_t offset = 0;
  std::string message;
};

class Listing {
 public:
  explicit Listing(bool keep_lines = true) : keep_lines_(keep_lines) {}

  // False when lines are not kept (decoding for pages only): callers skip
  // building the text.
  bool wanted() const { return keep_lines_ && replaying_ == 0; }
  void line(std::size_t offset, std::string text);
  // Problems are always kept, listing or not.
  void error(std::size_t offset, std::string message);

  // While replaying stored bytes (a macro), lines are not kept and errors
  // are reported at `offset`, the place of the call, with `prefix`.
  void begin_replay(std::size_t offset, std::string prefix);
  void end_replay();

  const std::vector<ListingLine>& lines() const { return lines_; }
  const std::vector<Diagnostic>& errors() const { return errors_; }

 private:
  bool keep_lines_;
  int replaying_ = 0;
  std::size_t replay_offset_ = 0;
  std::string replay_prefix_;
  std::vector<ListingLine> lines_;
  std::vector<Diagnostic> errors_;
};

// "<offset>  <text>" per line, errors marked "error:" at their place in offset
// order.
std::string format_listing(const Listing& listing);

// Printable form of raw bytes: ASCII as is, everything else as \xNN, cut to
// `limit` bytes with "..." after.
std::string quote_bytes(const unsigned char* data, std::size_t size, std::size_t limit = 64);

}  // namespace kl::reader
