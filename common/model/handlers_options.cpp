// Handlers of the keywords that fill options of the canonical features:
// each finds or creates the option named by the statement's option keyword
// and stores its value in the option when that slot is still empty.
#include "common/model/handlers.h"

#include "common/model/value_convert.h"

namespace {

// The option of canonical feature `index` named by the statement; nullptr
// with `r` set when the statement is bad or memory ran out.
OptionRecord* statement_option(ParseState& s, const Statement& st, unsigned index, StatementResult& r) {
  r = kStatementOk;
  FeatureRecord* f = canonical_feature(s, index);
  if (f == nullptr) {
    // A missing canonical feature can only mean memory ran out, so it is fatal.
    r = kStatementFatal;
    return nullptr;
  }
  bool bad = false;
  OptionRecord* o = find_or_create_option(s, *f, st, bad);
  if (o == nullptr) r = bad ? kStatementBad : kStatementFatal;
  return o;
}

template <class T>
T& option_field(OptionRecord* o, std::uint32_t offset) {
  // As with header fields, the offset must name a field of type T inside the option record.
  return *reinterpret_cast<T*>(reinterpret_cast<char*>(o) + offset);
}

StatementResult store(ParseState& s, Ref<char>& slot, std::string_view text) {
  return store_string(s, slot, text) ? kStatementOk : kStatementFatal;
}

// An all-zero box counts as unset, so a real all-zero box would be replaced by a later statement.
bool box_empty(const ImageableBox& b) { return b.llx == 0 && b.lly == 0 && b.urx == 0 && b.ury == 0; }

}  // namespace

StatementResult handle_option_string(ParseState& s, const Statement& st, const KeywordEntry& e) {
  StatementResult r;
  OptionRecord* o = statement_option(s, st, e.feature, r);
  if (o == nullptr) return r;
  return store(s, option_field<Ref<char>>(o, e.arg), st.value);
}

StatementResult handle_option_code_jcl(ParseState& s, const Statement& st, const KeywordEntry& e) {
  StatementResult r;
  OptionRecord* o = statement_option(s, st, e.feature, r);
  if (o == nullptr) return r;
  // Whether the code is JCL depends on the custom feature currently open, not on the option's own
  // feature.
  const bool jcl = s.openFeature != nullptr && (s.openFeature->flags & kFeatureFlagJcl) != 0;
  if (!jcl) return store(s, o->code, st.value);
  if (o->code) return kStatementOk;
  bool bad = false;
  char* text = hex_decode(s.arena, st.value, bad);
  if (text == nullptr) return bad ? kStatementBad : kStatementFatal;
  o->code.set(text);
  return kStatementOk;
}

StatementResult handle_paper_dimension(ParseState& s, const Statement& st, const KeywordEntry& e) {
  std::int32_t w = 0;
  std::int32_t h = 0;
  std::string_view rest = st.value;
  // Values are parsed before the option is looked up, so a bad statement creates no empty option.
  if (!take_real(rest, w) || !take_real(rest, h)) return kStatementBad;
  StatementResult r;
  OptionRecord* o = statement_option(s, st, e.feature, r);
  if (o == nullptr) return r;
  auto* paper = reinterpret_cast<PaperOption*>(o);
  // A zero size counts as unset; the first size given wins.
  if (paper->width == 0 && paper->height == 0) {
    paper->width = w;
    paper->height = h;
  }
  return kStatementOk;
}

StatementResult handle_imageable_area(ParseState& s, const Statement& st, const KeywordEntry& e) {
  std::int32_t v[6] = {};
  std::string_view rest = st.value;
  // Four values are required; the fifth and sixth are optional and stay 0 when absent.
  for (int i = 0; i < 4; ++i)
    if (!take_real(rest, v[i])) return kStatementBad;
  for (int i = 4; i < 6; ++i)
    if (!take_real(rest, v[i])) break;
  StatementResult r;
  OptionRecord* o = statement_option(s, st, e.feature, r);
  if (o == nullptr) return r;
  auto& box = option_field<ImageableBox>(o, e.arg);
  if (!box_empty(box)) return kStatementOk;
  box = ImageableBox{v[0], v[1], v[2], v[3]};
  // The option record must hold two int32 fields right after the box at offset arg, because they
  // are written without a check.
  auto* extra = reinterpret_cast<std::int32_t*>(&box + 1);
  extra[0] = v[4];
  extra[1] = v[5];
  return kStatementOk;
}

