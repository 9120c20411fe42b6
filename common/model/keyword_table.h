// The keyword table of the model description: 105 entries, each with its
// handler, flags and the canonical feature it belongs to, found through a
// 127-slot open-addressing hash built once per process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/model/parse_state.h"
#include "common/model/statement_reader.h"

// Entry flags: the low bits are the value type.
constexpr std::uint8_t kValueAny = 0;          // anything, no value included
constexpr std::uint8_t kValueQuoted = 1;       // a quoted value only
constexpr std::uint8_t kValueText = 2;         // quoted or plain string
constexpr std::uint8_t kValuePlain = 4;        // a non-empty plain string only
constexpr std::uint8_t kValueTypeMask = 0x7;
constexpr std::uint8_t kNeedsOption = 0x8;     // the option keyword is required
constexpr std::uint8_t kRepeats = 0x10;        // the keyword may repeat

struct KeywordEntry;
using KeywordHandler = StatementResult (*)(ParseState& state, const Statement& st, const KeywordEntry& e);

struct KeywordEntry {
  const char* keyword;
  KeywordHandler handler;  // nullptr: the keyword is known and ignored
  std::uint8_t flags;
  std::uint8_t feature;    // canonical feature 0..16, kCustomFeature for none
  std::uint32_t arg;       // the handler's parameter (a field offset, a bit, ...)
};

extern const KeywordEntry kKeywords[kKeywordCount];

constexpr std::size_t kKeywordSlots = 127;

// The entry's index in kKeywords, or -1.
int find_keyword(std::string_view keyword);

// Whether the statement's option keyword and value form suit the entry.
bool statement_fits(const KeywordEntry& e, const Statement& st);
