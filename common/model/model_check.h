// Whether a text is a model description at all, for the tools that install
// or show one. The driver's loaders stay lenient (a malformed statement is
// dropped, an empty text gives an empty model); a tool that is handed a
// file by a user refuses what no printer could use, and says why.
#pragma once

#include <cstddef>
#include <string>

struct ModelTextCheck {
  bool isModel = false;
  std::string problem;           // when not a model: why, naming the first bad statement where there is one
  std::size_t badStatements = 0; // malformed statements the parser dropped
  std::size_t firstBadLine = 0;  // 1-based line of the first bad statement; 0 when there is none
  std::string firstBadText;      // that line, control bytes shown as '?', cut at 80 bytes
};

// A model parses as a whole, has at least one statement and at least one
// page size: without page sizes the driver has no paper to offer.
ModelTextCheck check_model_text(const void* text, std::size_t size);
