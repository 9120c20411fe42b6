// The model-or-not check: one parse with a report, then the least a model
// must hold. The line and text of a bad statement are found only for the
// first one, by counting newlines up to it.
#include "common/model/model_check.h"

#include <string_view>

#include "common/model/parser.h"

namespace {

// Longer lines are cut here and get "..." appended, so at most 83 bytes are shown.
constexpr std::size_t kShownBytes = 80;

std::size_t line_of(std::string_view text, std::size_t offset) {
  std::size_t line = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i)
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
  return line;
}

std::string line_text(std::string_view text, std::size_t offset) {
  std::string out;
  // Shows only the rest of the line from the bad statement's offset. Control and non-ASCII bytes
  // become '?', so the text can be printed as is.
  for (std::size_t i = offset; i < text.size() && text[i] != '\n' && text[i] != '\r'; ++i) {
    if (out.size() == kShownBytes) {
      out += "...";
      break;
    }
    const auto c = static_cast<unsigned char>(text[i]);
    out += c < 0x20 || c >= 0x7F ? '?' : static_cast<char>(c);
  }
  return out;
}

std::string where(const ModelTextCheck& c) {
  return "line " + std::to_string(c.firstBadLine) + ": " + c.firstBadText;
}

}  // namespace

ModelTextCheck check_model_text(const void* text, std::size_t size) {
  ModelTextCheck check;
  // A null text is treated as empty whatever size is passed.
  const std::string_view view(static_cast<const char*>(text), text != nullptr ? size : 0);
  ParseReport report;
  ParseState* state =
      parse_model_text(reinterpret_cast<const unsigned char*>(view.data()), view.size(), nullptr, &report);
  check.badStatements = report.badStatements;
  if (report.haveBad) {
    check.firstBadLine = line_of(view, report.firstBadOffset);
    check.firstBadText = line_text(view, report.firstBadOffset);
  }
  // The parser returns no state only when a token is too long or memory runs out; the report tells
  // which.
  if (state == nullptr) {
    check.problem = report.tokenTooLong ? "cannot be parsed at " + where(check) +
                                              " (a keyword, option or translation longer than " +
                                              std::to_string(kMaxToken) + " bytes)"
                                        : "cannot be parsed (out of memory)";
    return check;
  }
  // The page-size check reads into the state, so it must finish before free_parse_state.
  const FeatureRecord* page_sizes = find_feature(*state, kCanonicalNames[kFeaturePageSize]);
  const bool has_page_sizes = page_sizes != nullptr && page_sizes->options;
  free_parse_state(state);
  // Problems are checked from most to least basic: nothing parsed, only bad statements, then no
  // page sizes.
  if (report.statements == 0 && !report.haveBad) {
    check.problem = "no statements (lines of the form *Keyword Option: Value)";
  } else if (report.statements == 0) {
    check.problem = "no valid statements; the first bad one is at " + where(check);
  } else if (!has_page_sizes) {
    check.problem = "no page sizes (*PageSize statements)";
    if (report.haveBad) check.problem += "; the first bad statement is at " + where(check);
  } else {
    check.isModel = true;
  }
  return check;
}
