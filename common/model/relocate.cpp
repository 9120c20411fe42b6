// Relocation in two passes: the first checks the stored offsets without
// changing a byte, the second, run only on an image that passed, rewrites
// them as addresses. See relocate.h for the checks.
#include "common/model/relocate.h"

#include <cstdint>
#include <cstring>

namespace {

// Checks offsets against one image of `size` bytes without writing to it, so a failed check leaves
// the image as it was.
class Checker {
 public:
  Checker(const std::uint8_t* base, std::size_t size) : base_(base), size_(size) {}

  // Offset 0 is a null reference and passes. Any other offset must pass inside() and have a zero
  // byte between `off` and the end of the image.
  bool string(std::uint64_t off) const {
    if (off == 0) return true;
    if (!inside(off, 1)) return false;
    return std::memchr(base_ + off, 0, size_ - off) != nullptr;
  }
  // The search for the terminating pair of zero bytes starts at `off`, which inside() requires to
  // be 4-aligned. It then moves in 2-byte steps, so only a pair starting at an even offset ends
  // the string.
  bool wide(std::uint64_t off) const {
    if (off == 0) return true;
    if (!inside(off, 2)) return false;
    for (std::uint64_t p = off; p + 2 <= size_; p += 2)
      if (base_[p] == 0 && base_[p + 1] == 0) return true;
    return false;
  }
  // A record of `n` bytes at `off` after everything visited so far.
  bool record(std::uint64_t off, std::size_t n) {
    // Because `cursor_` only moves forward, a record that overlaps or comes before an earlier one
    // is refused. With `cursor_` at 100, a record at 96 fails, and a record of 8 bytes at 100
    // moves the cursor to 108. This keeps chains from looping and stops any record from being
    // relocated twice.
    if (!inside(off, n) || off < cursor_) return false;
    cursor_ = off + n;
    return true;
  }
  // A null block passes. Otherwise the stored entry size must equal `entry_size`. The count, at 12
  // bytes each plus 4, must also fit: a count of 3 needs 40 bytes from `off` to the end.
  bool block(std::uint64_t off, std::uint16_t entry_size) const {
    if (off == 0) return true;
    if (!inside(off, sizeof(RuleBlock))) return false;
    RuleBlock b;
    std::memcpy(&b, base_ + off, sizeof b);
    // The count is widened to 64 bits before the multiply, so a large count cannot wrap the
    // product.
    return b.entrySize == entry_size && 4 + 12 * static_cast<std::uint64_t>(b.count) <= size_ - off;
  }
  template <class T>
  const T* at(std::uint64_t off) const {
    // Callers use this only after record() has accepted the same offset and size.
    return reinterpret_cast<const T*>(base_ + off);
  }

 private:
  bool inside(std::uint64_t off, std::size_t n) const {
    // Offsets inside the header are refused, and so is an offset equal to `size_`. Because `off <
    // size_` is tested first, `size_ - off` cannot wrap.
    return off >= sizeof(ModelData) && off % 4 == 0 && off < size_ && n <= size_ - off;
  }

