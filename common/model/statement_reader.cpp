// Statement reader: the steps of reading one statement, in order. A
// statement cut by the end of the text is dropped (so the last statement
// needs its newline); after a bad statement the rest of its line is skipped.
#include "common/model/statement_reader.h"

#include "common/model/byte_class.h"

void StatementReader::advance() {
  crc_ = crc16_step(crc_, *p_);
  ++p_;
}

void StatementReader::skip_line() {
  while (!at_end() && !byte_is(peek(), kClassNewline)) advance();
}

void StatementReader::skip_blanks() {
  while (!at_end() && byte_is(peek(), kClassBlank)) advance();
}

StatementResult StatementReader::collect(std::uint8_t cls, std::string_view& out) {
  const unsigned char* start = p_;
  while (!at_end() && (kByteClass[peek()] & cls) != 0) {
    if (static_cast<std::size_t>(p_ - start) == kMaxToken) return kStatementFatal;
    advance();
  }
  out = std::string_view(reinterpret_cast<const char*>(start), static_cast<std::size_t>(p_ - start));
  return out.empty() ? kStatementBad : kStatementOk;
}

StatementResult StatementReader::read_value(Statement& out) {
  skip_blanks();
  if (at_end()) return kStatementEnd;
  if (peek() == '"') {
    advance();
    const unsigned char* start = p_;
    while (!at_end() && peek() != '"') advance();
    if (at_end()) return kStatementEnd;
    out.value = std::string_view(reinterpret_cast<const char*>(start), static_cast<std::size_t>(p_ - start));
    out.form = ValueForm::Quoted;
  } else {
    const unsigned char* start = p_;
    while (!at_end() && !byte_is(peek(), kClassNewline) && peek() != '/') advance();
    const unsigned char* stop = p_;
    while (stop > start && byte_is(stop[-1], kClassBlank)) --stop;  // trailing blanks are no part
    out.value = std::string_view(reinterpret_cast<const char*>(start), static_cast<std::size_t>(stop - start));
    out.form = (!out.value.empty() && out.value[0] == '^') ? ValueForm::Symbol : ValueForm::Plain;
  }
  skip_line();  // a closing quote, a '/' and its text
  return at_end() ? kStatementEnd : kStatementOk;
}

StatementResult StatementReader::next(Statement& out) {
  out = Statement{};
  for (;;) {
    // Step 1: a statement starts with '*' at the start of a line.
    while (!at_end() && byte_is(peek(), kClassNewline)) advance();
    if (at_end()) return kStatementEnd;
    if (peek() != '*') {
      skip_line();
      continue;
    }
    statement_ = p_;
    advance();
    // Step 2: "*%" is a comment line.
    if (!at_end() && peek() == '%') {
      skip_line();
      continue;
    }
    break;
  }
  // Step 3: the keyword.
  StatementResult r = collect(kClassKeyword, out.keyword);
  if (r == kStatementBad && at_end()) return kStatementEnd;
  if (r != kStatementOk) {
    if (r == kStatementBad) skip_line();
    return r;
  }
  // Step 4: keyword alone, or straight to the value.
  skip_blanks();
  if (at_end()) return kStatementEnd;
  if (byte_is(peek(), kClassNewline)) return kStatementOk;
  if (peek() != ':') {
    // Step 5: the option keyword.
    r = collect(kClassOption, out.option);
    if (r == kStatementBad && at_end()) return kStatementEnd;
    if (r != kStatementOk) {
      if (r == kStatementBad) skip_line();
      return r;
    }
    skip_blanks();
    // Step 6: the translation.
    if (!at_end() && peek() == '/') {
      advance();
      r = collect(kClassTranslation, out.translation);
      if (r == kStatementBad && at_end()) return kStatementEnd;
      if (r != kStatementOk) {
        if (r == kStatementBad) skip_line();
        return r;
      }
      out.hasTranslation = true;
      skip_blanks();
    }
    if (at_end()) return kStatementEnd;
    if (peek() != ':') {
      skip_line();
      return kStatementBad;
    }
  }
  advance();  // the ':'
  // Steps 7 and 8.
  return read_value(out);
}
