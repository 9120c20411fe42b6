// Compiler of the parse state into the stored image.
//
// Steps: apply RequiresPageRegion All to the InputSlot options; put the
// user-selectable features before the installable ones (numbering each
// within its group); raise freeVM and clear customPageSize without a
// maximum media size; then run the layout pass twice, once to measure and
// once to write. Order of the variable data: the wide source path, the
// header strings, the OrderDependency and UIConstraints blocks, each
// feature with its name, translation and options (each option with its
// strings), then each font with its name and command.
#include "common/model/model_compiler.h"

#include <cstring>

#include "common/model/parser.h"
#include "kernel/memory.h"

namespace {

// Appends pieces at 4-byte boundaries; with no buffer it only measures.
class ImageWriter {
 public:
  // size_ starts past the header, so every offset handed out lies after the ModelData that layout
  // writes last. A null base makes this a measuring pass with identical offsets.
  explicit ImageWriter(std::uint8_t* base) : base_(base) {}
  std::size_t size() const { return size_; }

  // Returns the offset where the data starts and advances by room, which callers round up and
  // which must be at least n.
  std::uint64_t put(const void* data, std::size_t n, std::size_t room) {
    const std::size_t at = size_;
    if (base_ != nullptr && n != 0) std::memcpy(base_ + at, data, n);
    size_ += room;
    return at;
  }
  std::uint64_t string(const Ref<char>& s) {
    if (!s) return 0;
    const std::size_t n = std::strlen(s.get());
    // Only n bytes are copied, so the terminator comes from the zeroed padding. Example: n = 5
    // gives (9 & ~3) = 8 bytes, and n = 3 gives exactly 4.
    return put(s.get(), n, (n + 4) & ~std::size_t{3});
  }
  std::uint64_t wide(const Ref<WCHAR>& s) {
    if (!s) return 0;
    std::size_t n = 0;
    while (s.get()[n] != 0) ++n;
    // Two bytes per character plus a two-byte terminator, rounded up to a multiple of four.
    // Example: n = 3 gives (11 & ~3) = 8.
    return put(s.get(), n * 2, (2 * n + 5) & ~std::size_t{3});
  }
  template <class T>
  T* at(std::uint64_t offset) {
    // Returns null in the measuring pass, so callers skip every write while still advancing the
    // writer.
    return base_ == nullptr ? nullptr : reinterpret_cast<T*>(base_ + offset);
  }

