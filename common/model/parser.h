// The model description parser: runs the statement loop over the text and
// dispatches each statement to its keyword handler, filling a parse state
// that the compiler (model_compiler.h) flattens into ModelData.
#pragma once

#include <cstddef>

#include "common/model/parse_state.h"
#include "kernel/windef.h"

// Parses `size` bytes of model description text. `sourcePath` (the file the
// text came from) is recorded in the state. Returns nullptr when the parse
// fails as a whole (a token too long, memory exhausted).
ParseState* parse_model_text(const unsigned char* text, std::size_t size, LPCWSTR sourcePath);

// What a parse met, for those who tell a user why a text is not a model.
struct ParseReport {
  std::size_t statements = 0;     // statements read whole, known keyword or not
  std::size_t badStatements = 0;  // statements dropped as malformed
  bool fatal = false;             // the parse failed as a whole, at firstBadOffset
  bool tokenTooLong = false;      // ... because a name there is longer than kMaxToken
  bool haveBad = false;           // firstBadOffset is set
  std::size_t firstBadOffset = 0; // where the first bad (or the fatal) statement begins
};
// As above, filling `report` (when given) as it goes.
ParseState* parse_model_text(const unsigned char* text, std::size_t size, LPCWSTR sourcePath,
                             ParseReport* report);
void free_parse_state(ParseState* state);

// Dispatches one statement (exposed for tests).
StatementResult dispatch_statement(ParseState& state, const Statement& st);