StatementResult handle_requires_page_region(ParseState& s, const Statement& st, const KeywordEntry& e) {
  const std::uint32_t value = boolean_word(st.value);
  if (st.option == "All") {
    FeatureRecord* f = canonical_feature(s, e.feature);
    if (f == nullptr) return kStatementFatal;
    // Each value sets its own flag, so statements of both kinds leave both flags set.
    f->flags |= value ? kFeatureFlagPageRegionAllTrue : kFeatureFlagPageRegionAllFalse;
    return kStatementOk;
  }
  StatementResult r;
  OptionRecord* o = statement_option(s, st, e.feature, r);
  if (o == nullptr) return r;
  reinterpret_cast<InputSlotOption*>(o)->pageRegion = value;
  return kStatementOk;
}

StatementResult handle_resolution(ParseState& s, const Statement& st, const KeywordEntry& e) {
  StatementResult r;
  OptionRecord* o = statement_option(s, st, e.feature, r);
  if (o == nullptr) return r;
  // resolutionStyle is 2 for the setCode keyword and 0 otherwise; each statement overwrites it, so
  // the last one wins.
  s.header.resolutionStyle = e.arg == offsetof(ResolutionOption, setCode) ? 2 : 0;
  return store(s, option_field<Ref<char>>(o, e.arg), st.value);
}

StatementResult handle_jcl_resolution(ParseState& s, const Statement& st, const KeywordEntry& e) {
  bool bad = false;
  // The text is decoded before the option lookup; when jclCode is already set or the lookup fails,
  // the decoded copy stays unused in the arena.
  char* text = hex_decode(s.arena, st.value, bad);
  if (text == nullptr) return bad ? kStatementBad : kStatementFatal;
  StatementResult r;
  OptionRecord* o = statement_option(s, st, e.feature, r);
  if (o == nullptr) return r;
  s.header.resolutionStyle = 1;
  auto* res = reinterpret_cast<ResolutionOption*>(o);
  if (!res->jclCode) res->jclCode.set(text);
  return kStatementOk;
}

StatementResult handle_res_screen(ParseState& s, const Statement& st, const KeywordEntry& e) {
  std::int32_t v = 0;
  if (!parse_real(st.value, v)) return kStatementBad;
  StatementResult r;
  // Always the Resolution feature, whatever feature the keyword entry names.
  OptionRecord* o = statement_option(s, st, kFeatureResolution, r);
  if (o == nullptr) return r;
  auto& slot = option_field<std::int32_t>(o, e.arg);
  if (slot == 0) slot = v;
  return kStatementOk;
}

StatementResult handle_installed_memory(ParseState& s, const Statement& st, const KeywordEntry& e) {
  // A comma or space marks a list, whose element 2 times 1024 becomes the memory; with 16 there,
  // memory is 16384.
  const bool list = st.value.find_first_of(", ") != std::string_view::npos;
  std::uint32_t memory = 0;
  if (list) {
    memory = number_list_element(st.value, 2) * 1024;
  } else if (!parse_integer(st.value, memory)) {
    return kStatementBad;
  }
  StatementResult r;
  OptionRecord* o = statement_option(s, st, e.feature, r);
  if (o == nullptr) return r;
  auto* m = reinterpret_cast<MemoryOption*>(o);
  // The option keeps the first memory value, but the header list fields below are overwritten by
  // every list statement.
  if (m->memory == 0) m->memory = memory;
  if (list) {
    s.header.memoryDefault = number_list_element(st.value, 2);
    s.header.memoryList0 = number_list_element(st.value, 0);
    s.header.memoryList1 = number_list_element(st.value, 1);
  }
  return store(s, o->code, st.value);
}

StatementResult handle_vm_option(ParseState& s, const Statement& st, const KeywordEntry& e) {
  std::uint32_t memory = 0;
  if (!parse_integer(st.value, memory)) return kStatementBad;
  StatementResult r;
  OptionRecord* o = statement_option(s, st, e.feature, r);
  if (o == nullptr) return r;
  auto* m = reinterpret_cast<MemoryOption*>(o);
  if (m->memory == 0) m->memory = memory;
  return kStatementOk;
}

StatementResult handle_default(ParseState& s, const Statement& st, const KeywordEntry& e) {
  // The custom feature's name is the keyword minus its 7-character "Default" prefix, so
  // "DefaultFoo" names "Foo".
  FeatureRecord* f = e.arg == kCustomFeature
                         ? find_or_create_feature(s, std::string_view(e.keyword).substr(7))
                         : canonical_feature(s, e.arg);
  if (f == nullptr) return kStatementFatal;
  // The first default wins, stored as the address of an arena copy of the option name.
  if (f->defaultValue != 0) return kStatementOk;
  char* name = s.arena.copy_string(st.value.data(), st.value.size());
  if (name == nullptr) return kStatementFatal;
  f->defaultValue = reinterpret_cast<std::uintptr_t>(name);
  return kStatementOk;
}
