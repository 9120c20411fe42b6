// PJL line parsing and the job facts.
#include "reader/pjl.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "reader/listing.h"

namespace kl::reader {

namespace {

// Counts bytes from the "@" to the line feed, which is not counted: a line may hold up to 4096
// bytes before its line feed, a trailing carriage return included.
constexpr std::size_t kMaxLine = 4096;

bool is_space(char c) { return c == ' ' || c == '\t'; }

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool rest_of_line_value(const std::string& command) {
  return command == "PRINTLOG" || command == "COMMENT" || command == "ECHO";
}

// Splits "NAME = value NAME2=value2 ..." after the command word.
void parse_variables(const std::string& s, std::size_t i, PjlLine& line) {
  // Decided once per line: for PRINTLOG, COMMENT and ECHO a bare value takes the rest of the line.
  const bool whole = rest_of_line_value(line.command);
  // Each pass reads one name and, when an "=" follows it, one value. Every pass moves i forward:
  // an empty name can only start at an "=", which the value scan steps over.
  while (i < s.size()) {
    while (i < s.size() && is_space(s[i])) ++i;
    if (i >= s.size()) break;
    std::size_t start = i;
    while (i < s.size() && !is_space(s[i]) && s[i] != '=') ++i;
    PjlVariable v;
    v.name = upper(s.substr(start, i - start));
    // j looks ahead past spaces for "=" without moving i, so a name with no "=" keeps an empty
    // value and the next pass starts at the following word: "A B=1" gives A="" and B="1".
    std::size_t j = i;
    while (j < s.size() && is_space(s[j])) ++j;
    if (j < s.size() && s[j] == '=') {
      ++j;
      while (j < s.size() && is_space(s[j])) ++j;
      // A quoted value runs to the next quote, with no escapes; with no closing quote it takes the
      // rest of the line.
      if (j < s.size() && s[j] == '"') {
        const std::size_t close = s.find('"', j + 1);
        const std::size_t end = close == std::string::npos ? s.size() : close;
        v.value = s.substr(j + 1, end - j - 1);
        i = close == std::string::npos ? s.size() : close + 1;
      } else if (whole) {
        // Trailing spaces are trimmed: "ITEM = 3,paper jam " gives "3,paper jam".
        std::size_t end = s.size();
        while (end > j && is_space(s[end - 1])) --end;
        v.value = s.substr(j, end - j);
        i = s.size();
      } else {
        std::size_t end = j;
        while (end < s.size() && !is_space(s[end])) ++end;
        v.value = s.substr(j, end - j);
        i = end;
      }
    }
    // An empty name comes from an "=" with no word before it; its value is read and then dropped.
    if (!v.name.empty()) line.variables.push_back(std::move(v));
  }
}

}  // namespace

bool starts_pjl(std::span<const std::uint8_t> in, std::size_t pos) {
  // Testing pos against the size first keeps size - pos from wrapping around. The match is
  // case-sensitive.
  if (pos > in.size() || in.size() - pos < 4) return false;
  if (std::memcmp(in.data() + pos, "@PJL", 4) != 0) return false;
  if (in.size() - pos == 4) return true;
  const char c = static_cast<char>(in[pos + 4]);
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

PjlParse parse_pjl_line(std::span<const std::uint8_t> in, std::size_t pos) {
  PjlParse r;
  std::size_t end = pos;
  while (end < in.size() && in[end] != '\n' && end - pos <= kMaxLine) ++end;
  // On either failure ok stays false and next stays 0, so the caller gets no offset to resume
  // from.
  if (end - pos > kMaxLine) {
    r.error = "PJL line longer than 4096 bytes";
    return r;
  }
  if (end >= in.size()) {
    r.error = "PJL line without its line feed";
    return r;
  }
  r.next = end + 1;
  std::size_t stop = end;
  if (stop > pos && in[stop - 1] == '\r') --stop;
  std::string s(reinterpret_cast<const char*>(in.data() + pos), stop - pos);
  r.line.text = s;
  // Skips "@PJL", assuming the line begins with it as starts_pjl checks. "@PJL SET COPIES=2" gives
  // command SET and leaves i at the space before COPIES.
  std::size_t i = 4;
  while (i < s.size() && is_space(s[i])) ++i;
  std::size_t start = i;
  while (i < s.size() && !is_space(s[i]) && s[i] != '=') ++i;
  r.line.command = upper(s.substr(start, i - start));
  parse_variables(s, i, r.line);
  r.ok = true;
  return r;
}

void apply_pjl(const PjlLine& line, PjlJob& job) {
  const std::string& cmd = line.command;
  // Counted for each JOB line, with or without variables; a later JOB NAME overwrites an earlier
  // one.
  if (cmd == "JOB") ++job.jobs;
  for (const PjlVariable& v : line.variables) {
    if (cmd == "JOB" && v.name == "NAME") job.name = v.value;
    else if (cmd == "EOJ" && v.name == "NAME") job.eoj_name = v.value;
    else if (cmd == "ENTER" && v.name == "LANGUAGE") job.language = upper(v.value);
    else if (cmd == "PRINTLOG" && v.name == "ITEM") {
      // "3,Ready" stores "Ready" under item 3. With no comma the text is empty, a number atoi
      // cannot read becomes item 0, and a repeated item replaces its text.
      const std::size_t comma = v.value.find(',');
      const int item = std::atoi(v.value.substr(0, comma).c_str());
      job.log_items[item] = comma == std::string::npos ? "" : v.value.substr(comma + 1);
    } else if (cmd == "SET") {
      // Every SET variable is kept here, including those also copied to the fields below.
      // RAS1200MODE and PAPER are upper-cased; the other values stay as sent.
      job.settings.push_back(v);
      if (v.name == "HOLD") job.hold = v.value;
      else if (v.name == "HOLDTYPE") job.hold_type = v.value;
      else if (v.name == "HOLDKEY") job.hold_key = v.value;
      else if (v.name == "REPRINT") job.reprint = v.value;
      else if (v.name == "COPIES") job.copies = v.value;
      else if (v.name == "COLLATE") job.collate = v.value;
      else if (v.name == "RESOLUTION") job.resolution = v.value;
      else if (v.name == "RAS1200MODE") job.ras1200mode = upper(v.value);
      else if (v.name == "PAPER") job.paper = upper(v.value);
    } else if (cmd == "DEFAULT") {
      job.defaults.push_back(v);
    }
  }
}

std::string describe_pjl(const PjlLine& line) {
  std::string out = "PJL";
  if (!line.command.empty()) out += " " + line.command;
  for (const PjlVariable& v : line.variables) {
    out += " " + v.name + "=";
    // Only JOB and EOJ values are shown in quotes, as in PJL JOB NAME="report".
    const bool quote = line.command == "JOB" || line.command == "EOJ";
    if (quote) out += '"';
    out += quote_bytes(reinterpret_cast<const unsigned char*>(v.value.data()), v.value.size(), 200);
    if (quote) out += '"';
  }
  return out;
}

}  // namespace kl::reader
