// Statement loop and dispatch of the model description parser.
//
// Dispatch order: a query ('?') is ignored; a statement under the open
// custom feature's name (or "Default" + that name) belongs to it; anything
// else goes to the keyword table, whose flags are checked before the
// handler runs. An entry that neither needs an option keyword nor may
// repeat is honoured only at its first successful occurrence.
#include "common/model/parser.h"

#include <cstring>
#include <new>

#include "common/model/handlers.h"
#include "common/model/keyword_table.h"
#include "kernel/memory.h"

namespace {

// True only for "Default" followed by exactly `name`: "DefaultFoo" matches "Foo", and "Default"
// alone never matches because the keyword must be longer.
bool is_default_of(std::string_view keyword, const char* name) {
  constexpr std::string_view kDefault = "Default";
  return keyword.size() > kDefault.size() && keyword.substr(0, kDefault.size()) == kDefault &&
         keyword.substr(kDefault.size()) == name;
}

// A null path leaves sourcePath unset and is not an error; only the path's characters are copied
// into the arena.
bool copy_path(ParseState& state, LPCWSTR path) {
  if (path == nullptr) return true;
  std::size_t n = 0;
  while (path[n] != 0) ++n;
  auto* copy = static_cast<WCHAR*>(state.arena.allocate((n + 1) * sizeof(WCHAR)));
  if (copy == nullptr) return false;
  std::memcpy(copy, path, n * sizeof(WCHAR));
  state.header.sourcePath.set(copy);
  return true;
}

}  // namespace

StatementResult dispatch_statement(ParseState& state, const Statement& st) {
  // Checked before the open feature, so a query is never taken as one of its options.
  if (!st.keyword.empty() && st.keyword.front() == '?') return kStatementOk;
  if (FeatureRecord* open = state.openFeature) {
    if (st.keyword == open->name.get()) return handle_custom_option(state, st);
    if (is_default_of(st.keyword, open->name.get())) return handle_custom_default(state, st);
  }
  const int k = find_keyword(st.keyword);
  if (k < 0 || kKeywords[k].handler == nullptr) return kStatementOk;
  const KeywordEntry& e = kKeywords[k];
  if (!statement_fits(e, st)) return kStatementBad;
  // A once-only entry is skipped only after an earlier occurrence returned kStatementOk, so a
  // failed first try does not block the next one.
  const bool once = (e.flags & (kNeedsOption | kRepeats)) == 0;
  if (once && state.seen[k]) return kStatementOk;
  const StatementResult r = e.handler(state, st, e);
  if (r == kStatementOk) state.seen[k] = true;
  return r;
}

ParseState* parse_model_text(const unsigned char* text, std::size_t size, LPCWSTR sourcePath) {
  return parse_model_text(text, size, sourcePath, nullptr);
}

namespace {

// kStatementEnd is never counted. A fatal result overwrites firstBadOffset even after earlier bad
// statements, so the offset shows where the parse ended.
void note_result(ParseReport* report, StatementResult r, std::size_t offset, bool reading) {
  if (report == nullptr || r == kStatementEnd) return;
  if (r == kStatementOk) {
    ++report->statements;
    return;
  }
  if (r == kStatementBad) {
    ++report->badStatements;
  } else {
    report->fatal = true;
    report->tokenTooLong = reading;
  }
  if (!report->haveBad || report->fatal) report->firstBadOffset = offset;
  report->haveBad = true;
}

}  // namespace

ParseState* parse_model_text(const unsigned char* text, std::size_t size, LPCWSTR sourcePath,
                             ParseReport* report) {
  if (report != nullptr) *report = ParseReport{};
  // GPTR gives zero-filled memory, in which placement new builds the state; free_parse_state pairs
  // the destructor call with GlobalFree.
  void* memory = GlobalAlloc(GPTR, sizeof(ParseState));
  if (memory == nullptr) return nullptr;
  auto* state = new (memory) ParseState();
  init_parse_state(*state);
  if (!copy_path(*state, sourcePath)) {
    free_parse_state(state);
    return nullptr;
  }
  StatementReader reader(text, size);
  Statement st;
  for (;;) {
    StatementResult r = reader.next(st);
    if (r == kStatementEnd) break;
    // Marks results produced by the reader itself rather than by a handler; note_result records a
    // fatal one as tokenTooLong.
    const bool reading = r != kStatementOk;
    if (r == kStatementOk) r = dispatch_statement(*state, st);
    note_result(report, r, reader.statement_offset(), reading);
    // Any result other than ok or bad, from the reader or from a handler, abandons the parse and
    // frees the state, so callers get either a finished state or nullptr.
    if (r != kStatementOk && r != kStatementBad) {
      free_parse_state(state);
      return nullptr;
    }
  }
  // Only a parse that reached the end records the reader's CRC.
  state->header.textCrc = reader.crc();
  return state;
}

void free_parse_state(ParseState* state) {
  if (state == nullptr) return;
  state->~ParseState();
  GlobalFree(state);
}
