// Reads resource sources (.krc) into a ResourceSet. The format is described
// at the top of main.cpp and in resources/README.md.
#pragma once

#include <string>

#include "resource_set.h"

namespace rescomp {

// Reads `path` and every file it includes or names. On failure returns
// false with `error` as "file:line: message".
bool read_source(const std::string& path, ResourceSet& set, std::string& error);

}  // namespace rescomp