  const std::uint8_t* base_;
  std::size_t size_;
  // The first record may start right after the header, matching the lower bound in inside().
  std::uint64_t cursor_ = sizeof(ModelData);
};

bool check_header(const ModelData& h, Checker& c) {
  const Ref<char>* strings[] = {&h.nickName, &h.password, &h.exitServer, &h.customPageSizeCode,
                                &h.jclBegin, &h.jclEnd, &h.jclToPSInterpreter, &h.sleepModeList,
                                &h.defaultLanguage};
  for (const Ref<char>* s : strings)
    if (!c.string(s->raw)) return false;
  // The header's rule blocks must carry the entry sizes that callers of those blocks use.
  return c.wide(h.sourcePath.raw) && c.block(h.orderDependencies.raw, sizeof(OrderEntry)) &&
         c.block(h.uiConstraints.raw, sizeof(ConstraintEntry));
}

bool check_option(const FeatureRecord& f, const OptionRecord& o, Checker& c) {
  if (!c.string(o.name.raw) || !c.string(o.translation.raw) || !c.string(o.code.raw)) return false;
  // The paper and resolution casts are in bounds because check_features has already required
  // optionSize to match the index's record size, and record() has fitted that size into the image.
  if (f.index == kFeaturePageSize || f.index == kFeaturePaper) {
    const auto& p = reinterpret_cast<const PaperOption&>(o);
    return c.string(p.landscapeCode.raw) && c.string(p.regionCode.raw) && c.string(p.mediaText.raw);
  }
  if (f.index == kFeatureResolution) {
    const auto& r = reinterpret_cast<const ResolutionOption&>(o);
    return c.string(r.jclCode.raw) && c.string(r.setCode.raw);
  }
  return true;
}

bool check_features(const ModelData& h, Checker& c) {
  // Only indices below kCanonicalFeatureCount are tracked. Indices from there up to kCustomFeature
  // may repeat.
  bool seen[kCanonicalFeatureCount] = {};
  std::uint64_t count = 0;
  for (std::uint64_t off = h.featureList.raw; off != 0;) {
    if (!c.record(off, sizeof(FeatureRecord))) return false;
    const FeatureRecord& f = *c.at<FeatureRecord>(off);
    // This test rejects an index that is out of range. It also rejects an option size that differs
    // from the size check_option and relocate_option will cast to.
    if (f.index > kCustomFeature || f.optionSize != option_record_size(f.index)) return false;
    if (f.index < kCanonicalFeatureCount) {
      if (seen[f.index]) return false;
      seen[f.index] = true;
    }
    if (!c.string(f.name.raw) || !c.string(f.translation.raw)) return false;
    for (std::uint64_t o = f.options.raw; o != 0;) {
      if (!c.record(o, f.optionSize)) return false;
      const OptionRecord& option = *c.at<OptionRecord>(o);
      if (!check_option(f, option, c)) return false;
      o = option.next.raw;
    }
    ++count;
    off = f.next.raw;
  }
  // The features walked must be exactly as many as the header declares. One more or one fewer
  // refuses the whole image.
  return count == static_cast<std::uint64_t>(h.uiFeatureCount) + h.installableCount;
}

bool check_fonts(const ModelData& h, Checker& c) {
  for (std::uint64_t off = h.fontList.raw; off != 0;) {
    if (!c.record(off, sizeof(FontRecord))) return false;
    const FontRecord& f = *c.at<FontRecord>(off);
    if (!c.string(f.name.raw) || !c.string(f.command.raw)) return false;
    off = f.next.raw;
  }
  return true;
}

// Second pass: offsets become addresses (0 stays null).
class Relocator {
 public:
  explicit Relocator(std::uint8_t* base) : base_(base) {}
  template <class T>
  void fix(Ref<T>& r) const {
    // Stored offsets are relative to `base_`, so offset 16 becomes base_+16.
    if (r.raw != 0) r.raw = reinterpret_cast<std::uintptr_t>(base_ + r.raw);
  }

 private:
  std::uint8_t* base_;
};

void relocate_option(const FeatureRecord& f, OptionRecord& o, const Relocator& r) {
  r.fix(o.next);
  r.fix(o.name);
  r.fix(o.translation);
  r.fix(o.code);
  if (f.index == kFeaturePageSize || f.index == kFeaturePaper) {
    auto& p = reinterpret_cast<PaperOption&>(o);
    r.fix(p.landscapeCode);
    r.fix(p.regionCode);
    r.fix(p.mediaText);
  } else if (f.index == kFeatureResolution) {
    auto& res = reinterpret_cast<ResolutionOption&>(o);
    r.fix(res.jclCode);
    r.fix(res.setCode);
  }
}

void relocate_all(ModelData& h, const Relocator& r) {
  Ref<char>* strings[] = {&h.nickName, &h.password, &h.exitServer, &h.customPageSizeCode,
                          &h.jclBegin, &h.jclEnd, &h.jclToPSInterpreter, &h.sleepModeList,
                          &h.defaultLanguage};
  for (Ref<char>* s : strings) r.fix(*s);
  r.fix(h.sourcePath);
  r.fix(h.orderDependencies);
  r.fix(h.uiConstraints);
  r.fix(h.featureList);
  r.fix(h.fontList);
  // Every slot is cleared first, so a canonical feature missing from the chain leaves a null slot.
  for (auto& slot : h.featureSlots) slot.raw = 0;
  for (FeatureRecord* f = h.featureList.get(); f != nullptr; f = f->next.get()) {
    // The `next` field is fixed before the loop step reads it through get(). The fonts loop
    // follows the same order.
    r.fix(f->next);
    r.fix(f->name);
    r.fix(f->translation);
    r.fix(f->options);
    if (f->index < kCanonicalFeatureCount) h.featureSlots[f->index].set(f);
    for (OptionRecord* o = f->options.get(); o != nullptr; o = o->next.get()) relocate_option(*f, *o, r);
  }
  for (FontRecord* f = h.fontList.get(); f != nullptr; f = f->next.get()) {
    r.fix(f->next);
    r.fix(f->name);
    r.fix(f->command);
  }
}

}  // namespace

bool relocate_model(ModelData* image, std::size_t size) {
  if (image == nullptr || size < sizeof(ModelData)) return false;
  // These header fields are read only after the size test above has shown the header fits.
  if (image->totalSize != size || image->formatVersion != kModelFormatVersion) return false;
  Checker c(reinterpret_cast<const std::uint8_t*>(image), size);
  // All three checks share one Checker, so its cursor enforces the order header, then features
  // with their options, then fonts.
  if (!check_header(*image, c) || !check_features(*image, c) || !check_fonts(*image, c)) return false;
  // Relocation starts only after every check has passed, so the image is either fully relocated or
  // untouched.
  relocate_all(*image, Relocator(reinterpret_cast<std::uint8_t*>(image)));
  return true;
}
