// Header defaults of a fresh parse and the feature/option lists of the
// parse state: found through the name index (hash first, then bytes), new
// ones appended so that the lists keep the order of first appearance.
#include "common/model/parse_state.h"

#include <cstring>

#include "common/model/value_convert.h"

// A name's position here is its canonical index, which picks its feature slot, its option record
// size and its default UI type.
const char* const kCanonicalNames[kCanonicalFeatureCount] = {
    "PageSize", "InputSlot",     "ManualFeed",  "Duplex", "Collate",      "Resolution",
    "VMOption", "MediaType",     "MultiplePage", "TonerSaveMode", "PageProtect", "HRC",
    "GraphicsMode", "Paper",     "TTMODE",      "SaveMacro", "BiasVolt",
};

namespace {

// Indexed by canonical index: ManualFeed and Collate default to boolean, every other canonical
// feature to pick-one.
constexpr std::uint16_t kDefaultUiType[kCanonicalFeatureCount] = {
    kUiPickOne, kUiPickOne, kUiBoolean, kUiPickOne, kUiBoolean, kUiPickOne,
    kUiPickOne, kUiPickOne, kUiPickOne, kUiPickOne, kUiPickOne, kUiPickOne,
    kUiPickOne, kUiPickOne, kUiPickOne, kUiPickOne, kUiPickOne,
};

}  // namespace

// Fields not set here keep the values the state was constructed with.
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

// Exact, case-sensitive comparison; any other name is custom.
unsigned canonical_index(std::string_view name) {
  for (unsigned i = 0; i < kCanonicalFeatureCount; ++i)
    if (name == kCanonicalNames[i]) return i;
  return kCustomFeature;
}

// The first value wins: an already filled slot is left as it is and still counts as success.
bool store_string(ParseState& state, Ref<char>& slot, std::string_view text) {
  if (slot) return true;
  char* copy = state.arena.copy_string(text.data(), text.size());
  if (copy == nullptr) return false;
  slot.set(copy);
  return true;
}

