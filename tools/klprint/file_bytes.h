// Reading an input file named on klprint's command line. Every subcommand
// that reads a file the user names goes through here, so a directory, a
// FIFO, a device or a missing file gets the same one-line reason instead of
// an exception, a hang or an endless read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Far above any model, record, picture or job the tools are meant for.
inline constexpr std::size_t kMaxInputFileBytes = std::size_t{1} << 30;

// The whole of the regular file at `path`, at most `max_bytes` long. False,
// with `error` set to "PATH: reason", when it is missing, unreadable, not a
// regular file or longer than `max_bytes`.
bool read_file_bytes(const std::string& path, std::vector<std::uint8_t>& bytes, std::string* error,
                     std::size_t max_bytes = kMaxInputFileBytes);

// True when `path` names a regular file that can be opened for reading;
// otherwise false with `error` set as above. For inputs another module reads.
bool check_input_file(const std::string& path, std::string* error);
