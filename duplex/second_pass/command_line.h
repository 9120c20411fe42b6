// KLDUPLEX's command line, the whole line as GetCommandLineW gives it: a
// language number in decimal digits (at most 15; none at all counts as 0),
// one blank, and the spool file's full path (the rest, blanks allowed).
#pragma once

#include <string>

#include "kernel/windef.h"

namespace second_pass {

struct CommandLine {
  DWORD language = 0;
  std::u16string path;
};

// False for a line that is not of that form.
bool parse_command_line(std::u16string_view line, CommandLine* out);

}  // namespace second_pass
