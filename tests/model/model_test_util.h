// Helpers of the model tests: compile text held in a string.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "common/model/model_data.h"
#include "common/model/model_loader.h"
#include "common/model/parser.h"

// ModelDeleter lets std::unique_ptr release a compiled model through free_model_data, so a test
// that leaves early on a failed ASSERT still frees it.
struct ModelDeleter {
  void operator()(ModelData* md) const { free_model_data(md); }
};
using ModelPtr = std::unique_ptr<ModelData, ModelDeleter>;

struct StateDeleter {
  void operator()(ParseState* s) const { free_parse_state(s); }
};
using StatePtr = std::unique_ptr<ParseState, StateDeleter>;

inline StatePtr parse_text(std::string_view text) {
  return StatePtr(parse_model_text(reinterpret_cast<const unsigned char*>(text.data()), text.size(), u"C:\\m.KMD"));
}

// The text goes in with its explicit size, so the view need not end in a zero byte and any
// embedded zero bytes stay part of the model text.
inline ModelPtr load_text(std::string_view text) {
  return ModelPtr(load_model_from_text(text.data(), text.size(), u"C:\\m.KMD", nullptr));
}

// Sample models are looked up under $KL_BUILD_DIR/models, or ./models when the variable is unset.
inline std::string sample_model_path(const char* file) {
  const char* dir = std::getenv("KL_BUILD_DIR");
  return std::string(dir != nullptr ? dir : ".") + "/models/" + file;
}
