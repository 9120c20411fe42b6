// Header defaults of a fresh parse and the feature/option lists of the
// parse state: found through the name index (hash first, then bytes), new
// ones appended so that the lists keep the order of first appearance.
#include "common/model/parse_state.h"

#include <cstring>

#include "common/model/value_convert.h"

const char* const kCanonicalNames[kCanonicalFeatureCount] = {
    "PageSize", "InputSlot",     "ManualFeed",  "Duplex", "Collate",      "Resolution",
    "VMOption", "MediaType",     "MultiplePage", "TonerSaveMode", "PageProtect", "HRC",
    "GraphicsMode", "Paper",     "TTMODE",      "SaveMacro", "BiasVolt",
};

namespace {

constexpr std::uint16_t kDefaultUiType[kCanonicalFeatureCount] = {
    kUiPickOne, kUiPickOne, kUiBoolean, kUiPickOne, kUiBoolean, kUiPickOne,
    kUiPickOne, kUiPickOne, kUiPickOne, kUiPickOne, kUiPickOne, kUiPickOne,
    kUiPickOne, kUiPickOne, kUiPickOne, kUiPickOne, kUiPickOne,
};

}  // namespace

void init_parse_state(ParseState& state) {
  ModelData& h = state.header;
  h.languageLevel = 1;
  h.waitTimeout = 240;
  h.screenAngle = 45 * 256;
  h.screenFreq = 60 * 256;
  h.defaultFontSetting = 1;
  h.processorFlags = 0x1;
  h.defaultFlags = kDefaultUseReprint;
}

unsigned canonical_index(std::string_view name) {
  for (unsigned i = 0; i < kCanonicalFeatureCount; ++i)
    if (name == kCanonicalNames[i]) return i;
  return kCustomFeature;
}

bool store_string(ParseState& state, Ref<char>& slot, std::string_view text) {
  if (slot) return true;
  char* copy = state.arena.copy_string(text.data(), text.size());
  if (copy == nullptr) return false;
  slot.set(copy);
  return true;
}

namespace {

NameIndexNode* index_find(const ParseState& s, const FeatureRecord* owner, std::string_view name,
                          std::uint32_t hash) {
  if (s.nameIndex == nullptr) return nullptr;
  for (NameIndexNode* n = s.nameIndex[hash % kNameIndexBuckets]; n != nullptr; n = n->next) {
    if (n->owner != owner || n->hash != hash) continue;
    const char* have = owner == nullptr ? static_cast<FeatureRecord*>(n->record)->name.get()
                                        : static_cast<OptionRecord*>(n->record)->name.get();
    if (std::strlen(have) == name.size() && std::memcmp(have, name.data(), name.size()) == 0) return n;
  }
  return nullptr;
}

NameIndexNode* index_add(ParseState& s, const FeatureRecord* owner, void* record, std::uint32_t hash) {
  if (s.nameIndex == nullptr) {
    s.nameIndex = static_cast<NameIndexNode**>(s.arena.allocate(kNameIndexBuckets * sizeof(NameIndexNode*)));
    if (s.nameIndex == nullptr) return nullptr;
  }
  auto* n = static_cast<NameIndexNode*>(s.arena.allocate(sizeof(NameIndexNode)));
  if (n == nullptr) return nullptr;
  n->owner = owner;
  n->record = record;
  n->hash = hash;
  n->next = s.nameIndex[hash % kNameIndexBuckets];
  s.nameIndex[hash % kNameIndexBuckets] = n;
  return n;
}

}  // namespace

FeatureRecord* find_feature(const ParseState& state, std::string_view name) {
  NameIndexNode* n = index_find(state, nullptr, name, model_name_hash(name.data(), name.size()));
  return n != nullptr ? static_cast<FeatureRecord*>(n->record) : nullptr;
}

FeatureRecord* find_or_create_feature(ParseState& state, std::string_view name) {
  if (FeatureRecord* f = find_feature(state, name)) return f;
  auto* f = static_cast<FeatureRecord*>(state.arena.allocate(sizeof(FeatureRecord)));
  char* copy = state.arena.copy_string(name.data(), name.size());
  if (f == nullptr || copy == nullptr) return nullptr;
  const unsigned index = canonical_index(name);
  f->name.set(copy);
  f->nameHash = model_name_hash(name.data(), name.size());
  f->index = static_cast<std::uint16_t>(index);
  f->optionSize = option_record_size(index);
  f->uiType = index < kCanonicalFeatureCount ? kDefaultUiType[index] : kUiPickOne;
  f->installable = index == kFeatureVMOption ? 1 : 0;
  if (index_add(state, nullptr, f, f->nameHash) == nullptr) return nullptr;
  if (state.featureTail == nullptr) state.header.featureList.set(f);
  else state.featureTail->next.set(f);
  state.featureTail = f;
  return f;
}

FeatureRecord* canonical_feature(ParseState& state, unsigned index) {
  return find_or_create_feature(state, kCanonicalNames[index]);
}

OptionRecord* find_option(const ParseState& state, const FeatureRecord& feature, std::string_view name) {
  NameIndexNode* n = index_find(state, &feature, name, model_name_hash(name.data(), name.size()));
  return n != nullptr ? static_cast<OptionRecord*>(n->record) : nullptr;
}

OptionRecord* find_or_create_option(ParseState& state, FeatureRecord& feature, const Statement& st,
                                    bool& bad) {
  bad = false;
  char* translation = nullptr;
  if (st.hasTranslation) {
    translation = hex_decode(state.arena, st.translation, bad);
    if (translation == nullptr) return nullptr;
  }
  OptionRecord* o = find_option(state, feature, st.option);
  if (o == nullptr) {
    NameIndexNode* owner = index_find(state, nullptr, feature.name.get(), feature.nameHash);
    o = static_cast<OptionRecord*>(state.arena.allocate(feature.optionSize));
    char* name = state.arena.copy_string(st.option.data(), st.option.size());
    if (owner == nullptr || o == nullptr || name == nullptr) return nullptr;
    o->name.set(name);
    o->nameHash = model_name_hash(st.option.data(), st.option.size());
    if (feature.index == kFeatureInputSlot) reinterpret_cast<InputSlotOption*>(o)->pageRegion = 1;
    if (index_add(state, &feature, o, o->nameHash) == nullptr) return nullptr;
    if (owner->lastOption == nullptr) feature.options.set(o);
    else owner->lastOption->next.set(o);
    owner->lastOption = o;
  }
  if (!o->translation && translation != nullptr && translation[0] != '\0') o->translation.set(translation);
  return o;
}
