// Whole input files for the subcommands that read a named file.
#include "file_bytes.h"

#include <fstream>
#include <iterator>

bool read_file_bytes(const std::string& path, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}
