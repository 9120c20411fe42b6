// The built-in default model: the text of a sample ModelDescription,
// compiled into the program that links kl_default_model.
#pragma once

#include <cstddef>

extern const unsigned char kDefaultModelText[];  // kDefaultModelSize bytes (+ a 0)
extern const std::size_t kDefaultModelSize;
extern const char kDefaultModelFileName[];       // its file name, e.g. "KL600D.KMD"
