// Custom features (OpenUI / JCLOpenUI ... CloseUI), the InstallableOptions
// group, UIConstraints, OrderDependency and *Font.
//
// State: at most one custom feature is open (ParseState::openFeature), from
// its OpenUI until a CloseUI naming it or the next OpenUI. While it is open,
// statements under its own name add options and "Default<name>" sets its
// default. Canonical features named by OpenUI are used but never opened:
// their options have keywords of their own.
#include <cstring>

#include "common/model/handlers.h"
#include "common/model/resident_fonts.h"
#include "common/model/value_convert.h"

namespace {

// Rules keep the order of the text: appended at the tail of their list.
template <typename Rule>
void append_rule(Rule*& head, Rule*& tail, std::uint32_t& count, Rule* rule) {
  // An empty tail means an empty list; for rules A then B this gives head A, A->next B, tail B.
  // The new rule's next stays null because arena memory is zero-filled.
  if (tail == nullptr) head = rule;
  else tail->next = rule;
  tail = rule;
  ++count;
}

// Only one leading '*' is removed, so "**X" becomes "*X".
std::string_view strip_star(std::string_view s) {
  if (!s.empty() && s.front() == '*') s.remove_prefix(1);
  return s;
}

std::string_view trim_right(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// An arena copy, or nullptr for an empty view; `ok` false when out of memory.
const char* copy_or_null(ParseState& s, std::string_view text, bool& ok) {
  // Empty text is stored as a null pointer rather than an empty string, so a missing option or key
  // reads as null.
  if (text.empty()) return nullptr;
  const char* c = s.arena.copy_string(text.data(), text.size());
  if (c == nullptr) ok = false;
  return c;
}

std::uint16_t ui_type(std::string_view value) {
  static constexpr WordCode kTypes[] = {{"PickOne", kUiPickOne}, {"PickMany", kUiPickMany}, {"Boolean", kUiBoolean}};
  // A missing or unknown type word falls back to PickOne.
  return static_cast<std::uint16_t>(word_code(value, kTypes, 3, kUiPickOne));
}

// UI type and translation of a feature named by OpenUI.
StatementResult describe_feature(ParseState& s, FeatureRecord& f, const Statement& st) {
  f.uiType = ui_type(st.value);
  // uiType is overwritten by every OpenUI naming the feature, but a translation already present is
  // kept.
  if (!st.hasTranslation || f.translation) return kStatementOk;
  bool bad = false;
  char* text = hex_decode(s.arena, st.translation, bad);
  // The bad flag tells a malformed hex string (a bad statement) from an allocation failure
  // (fatal).
  if (text == nullptr) return bad ? kStatementBad : kStatementFatal;
  f.translation.set(text);
  return kStatementOk;
}

}  // namespace

StatementResult handle_open_group(ParseState& s, const Statement& st, const KeywordEntry&) {
  // Other group names are accepted and ignored; only InstallableOptions is tracked, and opening it
  // twice without a close is bad.
  if (trim_right(st.value) != "InstallableOptions") return kStatementOk;
  if (s.installableGroupOpen) return kStatementBad;
  s.installableGroupOpen = true;
  return kStatementOk;
}

StatementResult handle_close_group(ParseState& s, const Statement& st, const KeywordEntry&) {
  if (trim_right(st.value) != "InstallableOptions") return kStatementOk;
  if (!s.installableGroupOpen) return kStatementBad;
  s.installableGroupOpen = false;
  return kStatementOk;
}

StatementResult handle_open_ui(ParseState& s, const Statement& st, const KeywordEntry& e) {
  // Any OpenUI closes the feature open before it, even when this statement then fails.
  s.openFeature = nullptr;
  const std::string_view name = strip_star(st.option);
  if (name.empty()) return kStatementBad;
  const int k = find_keyword(name);
  // A name that is itself a keyword is never opened: a canonical feature only gets its type and
  // translation, and a keyword without a canonical feature is accepted with nothing recorded.
  if (k >= 0) {
    const unsigned index = kKeywords[k].feature;
    if (index == kCustomFeature) return kStatementOk;
    FeatureRecord* f = canonical_feature(s, index);
    if (f == nullptr) return kStatementFatal;
    return describe_feature(s, *f, st);
  }
  FeatureRecord* f = find_or_create_feature(s, name);
  if (f == nullptr) return kStatementFatal;
  const StatementResult r = describe_feature(s, *f, st);
  if (r != kStatementOk) return r;
  // The feature found by name can be canonical; only a custom one gets the JCL flag, the
  // installable mark and becomes the open feature.
  if (f->index != kCustomFeature) return kStatementOk;
  if (e.arg == 1) f->flags |= kFeatureFlagJcl;
  if (s.installableGroupOpen) f->installable = 1;
  s.openFeature = f;
  return kStatementOk;
}

StatementResult handle_close_ui(ParseState& s, const Statement& st, const KeywordEntry&) {
  const std::string_view name = strip_star(trim_right(st.value));
  // The CloseUI value is trimmed and stripped of '*' before it is compared with the open feature's
  // name.
  if (s.openFeature != nullptr && name == s.openFeature->name.get()) {
    s.openFeature = nullptr;
    return kStatementOk;
  }
  // Closing a keyword or a known feature that is not open is tolerated; an unknown name is bad.
  if (find_keyword(name) >= 0 || find_feature(s, name) != nullptr) return kStatementOk;
  return kStatementBad;
}

StatementResult handle_custom_option(ParseState& s, const Statement& st) {
  if (st.option.empty()) return kStatementBad;
  // openFeature is dereferenced without a check, so this must be called only while a custom
  // feature is open.
  FeatureRecord& f = *s.openFeature;
  bool bad = false;
  OptionRecord* o = find_or_create_option(s, f, st, bad);
  if (o == nullptr) return bad ? kStatementBad : kStatementFatal;
  // The first code given for an option wins.
  if (o->code) return kStatementOk;
  // JCL features keep their option code hex-decoded; others keep the raw text.
  if ((f.flags & kFeatureFlagJcl) == 0)
    return store_string(s, o->code, st.value) ? kStatementOk : kStatementFatal;
  char* text = hex_decode(s.arena, st.value, bad);
  if (text == nullptr) return bad ? kStatementBad : kStatementFatal;
  o->code.set(text);
  return kStatementOk;
}

StatementResult handle_custom_default(ParseState& s, const Statement& st) {
  FeatureRecord& f = *s.openFeature;
  // The first non-empty default wins; defaultValue holds the arena copy's address as an integer.
  if (f.defaultValue != 0 || st.value.empty()) return kStatementOk;
  char* name = s.arena.copy_string(st.value.data(), st.value.size());
  if (name == nullptr) return kStatementFatal;
  f.defaultValue = reinterpret_cast<std::uintptr_t>(name);
  return kStatementOk;
}

StatementResult handle_order_dependency(ParseState& s, const Statement& st, const KeywordEntry&) {
  static constexpr WordCode kSections[] = {
      {"ExitServer", kSectionExitServer}, {"Prolog", kSectionProlog},
      {"DocumentSetup", kSectionDocumentSetup}, {"PageSetup", kSectionPageSetup},
      {"JCLSetup", kSectionJclSetup}, {"AnySetup", kSectionAnySetup}};
  // Tokens are order, section, key and an optional option, as in "10 AnySetup *PageSize"; an
  // unknown section becomes AnySetup.
  const TokenList t = split_tokens(st.value);
  if (t.count < 3) return kStatementBad;
  std::int32_t order = 0;
  if (!parse_real(t.token[0], order)) return kStatementBad;
  const std::string_view key = strip_star(t.token[2]);
  if (key.empty()) return kStatementBad;
  // On a later fatal return the rule stays unlinked in the arena and is freed with it.
  auto* rule = static_cast<OrderRule*>(s.arena.allocate(sizeof(OrderRule)));
  if (rule == nullptr) return kStatementFatal;
  bool ok = true;
  rule->order = order;
  rule->section = static_cast<std::uint16_t>(word_code(t.token[1], kSections, 6, kSectionAnySetup));
  rule->key = copy_or_null(s, key, ok);
  rule->option = t.count > 3 ? copy_or_null(s, t.token[3], ok) : nullptr;
  // ok gathers the failures of both copies, so one check covers them.
  if (!ok) return kStatementFatal;
  append_rule(s.orders, s.ordersTail, s.orderCount, rule);
  return kStatementOk;
}

StatementResult handle_ui_constraints(ParseState& s, const Statement& st, const KeywordEntry&) {
  const TokenList t = split_tokens(st.value);
  // Only the first kMaxTokens tokens are read, even when count is larger.
  const std::size_t n = t.count < kMaxTokens ? t.count : kMaxTokens;
  std::size_t i = 0;
  std::string_view part[4];  // key1, option1, key2, option2
  // For "*InputSlot Manual *PageSize" this gives key1 InputSlot, option1 Manual, key2 PageSize;
  // for "*A B" the check on i + 1 keeps B as key2 instead of option1.
  if (i < n) part[0] = strip_star(t.token[i++]);
  // An option token does not start with '*'; the second key must remain.
  if (i + 1 < n && t.token[i].front() != '*') part[1] = t.token[i++];
  if (i < n) part[2] = strip_star(t.token[i++]);
  if (i < n && t.token[i].front() != '*') part[3] = t.token[i++];
  // Both keys are required; a missing option is stored as null.
  if (part[0].empty() || part[2].empty()) return kStatementBad;
  auto* rule = static_cast<ConstraintRule*>(s.arena.allocate(sizeof(ConstraintRule)));
  if (rule == nullptr) return kStatementFatal;
  bool ok = true;
  rule->key1 = copy_or_null(s, part[0], ok);
  rule->option1 = copy_or_null(s, part[1], ok);
  rule->key2 = copy_or_null(s, part[2], ok);
  rule->option2 = copy_or_null(s, part[3], ok);
  if (!ok) return kStatementFatal;
  append_rule(s.constraints, s.constraintsTail, s.constraintCount, rule);
  return kStatementOk;
}

StatementResult handle_font(ParseState& s, const Statement& st, const KeywordEntry&) {
  const int number = resident_font_number(st.option);
  // A font that resident_font_number does not know is skipped without error.
  if (number == 0) return kStatementOk;
  const std::uint32_t hash = model_name_hash(st.option.data(), st.option.size());
  // The hash is compared before the full name; a duplicate keeps the first font and its command.
  for (FontRecord* f = s.header.fontList.get(); f != nullptr; f = f->next.get())
    if (f->nameHash == hash && st.option == f->name.get()) return kStatementOk;
  auto* font = static_cast<FontRecord*>(s.arena.allocate(sizeof(FontRecord)));
  if (font == nullptr) return kStatementFatal;
  char* name = s.arena.copy_string(st.option.data(), st.option.size());
  char* command = s.arena.copy_string(st.value.data(), st.value.size());
  if (name == nullptr || command == nullptr) return kStatementFatal;
  font->name.set(name);
  font->nameHash = hash;
  font->command.set(command);
  font->number = static_cast<std::uint16_t>(number);
  // fontTail appends fonts in text order, starting the list when it is empty.
  if (s.fontTail == nullptr) s.header.fontList.set(font);
  else s.fontTail->next.set(font);
  s.fontTail = font;
  return kStatementOk;
}
