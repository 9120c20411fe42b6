// Reading a whole input file named on klprint's command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The file's bytes; false when it cannot be opened or read.
bool read_file_bytes(const std::string& path, std::vector<std::uint8_t>& bytes);
