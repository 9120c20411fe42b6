// Tokens of one source line: words, numbers, quoted texts and '|'. A '#'
// where a token would start begins a comment that runs to the end of the
// line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rescomp {

struct Token {
  enum Kind { Word, Number, Text, Bar } kind;
  std::string word;         // Word
  std::int64_t number = 0;  // Number
  std::u32string text;      // Text: code points after escapes
};

// Splits `line`; false with `error` set on a malformed token. Texts are
// UTF-8 in the source; escapes: \\ \" \n \r \t \0 \e (0x1B), \xHH (the code
// point U+00HH), \uHHHH (U+HHHH).
bool tokenize(const std::string& line, std::vector<Token>& out, std::string& error);

// UTF-16 of a text; false when it holds a code point that UTF-16 cannot.
bool to_utf16(const std::u32string& text, std::u16string& out);
// The code page 1252 bytes of a text; false when a character has none.
bool to_ansi(const std::u32string& text, std::string& out);
std::string to_utf8(const std::u32string& text);

}  // namespace rescomp
