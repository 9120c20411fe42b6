// Option names to the public DEVMODE codes: PageSize names to DMPAPER
// codes, InputSlot names to DMBIN codes.
#include <cstring>

#include "common/model/model_data.h"

namespace {

// One row of a lookup table: an option name and the code it maps to.
struct NameCode {
  const char* name;
  int code;
};

// Names are matched exactly, case included; a name not listed gets 1 from lookup.
constexpr NameCode kPaperCodes[] = {
    {"A4", 9},           {"Letter", 1},       {"Legal", 5},        {"Executive", 7},
    {"A5", 11},          {"B5", 34},          {"JISB5", 13},       {"B6", 35},
    {"Com10", 20},       {"Monarch", 37},     {"DL", 27},          {"C5", 28},
    {"C4", 30},          {"User", 256},       {"OrganizerJ", 257}, {"OrganizerK", 258},
    {"OrganizerL", 259}, {"OrganizerM", 260}, {"A6", 70},          {"A4Long", 262},
    {"3x5", 261},        {"Postcard", 43},    {"JE4", 91},         {"JL3", 73},
};

// Several names share one code (Upper, Cassette, Tray and Tray1 all give 1), so the mapping cannot
// be reversed.
constexpr NameCode kBinCodes[] = {
    {"AutoSelect", 7}, {"Upper", 1},   {"Lower", 2},    {"Cassette", 1},   {"Tray", 1},
    {"Tray1", 1},      {"Tray2", 2},   {"Tray3", 256},  {"Tray4", 257},    {"Dual", 7},
    {"MPTray", 258},   {"ManualFeed", 4}, {"Tower1", 263}, {"Tower2", 264}, {"Tower3", 265},
    {"Tower4", 266},   {"Tower5", 267}, {"Tower6", 268}, {"Tower7", 269},   {"TrayID1", 259},
    {"TrayID2", 260},  {"TrayID3", 261}, {"TrayID4", 262},
};
// These counts must change along with the rows, or the build fails.
static_assert(sizeof kPaperCodes / sizeof kPaperCodes[0] == 24);
static_assert(sizeof kBinCodes / sizeof kBinCodes[0] == 23);

// Linear search with strcmp, first row wins; a null or unknown name gives 1.
template <std::size_t N>
int lookup(const NameCode (&table)[N], const char* name) {
  if (name != nullptr)
    for (const NameCode& e : table)
      if (std::strcmp(e.name, name) == 0) return e.code;
  return 1;
}

}  // namespace

int page_size_paper_code(const char* name) { return lookup(kPaperCodes, name); }
int input_slot_bin_code(const char* name) { return lookup(kBinCodes, name); }

// Gives 7 when there is no InputSlot feature. Otherwise the default option's name is mapped, and a
// missing default option gives 1 through lookup's null case.
int model_default_bin(const ModelData* md) {
  const FeatureRecord* f = model_feature(md, kFeatureInputSlot);
  if (f == nullptr) return 7;
  const OptionRecord* o = feature_default_option(f);
  return input_slot_bin_code(o != nullptr ? o->name.get() : nullptr);
}
