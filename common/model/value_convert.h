// Conversions of statement values: integers, 24.8 fixed-point reals,
// boolean and enumerated words, hex-decoded strings, token lists and
// number lists. Each returns false (the statement is bad) on malformed text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

class Arena;

constexpr std::size_t kMaxListToken = 39;  // longer tokens are cut
constexpr std::size_t kMaxTokens = 8;

// Optional '-', then at least one digit; a negative number gives 0.
bool parse_integer(std::string_view text, std::uint32_t& out);
// Optional '-', digits, optional '.' and digits (at least one digit in all),
// at most five fraction digits counted; 24.8 fixed point; negative gives 0.
bool parse_real(std::string_view text, std::int32_t& out);
// Same, reading from the front of `text` and leaving the rest in it.
bool take_real(std::string_view& text, std::int32_t& out);

// The first word of the text: everything up to a blank or the end.
std::string_view first_word(std::string_view text);
// "True" is 1, any other word 0.
std::uint32_t boolean_word(std::string_view text);

struct WordCode {
  const char* word;
  int code;
};
// The code of the text's first word in `table`, or `fallback`.
int word_code(std::string_view text, const WordCode* table, std::size_t n, int fallback);

// '<' switches to hex mode and '>' back; in hex mode two hex digits give one
// byte, anything else (a blank too) is an error. Returns an arena copy,
// nullptr with `bad` set on malformed text, nullptr alone when out of memory.
char* hex_decode(Arena& arena, std::string_view text, bool& bad);

// Blank-separated tokens, each cut to kMaxListToken characters; at most
// kMaxTokens are kept. Returns the number of tokens found (all of them).
struct TokenList {
  std::string_view token[kMaxTokens];
  std::size_t count = 0;
};
TokenList split_tokens(std::string_view text);

// Element k (from 0) of a list separated by ',' or spaces; the last element
// when the list is shorter; 1 when the text has no separator, is empty or
// longer than 29 characters.
std::uint32_t number_list_element(std::string_view text, std::size_t k);
