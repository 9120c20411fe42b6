// Queries over a relocated ModelData image. Every walk follows the lists,
// which relocation has proven finite, and every position read from a rule
// block is checked against the lists before use.
#include <cstring>

#include "common/model/model_data.h"
#include "common/model/value_convert.h"

namespace {

// The hash comparison runs first to avoid most string compares; a null name never matches.
bool name_is(const Ref<char>& name, std::uint32_t hash, const char* want, std::uint32_t want_hash) {
  return hash == want_hash && name && std::strcmp(name.get(), want) == 0;
}

std::uint32_t hash_of(const char* s) { return model_name_hash(s, std::strlen(s)); }

const RuleBlock* block(const Ref<RuleBlock>& r) { return r.get(); }

}  // namespace

// Canonical features are found through their fixed slot, not by walking the list; an index out of
// range or an empty slot gives nullptr.
const FeatureRecord* model_feature(const ModelData* md, unsigned index) {
  if (md == nullptr || index >= kCanonicalFeatureCount) return nullptr;
  return md->featureSlots[index].get();
}

// Follows `position` links; a position past the end gives nullptr.
const FeatureRecord* model_feature_at(const ModelData* md, int position) {
  if (md == nullptr || position < 0) return nullptr;
  const FeatureRecord* f = md->featureList.get();
  for (int i = 0; f != nullptr && i < position; ++i) f = f->next.get();
  return f;
}

const FeatureRecord* model_feature_by_name(const ModelData* md, const char* name, int* position) {
  // Set to -1 before any check, so every failure, null arguments included, leaves -1.
  if (position != nullptr) *position = -1;
  if (md == nullptr || name == nullptr) return nullptr;
  const std::uint32_t h = hash_of(name);
  int i = 0;
  for (const FeatureRecord* f = md->featureList.get(); f != nullptr; f = f->next.get(), ++i) {
    if (name_is(f->name, f->nameHash, name, h)) {
      if (position != nullptr) *position = i;
      return f;
    }
  }
  return nullptr;
}

// Searches by address, so a record from another image gives -1.
int model_feature_position(const ModelData* md, const FeatureRecord* f) {
  if (md == nullptr || f == nullptr) return -1;
  int i = 0;
  for (const FeatureRecord* x = md->featureList.get(); x != nullptr; x = x->next.get(), ++i)
    if (x == f) return i;
  return -1;
}

int model_feature_count(const ModelData* md) {
  int n = 0;
  for (const FeatureRecord* f = md != nullptr ? md->featureList.get() : nullptr; f != nullptr; f = f->next.get()) ++n;
  return n;
}

int feature_option_count(const FeatureRecord* f) {
  int n = 0;
  for (const OptionRecord* o = f != nullptr ? f->options.get() : nullptr; o != nullptr; o = o->next.get()) ++n;
  return n;
}

const OptionRecord* feature_option_at(const FeatureRecord* f, int n) {
  if (f == nullptr || n < 0) return nullptr;
  const OptionRecord* o = f->options.get();
  for (int i = 0; o != nullptr && i < n; ++i) o = o->next.get();
  return o;
}

const OptionRecord* feature_option_by_name(const FeatureRecord* f, const char* name, int* position) {
  if (position != nullptr) *position = -1;
  if (f == nullptr || name == nullptr) return nullptr;
  const std::uint32_t h = hash_of(name);
  int i = 0;
  for (const OptionRecord* o = f->options.get(); o != nullptr; o = o->next.get(), ++i) {
    if (name_is(o->name, o->nameHash, name, h)) {
      if (position != nullptr) *position = i;
      return o;
    }
  }
  return nullptr;
}

// Reads decimal digits at the start of a name and stops at the first non-digit: "600dpi" gives
// 600, "x600" gives 0. The 64-bit accumulator lets values past 0x7FFFFFFF be caught and clamped
// before they overflow.
std::int32_t name_leading_number(const char* name) {
  if (name == nullptr) return 0;
  std::int64_t v = 0;
  for (; *name >= '0' && *name <= '9'; ++name) {
    v = v * 10 + (*name - '0');
    if (v > 0x7FFFFFFF) return 0x7FFFFFFF;
  }
  return static_cast<std::int32_t>(v);
}

// For Resolution, defaultValue holds a number matched against each option name's leading number:
// 600 with options "300dpi", "600dpi" gives 1, and no match gives 0. For other features it is a
// position, and any value above 0x7FFF falls back to 0.
int feature_default_index(const FeatureRecord* f) {
  if (f == nullptr) return -1;
  if (f->index == kFeatureResolution) {
    int i = 0;
    for (const OptionRecord* o = f->options.get(); o != nullptr; o = o->next.get(), ++i)
      if (static_cast<std::uint64_t>(name_leading_number(o->name.get())) == f->defaultValue) return i;
    return 0;
  }
  return f->defaultValue > 0x7FFF ? 0 : static_cast<int>(f->defaultValue);
}

// A position past the end of the list gives nullptr from feature_option_at.
const OptionRecord* feature_default_option(const FeatureRecord* f) {
  return feature_option_at(f, feature_default_index(f));
}

int model_default_option(const ModelData* md, unsigned index) {
  return feature_default_index(model_feature(md, index));
}

// Options named "None" or "False" count as off; a missing option or name is not off.
bool model_option_is_off(const ModelData* md, int feature, int option) {
  const OptionRecord* o = feature_option_at(model_feature_at(md, feature), option);
  if (o == nullptr || !o->name) return false;
  return std::strcmp(o->name.get(), "None") == 0 || std::strcmp(o->name.get(), "False") == 0;
}

