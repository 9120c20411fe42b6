// PJL: the job-control lines before and after the page description. A line
// starts with "@PJL", ends with a line feed (a carriage return before it is
// dropped) and holds a command word ("SET", "DEFAULT", "JOB", "EOJ",
// "ENTER", "PRINTLOG", ...) and variables "NAME=value" (spaces around "="
// allowed, values quoted or bare). A bare value runs to the end of the line
// for PRINTLOG, COMMENT and ECHO, to the next space otherwise.
// The job facts that matter to a reader (job name, log items, hold and
// reprint settings, language, resolution) are gathered in PjlJob.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace kl::reader {

struct PjlVariable {
  std::string name;   // upper case as sent
  std::string value;  // quotes removed
};

struct PjlLine {
  std::string command;     // "" for the bare "@PJL" line
  std::vector<PjlVariable> variables;
  std::string text;        // the whole line without its terminator
};

struct PjlJob {
  std::string name;       // JOB NAME
  std::string eoj_name;   // EOJ NAME
  std::string language;   // ENTER LANGUAGE
  std::string hold, hold_type, hold_key, reprint, copies, collate;
  std::string resolution;    // SET RESOLUTION
  std::string ras1200mode;   // SET RAS1200MODE
  std::string paper;         // SET PAPER
  std::map<int, std::string> log_items;  // PRINTLOG ITEM = n,text
  std::vector<PjlVariable> settings;      // every SET in order
  std::vector<PjlVariable> defaults;      // every DEFAULT in order
  int jobs = 0;  // JOB lines seen
};

struct PjlParse {
  bool ok = false;
  std::size_t next = 0;  // offset after the line feed
  PjlLine line;
  std::string error;
};

// True when in[pos] starts "@PJL" followed by a space, tab, CR, LF or the end.
bool starts_pjl(std::span<const std::uint8_t> in, std::size_t pos);

// Parses the line at in[pos] (which starts_pjl). Fails on a line with no
// line feed before the end of input, or one longer than 4096 bytes.
PjlParse parse_pjl_line(std::span<const std::uint8_t> in, std::size_t pos);

// Folds the line into the job facts.
void apply_pjl(const PjlLine& line, PjlJob& job);

// Listing text of a line: "PJL SET HOLD=STORE".
std::string describe_pjl(const PjlLine& line);

}  // namespace kl::reader
