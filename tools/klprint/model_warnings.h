// The warning klprint gives for a model that is usable but has statements
// the parser dropped.
#pragma once

#include <string>

#include "common/model/model_check.h"

// One line on stderr when `check` counted bad statements; nothing otherwise.
void warn_bad_statements(const char* command, const std::string& file, const ModelTextCheck& check);