int model_constraint_count(const ModelData* md) {
  const RuleBlock* b = md != nullptr ? block(md->uiConstraints) : nullptr;
  return b != nullptr ? b->count : 0;
}

// Entries sit directly after the RuleBlock header, so the address one block past it is entry 0.
// The index is checked against count first.
const ConstraintEntry* model_constraint_at(const ModelData* md, int i) {
  if (i < 0 || i >= model_constraint_count(md)) return nullptr;
  return reinterpret_cast<const ConstraintEntry*>(block(md->uiConstraints) + 1) + i;
}

int model_order_count(const ModelData* md) {
  const RuleBlock* b = md != nullptr ? block(md->orderDependencies) : nullptr;
  return b != nullptr ? b->count : 0;
}

const OrderEntry* model_order_at(const ModelData* md, int i) {
  if (i < 0 || i >= model_order_count(md)) return nullptr;
  return reinterpret_cast<const OrderEntry*>(block(md->orderDependencies) + 1) + i;
}

namespace {

// Whether a stored option position admits option `o` of the feature at `f`.
bool option_matches(const ModelData* md, int f, std::int16_t stored, int o) {
  // A stored wildcard admits every option except one named "None" or "False", so a wildcard rule
  // never forbids turning a feature off.
  if (stored == kAnyOption) return !model_option_is_off(md, f, o);
  return stored == o;
}

}  // namespace

// Matching is directional: only entries with feature1 equal to `a` and feature2 equal to `b` are
// tried, and the swapped pair is not checked. Entries with feature1 -1 are skipped.
bool model_constraint_forbids(const ModelData* md, int a, int oa, int b, int ob) {
  const int n = model_constraint_count(md);
  for (int i = 0; i < n; ++i) {
    const ConstraintEntry* e = model_constraint_at(md, i);
    if (e->feature1 == -1 || e->feature1 != a || e->feature2 != b) continue;
    if (option_matches(md, a, e->option1, oa) && option_matches(md, b, e->option2, ob)) return true;
  }
  return false;
}

// Falls back to 300 when there is no Resolution feature or its defaultValue does not fit an int.
int model_default_resolution(const ModelData* md) {
  const FeatureRecord* f = model_feature(md, kFeatureResolution);
  if (f == nullptr) return 300;
  return f->defaultValue > 0x7FFFFFFF ? 300 : static_cast<int>(f->defaultValue);
}

// Compares leading numbers, so "600dpi" and "600x600dpi" both offer 600.
bool model_offers_resolution(const ModelData* md, int dpi) {
  const FeatureRecord* f = model_feature(md, kFeatureResolution);
  for (const OptionRecord* o = f != nullptr ? f->options.get() : nullptr; o != nullptr; o = o->next.get())
    if (name_leading_number(o->name.get()) == dpi) return true;
  return false;
}

const OptionRecord* model_collate_option(const ModelData* md, bool on) {
  return feature_option_by_name(model_feature(md, kFeatureCollate), on ? "True" : "False", nullptr);
}

// Gives 1 when the image has no sleep mode list; otherwise number_list_element decides.
std::uint32_t model_sleep_mode_element(const ModelData* md, unsigned k) {
  if (md == nullptr || !md->sleepModeList) return 1;
  return number_list_element(md->sleepModeList.get(), k);
}

std::uint32_t option_memory(const OptionRecord* o) {
  return o != nullptr ? reinterpret_cast<const MemoryOption*>(o)->memory : 0;
}

// Reads the memory field only when the feature is VMOption and its option records are
// MemoryOption-sized; otherwise gives 0.
std::uint32_t option_memory(const FeatureRecord* f, const OptionRecord* o) {
  if (f == nullptr || f->optionSize != sizeof(MemoryOption) || f->index != kFeatureVMOption) return 0;
  return option_memory(o);
}

// Only the record size is checked here; as_input_slot and as_resolution check the feature index
// instead.
const PaperOption* as_paper(const FeatureRecord* f, const OptionRecord* o) {
  if (f == nullptr || o == nullptr || f->optionSize != sizeof(PaperOption)) return nullptr;
  return reinterpret_cast<const PaperOption*>(o);
}

const InputSlotOption* as_input_slot(const FeatureRecord* f, const OptionRecord* o) {
  if (f == nullptr || o == nullptr || f->index != kFeatureInputSlot) return nullptr;
  return reinterpret_cast<const InputSlotOption*>(o);
}

const ResolutionOption* as_resolution(const FeatureRecord* f, const OptionRecord* o) {
  if (f == nullptr || o == nullptr || f->index != kFeatureResolution) return nullptr;
  return reinterpret_cast<const ResolutionOption*>(o);
}

// Multiplies in 64 bits so large lengths do not overflow before the division, which truncates
// toward zero: 18432 gives 25400, and 100 gives 137.
std::int32_t model_length_um(std::int32_t length) {
  return static_cast<std::int32_t>(static_cast<std::int64_t>(length) * 25400 / 18432);
}

int model_font_count(const ModelData* md) {
  int n = 0;
  for (const FontRecord* f = md != nullptr ? md->fontList.get() : nullptr; f != nullptr; f = f->next.get()) ++n;
  return n;
}

// An index past the end of the list gives nullptr.
const FontRecord* model_font_at(const ModelData* md, int i) {
  if (md == nullptr || i < 0) return nullptr;
  const FontRecord* f = md->fontList.get();
  for (int k = 0; f != nullptr && k < i; ++k) f = f->next.get();
  return f;
}