 private:
  std::uint8_t* base_;
  std::size_t size_ = sizeof(ModelData);
};

// For InputSlot features flagged All True or All False, sets pageRegion on every option. If both
// flags are set, True wins.
void apply_page_region_all(ParseState& s) {
  for (FeatureRecord* x = s.header.featureList.get(); x != nullptr; x = x->next.get()) {
    if (x->index != kFeatureInputSlot) continue;
    if ((x->flags & (kFeatureFlagPageRegionAllTrue | kFeatureFlagPageRegionAllFalse)) == 0) continue;
    const std::uint32_t value = (x->flags & kFeatureFlagPageRegionAllTrue) ? 1 : 0;
    for (OptionRecord* o = x->options.get(); o != nullptr; o = o->next.get())
      reinterpret_cast<InputSlotOption*>(o)->pageRegion = value;
  }
}

// False when a group holds more features than its 16-bit count can say.
bool order_features(ParseState& s) {
  FeatureRecord* ui_head = nullptr;
  FeatureRecord* ui_tail = nullptr;
  FeatureRecord* inst_head = nullptr;
  FeatureRecord* inst_tail = nullptr;
  std::uint32_t ui_count = 0;
  std::uint32_t inst_count = 0;
  // Splits the list into user-selectable and installable features, keeping the original order
  // within each, and numbers each feature within its group.
  for (FeatureRecord* f = s.header.featureList.get(); f != nullptr;) {
    FeatureRecord* next = f->next.get();
    f->next.set(nullptr);
    FeatureRecord*& head = f->installable ? inst_head : ui_head;
    FeatureRecord*& tail = f->installable ? inst_tail : ui_tail;
    std::uint32_t& count = f->installable ? inst_count : ui_count;
    // The 16-bit cast wraps past 65535; the final check reports that case so compile_model gives
    // up.
    f->groupPosition = static_cast<std::uint16_t>(count++);
    if (tail == nullptr) head = f;
    else tail->next.set(f);
    tail = f;
    f = next;
  }
  // User-selectable features come first, followed by the installable ones, or only installable
  // ones when there are no user-selectable features.
  if (ui_tail != nullptr) ui_tail->next.set(inst_head);
  s.header.featureList.set(ui_head != nullptr ? ui_head : inst_head);
  s.header.uiFeatureCount = static_cast<std::uint16_t>(ui_count);
  s.header.installableCount = static_cast<std::uint16_t>(inst_count);
  return ui_count <= 0xFFFF && inst_count <= 0xFFFF;
}

// Positions for the compiler's lookups, kept in the records' reserved words
// (zeroed again in the image).
void number_positions(ParseState& s) {
  // Must run after order_features. resolve and resolve_default read these reserved words as final
  // positions, and write_feature and write_option clear them in the image.
  std::uint32_t f = 0;
  for (FeatureRecord* x = s.header.featureList.get(); x != nullptr; x = x->next.get(), ++f) {
    x->reserved = f;
    std::uint32_t o = 0;
    for (OptionRecord* y = x->options.get(); y != nullptr; y = y->next.get(), ++o) y->reserved = o;
  }
}

// Reads leading decimal digits and stops once the value reaches the limit, then clamps. Example:
// "600x600dpi" gives 600; a string starting with a non-digit gives 0.
std::int32_t leading_number(const char* s) {
  std::int64_t v = 0;
  if (s == nullptr) return 0;
  for (; *s >= '0' && *s <= '9' && v < 0x7FFFFFFF; ++s) v = v * 10 + (*s - '0');
  return static_cast<std::int32_t>(v > 0x7FFFFFFF ? 0x7FFFFFFF : v);
}

std::uint64_t resolve_default(const ParseState& s, const FeatureRecord& f) {
  // In the parse state, defaultValue carries a pointer to the default's name. In the image it
  // becomes the option's position, or a dpi for Resolution.
  const char* name = reinterpret_cast<const char*>(static_cast<std::uintptr_t>(f.defaultValue));
  if (f.index == kFeatureResolution) {
    if (name == nullptr && f.options) name = f.options.get()->name.get();
    const std::int32_t dpi = leading_number(name);
    // Uses the named default or the first option. Example: "600dpi" gives 600; no digits, or zero,
    // falls back to 300.
    return dpi > 0 ? static_cast<std::uint64_t>(dpi) : 300;
  }
  if (name == nullptr) return 0;
  const OptionRecord* o = find_option(s, f, name);
  // An unknown or missing default gives 0, the same as the first option's position.
  return o == nullptr ? 0 : o->reserved;
}

// Position of feature `key` (and of its option) in the final list; false
// when either cannot be found.
bool resolve(const ParseState& s, const char* key, const char* option, std::int16_t& fpos, std::int16_t& opos) {
  const FeatureRecord* feature = find_feature(s, key);
  // Positions above 0x7FFF cannot be stored in the 16-bit signed fields, so the rule is treated as
  // unresolved.
  if (feature == nullptr || feature->reserved > 0x7FFF) return false;
  fpos = static_cast<std::int16_t>(feature->reserved);
  opos = kAnyOption;
  if (option == nullptr) return true;
  const OptionRecord* o = find_option(s, *feature, option);
  if (o == nullptr || o->reserved > 0x7FFF) return false;
  opos = static_cast<std::int16_t>(o->reserved);
  return true;
}

// Places a rule block of `rules` entries (at most 65535 are kept) of
// `Entry`, in 12-byte slots as the image lays rule blocks out; its entries,
// or nullptr when the image could not grow.
template <typename Entry>
Entry* put_rule_block(ImageWriter& w, std::size_t rules, std::uint16_t& count, std::uint64_t& at) {
  // Rules beyond 65535 are dropped. The block is a 4-byte header followed by 12-byte slots, and
  // the block is reserved without copying anything.
  count = static_cast<std::uint16_t>(rules > 0xFFFF ? 0xFFFF : rules);
  at = w.put(nullptr, 0, 4 + 12 * static_cast<std::size_t>(count));
  auto* block = w.at<RuleBlock>(at);
  if (block == nullptr) return nullptr;
  block->count = count;
  block->entrySize = sizeof(Entry);
  return reinterpret_cast<Entry*>(block + 1);
}

std::uint64_t write_orders(const ParseState& s, ImageWriter& w) {
  if (s.orderCount == 0) return 0;
  std::uint16_t count;
  std::uint64_t at;
  auto* e = put_rule_block<OrderEntry>(w, s.orderCount, count, at);
  // In the measuring pass only the space is reserved, and its offset is still returned.
  if (e == nullptr) return at;
  const OrderRule* r = s.orders;
  for (std::uint16_t i = 0; i < count; ++i, r = r->next, ++e) {
    // A rule whose feature or option cannot be found is kept but marked by feature -1.
    if (!resolve(s, r->key, r->option, e->feature, e->option)) e->feature = -1;
    if (r->option == nullptr) e->option = kAnyOption;
    e->order = r->order;
    e->section = r->section;
  }
  return at;
}

std::uint64_t write_constraints(const ParseState& s, ImageWriter& w) {
  if (s.constraintCount == 0) return 0;
  std::uint16_t count;
  std::uint64_t at;
  auto* e = put_rule_block<ConstraintEntry>(w, s.constraintCount, count, at);
  if (e == nullptr) return at;
  const ConstraintRule* r = s.constraints;
  for (std::uint16_t i = 0; i < count; ++i, r = r->next, ++e) {
    const bool ok = resolve(s, r->key1, r->option1, e->feature1, e->option1) &&
                    resolve(s, r->key2, r->option2, e->feature2, e->option2);
    // If either side fails to resolve, the whole constraint is marked unusable through feature1
    // alone.
    if (!ok) e->feature1 = -1;
  }
  return at;
}

void write_option(const FeatureRecord& f, const OptionRecord& o, ImageWriter& w, std::uint64_t at) {
  auto* out = w.at<OptionRecord>(at);
  const std::uint64_t name = w.string(o.name);
  const std::uint64_t translation = w.string(o.translation);
  const std::uint64_t code = w.string(o.code);
  std::uint64_t extra[3] = {};
  if (f.index == kFeaturePageSize) {
    const auto& p = reinterpret_cast<const PaperOption&>(o);
    extra[0] = w.string(p.landscapeCode);
    extra[1] = w.string(p.regionCode);
    extra[2] = w.string(p.mediaText);
  } else if (f.index == kFeatureResolution) {
    const auto& r = reinterpret_cast<const ResolutionOption&>(o);
    extra[0] = w.string(r.jclCode);
    extra[1] = w.string(r.setCode);
  }
  // Both passes call string() in the same order before this point, so their offsets agree.
  if (out == nullptr) return;
  out->next.raw = 0;
  out->reserved = 0;
  out->name.raw = name;
  out->translation.raw = translation;
  out->code.raw = code;
  if (f.index == kFeaturePageSize) {
    auto* p = reinterpret_cast<PaperOption*>(out);
    p->landscapeCode.raw = extra[0];
    p->regionCode.raw = extra[1];
    p->mediaText.raw = extra[2];
  } else if (f.index == kFeatureResolution) {
    auto* r = reinterpret_cast<ResolutionOption*>(out);
    r->jclCode.raw = extra[0];
    r->setCode.raw = extra[1];
  } else if (f.index == kFeaturePaper) {
    auto* p = reinterpret_cast<PaperOption*>(out);
    // These options were copied whole by put, including parse-state pointers. Their extra strings
    // are not written, so the fields are zeroed.
    p->landscapeCode.raw = p->regionCode.raw = p->mediaText.raw = 0;
  }
}

std::uint64_t write_feature(const ParseState& s, const FeatureRecord& f, ImageWriter& w) {
  // Copies the record as it stands, then patches its pointer fields with image offsets once the
  // strings and options are placed.
  const std::uint64_t at = w.put(&f, sizeof f, sizeof f);
  const std::uint64_t name = w.string(f.name);
  const std::uint64_t translation = w.string(f.translation);
  std::uint64_t first = 0;
  OptionRecord* previous = nullptr;
  for (const OptionRecord* o = f.options.get(); o != nullptr; o = o->next.get()) {
    // Options are copied at the feature's own optionSize, since option records differ in size
    // between features.
    const std::uint64_t oat = w.put(o, f.optionSize, f.optionSize);
    write_option(f, *o, w, oat);
    if (first == 0) first = oat;
    if (previous != nullptr) previous->next.raw = oat;
    // Null in the measuring pass, so links between options are written only in the real pass.
    previous = w.at<OptionRecord>(oat);
  }
  if (auto* out = w.at<FeatureRecord>(at)) {
    out->next.raw = 0;
    out->reserved = 0;
    out->name.raw = name;
    out->translation.raw = translation;
    out->defaultValue = resolve_default(s, f);
    out->options.raw = first;
  }
  return at;
}

std::uint64_t write_font(const FontRecord& font, ImageWriter& w) {
  const std::uint64_t at = w.put(&font, sizeof font, sizeof font);
  const std::uint64_t name = w.string(font.name);
  const std::uint64_t command = w.string(font.command);
  if (auto* out = w.at<FontRecord>(at)) {
    out->next.raw = 0;
    out->name.raw = name;
    out->command.raw = command;
  }
  return at;
}

// One layout pass; returns the image size.
std::size_t layout(const ParseState& s, std::uint8_t* base) {
  ImageWriter w(base);
  // The header is built in a local copy and written last, because its offsets are known only after
  // everything else is placed.
  ModelData h = s.header;
  h.sourcePath.raw = w.wide(s.header.sourcePath);
  h.nickName.raw = w.string(s.header.nickName);
  h.password.raw = w.string(s.header.password);
  h.exitServer.raw = w.string(s.header.exitServer);
  h.customPageSizeCode.raw = w.string(s.header.customPageSizeCode);
  h.jclBegin.raw = w.string(s.header.jclBegin);
  h.jclToPSInterpreter.raw = w.string(s.header.jclToPSInterpreter);
  h.jclEnd.raw = w.string(s.header.jclEnd);
  h.sleepModeList.raw = w.string(s.header.sleepModeList);
  h.defaultLanguage.raw = w.string(s.header.defaultLanguage);
  h.orderDependencies.raw = write_orders(s, w);
  h.uiConstraints.raw = write_constraints(s, w);
  h.featureList.raw = 0;
  FeatureRecord* previous = nullptr;
  for (const FeatureRecord* f = s.header.featureList.get(); f != nullptr; f = f->next.get()) {
    const std::uint64_t at = write_feature(s, *f, w);
    if (h.featureList.raw == 0) h.featureList.raw = at;
    if (previous != nullptr) previous->next.raw = at;
    previous = w.at<FeatureRecord>(at);
  }
  h.fontList.raw = 0;
  FontRecord* previous_font = nullptr;
  for (const FontRecord* f = s.header.fontList.get(); f != nullptr; f = f->next.get()) {
    const std::uint64_t at = write_font(*f, w);
    if (h.fontList.raw == 0) h.fontList.raw = at;
    if (previous_font != nullptr) previous_font->next.raw = at;
    previous_font = w.at<FontRecord>(at);
  }
  for (auto& slot : h.featureSlots) slot.raw = 0;
  // totalSize covers the laid-out data but not the kImageTrailer bytes added at allocation.
  h.totalSize = static_cast<std::uint32_t>(w.size());
  h.formatVersion = kModelFormatVersion;
  if (base != nullptr) std::memcpy(base, &h, sizeof h);
  return w.size();
}

}  // namespace

// The state is freed on every path after the null check, so the caller must not use it afterwards.
ModelData* compile_model(ParseState* state) {
  if (state == nullptr) return nullptr;
  apply_page_region_all(*state);
  if (!order_features(*state)) {
    free_parse_state(state);
    return nullptr;
  }
  number_positions(*state);
  ModelData& h = state->header;
  // freeVM is raised to at least 102400.
  if (h.freeVM < 102400) h.freeVM = 102400;
  // Custom sizes are turned off only when both maximum media dimensions are zero.
  if (h.maxMediaWidth == 0 && h.maxMediaHeight == 0) h.customPageSize = 0;
  // The first pass only measures; the second writes, and it must make exactly the same calls so
  // offsets match the measured size.
  const std::size_t size = layout(*state, nullptr);
  std::uint8_t* image = nullptr;
  // GPTR returns zero-filled memory, which supplies the string terminators and padding. A size
  // above 0x7FFFFFFF or a failed allocation returns null.
  if (size <= 0x7FFFFFFF) image = static_cast<std::uint8_t*>(GlobalAlloc(GPTR, size + kImageTrailer));
  if (image != nullptr) layout(*state, image);
  free_parse_state(state);
  return reinterpret_cast<ModelData*>(image);
}
