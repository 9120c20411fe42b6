// PCL 5 tokenizer: splits a byte stream into text runs, control codes,
// two-character escapes ("\eE") and parameterised escapes
// ("\e" parameter-character [group-character] value terminator, where
// lower-case terminators chain further values of the same group:
// "\e*p100x200Y" is two parameters). Commands that carry data
// ("\e*b#W", "\e(s#W", "\e)s#W", ...) have their byte count checked against
// what is left, and the data is handed out with the token.
//
// Besides the strict grammar it reads two escapes this printer family uses:
//  - "\e~l##X": '~' is taken as a parameter character when a group letter
//    follows (a strict reader would see the two-character escape "\e~");
//  - "\e\r!8P": ESC, carriage return, '!', a value and a terminator, the
//    printer's "print the card list" command.
// A parameter character followed directly by a value has no group ("\e%0B",
// "\e(8U", "\e(016385X").
// The tokenizer never reads past its input: a command cut off by the end of
// input, or with a byte that cannot follow where it stands, gives an Error
// token with the offset and what was expected; the caller then stops or
// calls resync() to go on at the next escape.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kl::reader {

enum class PclTokenKind {
  End,
  Text,       // printable bytes [offset, end)
  Control,    // one byte below 0x20 other than ESC
  Escape,     // ESC and one character (final)
  Parameter,  // one parameter of a parameterised escape
  CardList,   // "\e\r!#P"
  Error,
};

struct PclToken {
  PclTokenKind kind = PclTokenKind::End;
  std::size_t offset = 0;  // first byte (ESC for the first parameter of a sequence)
  std::size_t end = 0;     // one past the last byte, data included
  char final = 0;          // Escape: the character; Control: the byte
  char param = 0;          // parameter character ('*', '&', '(', ...)
  char group = 0;          // group character, lower case, or 0
  char letter = 0;         // terminator, upper case
  bool last = true;        // the terminator was upper case (ends the sequence)
  bool has_value = false;
  bool plus = false;       // value written with a sign ('+' or '-'): a relative move
  double value = 0;
  long number = 0;         // value truncated toward zero, clamped to +/-2^31
  std::size_t data_offset = 0;
  std::size_t data_size = 0;
  std::string error;       // Error: what was expected
};

class PclTokenizer {
 public:
  explicit PclTokenizer(std::span<const std::uint8_t> in, std::size_t start = 0)
      : in_(in), pos_(start) {}

  PclToken next();
  // After an Error: skip to the next ESC after the fault.
  void resync();
  std::size_t position() const { return pos_; }
  // True between a lower-case terminator and the end of its sequence: the
  // next bytes are a further value, not a new escape.
  bool chained() const { return chained_; }
  void set_position(std::size_t pos);

  // True when the parameter (param, group, upper-case letter) carries data.
  static bool carries_data(char param, char group, char letter);

 private:
  PclToken parameter(std::size_t start);
  PclToken fail(std::size_t at, std::string what);

  std::span<const std::uint8_t> in_;
  std::size_t pos_ = 0;
  std::size_t error_at_ = 0;
  // Inside a chained sequence: the parameter and group to continue with.
  bool chained_ = false;
  char chain_param_ = 0;
  char chain_group_ = 0;
};

// Canonical text of a parameter: "\e*b2m" for a chained one, "\e*b100W".
std::string describe_parameter(const PclToken& t);

}  // namespace kl::reader
