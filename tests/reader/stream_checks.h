// What the whole-stream tests share beyond building bytes: the escape that
// opens and closes a job, and the reader's errors as text for a failure
// message.
#pragma once

#include <string>

#include "reader/job_reader.h"
#include "test_streams.h"

namespace kl::reader::test {

inline const std::string kUel = esc("%-12345X");

// One line per error: "offset: message".
inline std::string errors_of(const DecodeResult& r) {
  std::string s;
  for (const Diagnostic& d : r.listing.errors()) s += std::to_string(d.offset) + ": " + d.message + "\n";
  return s;
}

}  // namespace kl::reader::test
