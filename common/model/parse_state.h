// The parser's working state: the ModelData header filled in place by the
// keyword handlers, then the arena, the open custom feature, the
// InstallableOptions group flag and the lists the compiler flattens.
// Records are the image's own (model_layout.h) with references holding
// arena addresses; a feature's defaultValue holds its default option name.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/model/arena.h"
#include "common/model/model_layout.h"
#include "common/model/statement_reader.h"

constexpr std::size_t kKeywordCount = 105;

// Arena memory is 4-byte aligned, so the parser's own records are packed to 4.
#pragma pack(push, 4)
struct OrderRule {
  OrderRule* next;
  std::int32_t order;
  std::uint16_t section;
  const char* key;
  const char* option;  // nullptr when none was named
};

struct ConstraintRule {
  ConstraintRule* next;
  const char* key1;
  const char* option1;  // nullptr: any option
  const char* key2;
  const char* option2;
};

// The name index: features (owner null) and options (owner their feature)
// by a hash of owner and name of its own. The records' nameHash is the
// image's and too weak to spread names (the first bytes of a long name
// shift out of it), so it is not used here.
struct NameIndexNode {
  NameIndexNode* next;
  const FeatureRecord* owner;
  void* record;
  OptionRecord* lastOption;  // features only: the tail of the option list
  std::uint32_t key;
};
#pragma pack(pop)

// The table starts at this many chains and doubles whenever it holds more
// names than chains, so chains stay short however many names a text has.
// Every table is larger than an arena block's payload, so it gets a block
// of its own and with it the 8-byte alignment its pointers need.
constexpr std::size_t kNameIndexInitialBuckets = 1024;
static_assert(kNameIndexInitialBuckets * sizeof(void*) > kArenaBlockUsable);

struct ParseState {
  ModelData header;
  Arena arena;
  FeatureRecord* openFeature = nullptr;
  bool installableGroupOpen = false;

  FeatureRecord* featureTail = nullptr;
  FontRecord* fontTail = nullptr;
  OrderRule* orders = nullptr;
  OrderRule* ordersTail = nullptr;
  std::uint32_t orderCount = 0;
  ConstraintRule* constraints = nullptr;
  ConstraintRule* constraintsTail = nullptr;
  std::uint32_t constraintCount = 0;
  bool seen[kKeywordCount] = {};
  NameIndexNode** nameIndex = nullptr;  // nameIndexBuckets chains, from the arena
  std::size_t nameIndexBuckets = 0;     // a power of two
  std::size_t nameIndexCount = 0;
};

// Applies the header defaults that hold before the first statement.
void init_parse_state(ParseState& state);

// Feature and option lookup by name (hash first, then bytes).
FeatureRecord* find_feature(const ParseState& state, std::string_view name);
// Finds the feature or appends a new one (canonical index when the name is
// canonical, else custom); nullptr when memory runs out.
FeatureRecord* find_or_create_feature(ParseState& state, std::string_view name);
FeatureRecord* canonical_feature(ParseState& state, unsigned index);
OptionRecord* find_option(const ParseState& state, const FeatureRecord& feature, std::string_view name);
// Finds the option or appends one of the feature's record size, taking the
// translation when it has none. `bad` reports a malformed translation.
OptionRecord* find_or_create_option(ParseState& state, FeatureRecord& feature, const Statement& st,
                                    bool& bad);

// The canonical feature named `name`, or kCustomFeature.
unsigned canonical_index(std::string_view name);
extern const char* const kCanonicalNames[kCanonicalFeatureCount];

// Stores an arena copy of `text` into an empty slot; false when out of memory.
bool store_string(ParseState& state, Ref<char>& slot, std::string_view text);
