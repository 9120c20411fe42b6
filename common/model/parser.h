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
void free_parse_state(ParseState* state);

// Dispatches one statement (exposed for tests).
StatementResult dispatch_statement(ParseState& state, const Statement& st);
