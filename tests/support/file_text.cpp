// Whole files for tests.
#include "file_text.h"

#include <fstream>
#include <sstream>

std::optional<std::string> read_file_text(const std::string& posixPath) {
  std::ifstream in(posixPath, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  // Streaming the whole buffer copies every byte; binary mode leaves line endings unchanged.
  s << in.rdbuf();
  return s.str();
}