namespace {

// FNV-1a over the name, mixed with the owner's address.
std::uint32_t index_key(const FeatureRecord* owner, std::string_view name) {
  // Mixing the owner's address into the seed gives the same name different keys under two
  // features, or as a feature and as an option.
  std::uint64_t h = 0xCBF29CE484222325ull ^ reinterpret_cast<std::uintptr_t>(owner);
  for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
  // Folds the high bits down before truncating to 32 bits, since buckets are chosen from the low
  // bits alone.
  h ^= h >> 29;
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

// A node with no owner holds a feature; otherwise it holds an option.
const char* node_name(const NameIndexNode* n) {
  return n->owner == nullptr ? static_cast<FeatureRecord*>(n->record)->name.get()
                             : static_cast<OptionRecord*>(n->record)->name.get();
}

NameIndexNode* index_find(const ParseState& s, const FeatureRecord* owner, std::string_view name) {
  if (s.nameIndex == nullptr) return nullptr;
  const std::uint32_t key = index_key(owner, name);
  // The bucket count is a power of two, so masking picks the chain. Owner and full key are
  // compared before the name, and the name's length before its bytes.
  for (NameIndexNode* n = s.nameIndex[key & (s.nameIndexBuckets - 1)]; n != nullptr; n = n->next) {
    if (n->owner != owner || n->key != key) continue;
    const char* have = node_name(n);
    if (std::strlen(have) == name.size() && std::memcmp(have, name.data(), name.size()) == 0) return n;
  }
  return nullptr;
}

// Moves every chain into a table of `buckets` chains; false when out of memory.
bool index_resize(ParseState& s, std::size_t buckets) {
  // Chains are relinked, not copied, so nodes keep their addresses and each feature node's
  // lastOption stays valid.
  auto* table = static_cast<NameIndexNode**>(s.arena.allocate(buckets * sizeof(NameIndexNode*)));
  if (table == nullptr) return false;
  for (std::size_t b = 0; b < s.nameIndexBuckets; ++b) {
    for (NameIndexNode* n = s.nameIndex[b]; n != nullptr;) {
      NameIndexNode* next = n->next;
      NameIndexNode*& chain = table[n->key & (buckets - 1)];
      n->next = chain;
      chain = n;
      n = next;
    }
  }
  s.nameIndex = table;  // the old table stays in the arena until the parse ends
  s.nameIndexBuckets = buckets;
  return true;
}

NameIndexNode* index_add(ParseState& s, const FeatureRecord* owner, void* record, std::string_view name) {
  // The table is created on the first add and doubled once the count reaches the bucket count:
  // adding the 1025th name grows 1024 chains to 2048.
  if (s.nameIndex == nullptr && !index_resize(s, kNameIndexInitialBuckets)) return nullptr;
  if (s.nameIndexCount >= s.nameIndexBuckets && !index_resize(s, s.nameIndexBuckets * 2)) return nullptr;
  auto* n = static_cast<NameIndexNode*>(s.arena.allocate(sizeof(NameIndexNode)));
  if (n == nullptr) return nullptr;
  n->owner = owner;
  n->record = record;
  n->key = index_key(owner, name);
  NameIndexNode*& chain = s.nameIndex[n->key & (s.nameIndexBuckets - 1)];
  n->next = chain;
  chain = n;
  ++s.nameIndexCount;
  return n;
}

}  // namespace

FeatureRecord* find_feature(const ParseState& state, std::string_view name) {
  NameIndexNode* n = index_find(state, nullptr, name);
  return n != nullptr ? static_cast<FeatureRecord*>(n->record) : nullptr;
}

FeatureRecord* find_or_create_feature(ParseState& state, std::string_view name) {
  if (FeatureRecord* f = find_feature(state, name)) return f;
  // Both allocations happen before any check; if either fails, nullptr is returned and nothing has
  // been linked.
  auto* f = static_cast<FeatureRecord*>(state.arena.allocate(sizeof(FeatureRecord)));
  char* copy = state.arena.copy_string(name.data(), name.size());
  if (f == nullptr || copy == nullptr) return nullptr;
  const unsigned index = canonical_index(name);
  f->name.set(copy);
  f->nameHash = model_name_hash(name.data(), name.size());
  f->index = static_cast<std::uint16_t>(index);
  f->optionSize = option_record_size(index);
  f->uiType = index < kCanonicalFeatureCount ? kDefaultUiType[index] : kUiPickOne;
  // Only VMOption starts out installable.
  f->installable = index == kFeatureVMOption ? 1 : 0;
  if (index_add(state, nullptr, f, name) == nullptr) return nullptr;
  // Appending at featureTail keeps the order of first appearance; the first feature becomes the
  // header's list head.
  if (state.featureTail == nullptr) state.header.featureList.set(f);
  else state.featureTail->next.set(f);
  state.featureTail = f;
  return f;
}

FeatureRecord* canonical_feature(ParseState& state, unsigned index) {
  return find_or_create_feature(state, kCanonicalNames[index]);
}

OptionRecord* find_option(const ParseState& state, const FeatureRecord& feature, std::string_view name) {
  NameIndexNode* n = index_find(state, &feature, name);
  return n != nullptr ? static_cast<OptionRecord*>(n->record) : nullptr;
}

OptionRecord* find_or_create_option(ParseState& state, FeatureRecord& feature, const Statement& st,
                                    bool& bad) {
  bad = false;
  char* translation = nullptr;
  // A translation that fails to decode returns nullptr before any option is looked up or created.
  if (st.hasTranslation) {
    translation = hex_decode(state.arena, st.translation, bad);
    if (translation == nullptr) return nullptr;
  }
  OptionRecord* o = find_option(state, feature, st.option);
  if (o == nullptr) {
    // The option list's tail lives in the feature's index node, so an unindexed feature gives
    // nullptr.
    NameIndexNode* owner = index_find(state, nullptr, feature.name.get());
    o = static_cast<OptionRecord*>(state.arena.allocate(feature.optionSize));
    char* name = state.arena.copy_string(st.option.data(), st.option.size());
    if (owner == nullptr || o == nullptr || name == nullptr) return nullptr;
    o->name.set(name);
    o->nameHash = model_name_hash(st.option.data(), st.option.size());
    // InputSlot options start with pageRegion set to 1.
    if (feature.index == kFeatureInputSlot) reinterpret_cast<InputSlotOption*>(o)->pageRegion = 1;
    if (index_add(state, &feature, o, st.option) == nullptr) return nullptr;
    if (owner->lastOption == nullptr) feature.options.set(o);
    else owner->lastOption->next.set(o);
    owner->lastOption = o;
  }
  // An option keeps its first non-empty translation; later and empty ones are dropped.
  if (!o->translation && translation != nullptr && translation[0] != '\0') o->translation.set(translation);
  return o;
}
