// Paper entries, tray availability and their display names.
#include "common/capabilities/paper_entries.h"

#include <cstring>

#include "common/settings/paper_lookup.h"

namespace {

struct NamedString {
  const char* name;
  UINT id;
};

// Maps option names to string-table ids. Names match exactly and case-sensitively through strcmp,
// and the first match wins.
constexpr NamedString kPaperNames[] = {
    {"A4", 553},
    {"A5", 554},
    {"A5Transverse", 4209},
    {"B5", 555},
    {"Com10", 556},
    {"DL", 557},
    {"C5", 558},
    {"Monarch", 559},
    {"OrganizerJ", 560},
    {"OrganizerK", 561},
    {"OrganizerL", 562},
    {"OrganizerM", 563},
    {"3x5", 564},
    {"A4Long", 565},
    {"User", 566},
    {"Oficio", 4221},
    {"LetterShortEdge", 567},
    {"LetterLongEdge", 568},
    {"A4ShortEdge", 569},
    {"A4LongEdge", 570},
    {"ExecutiveShortEdge", 571},
    {"ExecutiveLongEdge", 572},
    {"A6", 2012},
    {"B6", 573},
    {"A3", 574},
    {"Ledger", 575},
    {"B5ShortEdge", 576},
    {"B5LongEdge", 577},
    {"JISB4", 578},
    {"Letter", 550},
    {"Legal", 551},
    {"Executive", 552},
    {"JISB5", 4204},
    {"Postcard", 4205},
    {"JE4", 4206},
    {"JL3", 4207},
    {"DLYOKO", 4233},
};

// Several tray names share one id; e.g. "Upper", "Cassette", "Tray" and "Tray1" all show the same
// name.
constexpr NamedString kBinNames[] = {
    {"AutoSelect", 3062}, {"Dual", 3062},      {"Upper", 3048},    {"Cassette", 3048}, {"Tray", 3048},
    {"Tray1", 3048},      {"Lower", 3049},     {"Tray2", 3049},    {"Tray3", 3050},    {"Tray4", 3051},
    {"MPTray", 3052},     {"ManualFeed", 1088}, {"Tower1", 3054},  {"Tower2", 3055},   {"Tower3", 3056},
    {"Tower4", 3057},     {"Tower5", 3058},    {"Tower6", 3059},   {"Tower7", 3060},   {"TrayID1", 3904},
    {"TrayID2", 3905},    {"TrayID3", 3906},   {"TrayID4", 3907},
};

template <size_t N>
UINT find_string_id(const NamedString (&table)[N], const char* name) {
  // A null name, or one not in the table, yields 0, which put_fixed_name turns into an all-zero
  // slot.
  if (name == nullptr) return 0;
  for (const NamedString& e : table)
    if (std::strcmp(e.name, name) == 0) return e.id;
  return 0;
}

bool any(DWORD accessories, DWORD bits) { return (accessories & bits) != 0; }

}  // namespace

const FeatureRecord* paper_entry_feature(const ModelData* model) {
  // A model with a Paper feature uses it; otherwise the PageSize options serve as the paper
  // entries.
  if (const FeatureRecord* paper = model_feature(model, kFeaturePaper)) return paper;
  return model_feature(model, kFeaturePageSize);
}

int paper_entry_count(const ModelData* model) { return feature_option_count(paper_entry_feature(model)); }

int paper_entry_code(const ModelData* model, const OptionRecord* option) {
  // The code comes from the same feature paper_entry_feature picks: the option's number under
  // Paper, or the PageSize option's name otherwise.
  if (model_feature(model, kFeaturePaper) != nullptr) return option_code_number(option);
  return page_size_paper_code(text_or_empty(option->name));
}

UINT paper_name_string_id(const char* optionName) { return find_string_id(kPaperNames, optionName); }

UINT bin_name_string_id(const char* optionName) { return find_string_id(kBinNames, optionName); }

bool tray_offered(DWORD trayCaps, DWORD a, int i) {
  // Three tray-capability values have their own tables, each giving the accessory bits a tray
  // index needs; e.g. under 0x48A5, tray 3 is offered when any of 0x1, 0x2 or 0x4 is set.
  switch (trayCaps) {
    case 0x44A9:
      if (i == 2) return any(a, 0x1);
      if (i == 3) return any(a, 0x2);
      if (i == 4) return any(a, 0x4);
      if (i >= 11 && i <= 13) return any(a, 0x10 | 0x40 | 0x80);
      if (i == 14 || i == 15) return any(a, 0x40 | 0x80);
      if (i == 16 || i == 17) return any(a, 0x80);
      return true;
    case 0x48A5:
      if (i == 3) return any(a, 0x1 | 0x2 | 0x4);
      if (i == 4) return any(a, 0x2);
      if (i == 5 || i == 6) return any(a, 0x8);
      return true;
    case 0x240A5:
      if (i == 3) return any(a, 0x2);
      if (i == 4) return any(a, 0x4);
      return true;
    default:
      break;
  }
  // Other values fall back to single bits: 0x20 gates trays 2 and 3 on accessories 0x1 and 0x2,
  // otherwise 0x8 gates tray 2 alone. Every tray not named is offered.
  if (trayCaps & 0x20) {
    if (i == 2) return any(a, 0x1);
    if (i == 3) return any(a, 0x2);
    return true;
  }
  if (i == 2 && (trayCaps & 0x8)) return any(a, 0x1);
  return true;
}
