// A whole file read for a test: its bytes as a string, or nullopt when it
// cannot be opened.
#pragma once

#include <optional>
#include <string>

std::optional<std::string> read_file_text(const std::string& posixPath);
