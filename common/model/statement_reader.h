// Reads the model description text one statement at a time:
//   *Keyword Option/Translation: Value
// Every byte read is folded into the running CRC-16. The statement's parts
// are views into the text, valid while the text is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Result codes of reading and of dispatching one statement.
enum StatementResult : int {
  kStatementOk = 0,     // statement ready / handled
  kStatementEnd = 1,    // end of the text (a statement cut by it is dropped)
  kStatementBad = 3,    // malformed: the statement is dropped, parsing goes on
  kStatementFatal = 4,  // a token too long, or memory exhausted: the parse fails
};

constexpr std::size_t kMaxToken = 40;  // keyword, option keyword, translation

enum class ValueForm : std::uint8_t { None, Quoted, Plain, Symbol };

struct Statement {
  std::string_view keyword;
  std::string_view option;
  std::string_view translation;
  std::string_view value;
  ValueForm form = ValueForm::None;
  bool hasTranslation = false;
};

class StatementReader {
 public:
  StatementReader(const unsigned char* text, std::size_t size) : begin_(text), p_(text), end_(text + size) {}

  // Reads the next statement into `out`; see StatementResult.
  StatementResult next(Statement& out);
  std::uint16_t crc() const { return crc_; }
  // Where the statement last read began (its '*'), from the start of the text.
  std::size_t statement_offset() const { return static_cast<std::size_t>(statement_ - begin_); }

 private:
  bool at_end() const { return p_ == end_; }
  unsigned char peek() const { return *p_; }
  void advance();
  void skip_line();
  void skip_blanks();
  // Collects bytes of class `cls`; kStatementFatal above kMaxToken, Bad when empty.
  StatementResult collect(std::uint8_t cls, std::string_view& out);
  StatementResult read_value(Statement& out);

  const unsigned char* begin_;
  const unsigned char* p_;
  const unsigned char* end_;
  const unsigned char* statement_ = begin_;
  std::uint16_t crc_ = 0;
};
