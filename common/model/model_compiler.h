// The compiler: flattens a parse state into one contiguous ModelData image
// whose references are byte offsets from its start (the stored form).
#pragma once

#include "common/model/model_layout.h"
#include "common/model/parse_state.h"

// Zero bytes kept after every image in memory, so that a string whose
// terminator went missing still ends inside the allocation.
constexpr std::size_t kImageTrailer = 8;

// Compiles and frees the parse state (also on failure). The image comes
// from GlobalAlloc (totalSize + kImageTrailer bytes, zero-filled) and is not
// yet relocated; nullptr when memory runs out or the image would be too big
// (over 2 GB, or more than 65535 features in a group).
ModelData* compile_model(ParseState* state);
