// Header defaults of a fresh parse and the feature/option lists of the
// parse state (found by name hash first, then by bytes; new ones appended so
// that the lists keep the order of first appearance).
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

bool name_equals(const Ref<char>& name, std::uint32_t hash, std::uint32_t want_hash,
                 std::string_view want) {
  if (hash != want_hash) return false;
  const char* s = name.get();
  return s != nullptr && std::strlen(s) == want.size() && std::memcmp(s, want.data(), want.size()) == 0;
}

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

FeatureRecord* find_feature(const ParseState& state, std::string_view name, int* position) {
  const std::uint32_t hash = model_name_hash(name.data(), name.size());
  int pos = 0;
  for (FeatureRecord* f = state.header.featureList.get(); f != nullptr; f = f->next.get(), ++pos) {
    if (name_equals(f->name, f->nameHash, hash, name)) {
      if (position != nullptr) *position = pos;
      return f;
    }
  }
  if (position != nullptr) *position = -1;
  return nullptr;
}

FeatureRecord* find_or_create_feature(ParseState& state, std::string_view name) {
  if (FeatureRecord* f = find_feature(state, name, nullptr)) return f;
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
  if (state.featureTail == nullptr) state.header.featureList.set(f);
  else state.featureTail->next.set(f);
  state.featureTail = f;
  return f;
}

FeatureRecord* canonical_feature(ParseState& state, unsigned index) {
  return find_or_create_feature(state, kCanonicalNames[index]);
}

OptionRecord* find_option(const FeatureRecord& feature, std::string_view name, int* position) {
  const std::uint32_t hash = model_name_hash(name.data(), name.size());
  int pos = 0;
  for (OptionRecord* o = feature.options.get(); o != nullptr; o = o->next.get(), ++pos) {
    if (name_equals(o->name, o->nameHash, hash, name)) {
      if (position != nullptr) *position = pos;
      return o;
    }
  }
  if (position != nullptr) *position = -1;
  return nullptr;
}

OptionRecord* find_or_create_option(ParseState& state, FeatureRecord& feature, const Statement& st,
                                    bool& bad) {
  bad = false;
  char* translation = nullptr;
  if (st.hasTranslation) {
    translation = hex_decode(state.arena, st.translation, bad);
    if (translation == nullptr) return nullptr;
  }
  OptionRecord* o = find_option(feature, st.option, nullptr);
  if (o == nullptr) {
    o = static_cast<OptionRecord*>(state.arena.allocate(feature.optionSize));
    char* name = state.arena.copy_string(st.option.data(), st.option.size());
    if (o == nullptr || name == nullptr) return nullptr;
    o->name.set(name);
    o->nameHash = model_name_hash(st.option.data(), st.option.size());
    if (feature.index == kFeatureInputSlot) reinterpret_cast<InputSlotOption*>(o)->pageRegion = 1;
    OptionRecord* tail = feature.options.get();
    if (tail == nullptr) {
      feature.options.set(o);
    } else {
      while (tail->next) tail = tail->next.get();
      tail->next.set(o);
    }
  }
  if (!o->translation && translation != nullptr && translation[0] != '\0') o->translation.set(translation);
  return o;
}
