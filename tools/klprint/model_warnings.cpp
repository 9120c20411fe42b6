// Warning about dropped statements of a model that is still a model.
#include "model_warnings.h"

#include <cstdio>

void warn_bad_statements(const char* command, const std::string& file, const ModelTextCheck& check) {
  if (check.badStatements == 0) return;
  std::fprintf(stderr, "%s: warning: %s: %zu malformed statement%s ignored, the first at line %zu: %s\n", command,
               file.c_str(), check.badStatements, check.badStatements == 1 ? "" : "s", check.firstBadLine,
               check.firstBadText.c_str());
}
