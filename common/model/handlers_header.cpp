// Handlers of the keywords that set header fields of the parse state.
#include "common/model/handlers.h"

#include "common/model/value_convert.h"

namespace {

template <class T>
T& field(ParseState& s, std::uint32_t offset) {
  // The keyword table's offset must name a field of type T in the header, since the bytes are
  // reinterpreted with no check.
  return *reinterpret_cast<T*>(reinterpret_cast<char*>(&s.header) + offset);
}

// A false result from storing is always treated as fatal, never as a bad statement.
StatementResult stored(bool ok) { return ok ? kStatementOk : kStatementFatal; }

}  // namespace

StatementResult handle_string(ParseState& s, const Statement& st, const KeywordEntry& e) {
  return stored(store_string(s, field<Ref<char>>(s, e.arg), st.value));
}

StatementResult handle_hex_string(ParseState& s, const Statement& st, const KeywordEntry& e) {
  Ref<char>& slot = field<Ref<char>>(s, e.arg);
  // The first value wins; a later statement for the same field is ignored.
  if (slot) return kStatementOk;
  bool bad = false;
  char* text = hex_decode(s.arena, st.value, bad);
  if (text == nullptr) return bad ? kStatementBad : kStatementFatal;
  slot.set(text);
  return kStatementOk;
}

StatementResult handle_integer(ParseState& s, const Statement& st, const KeywordEntry& e) {
  std::uint32_t v = 0;
  if (!parse_integer(st.value, v)) return kStatementBad;
  // Unlike strings, numbers are overwritten, so the last valid statement wins.
  field<std::uint32_t>(s, e.arg) = v;
  return kStatementOk;
}

StatementResult handle_real(ParseState& s, const Statement& st, const KeywordEntry& e) {
  std::int32_t v = 0;
  if (!parse_real(st.value, v)) return kStatementBad;
  field<std::int32_t>(s, e.arg) = v;
  return kStatementOk;
}

StatementResult handle_boolean(ParseState& s, const Statement& st, const KeywordEntry& e) {
  field<std::uint32_t>(s, e.arg) = boolean_word(st.value);
  return kStatementOk;
}

StatementResult handle_default_flag(ParseState& s, const Statement& st, const KeywordEntry& e) {
  // The last statement decides whether the bit is set or cleared.
  if (boolean_word(st.value)) s.header.defaultFlags |= e.arg;
  else s.header.defaultFlags &= ~e.arg;
  return kStatementOk;
}

StatementResult handle_processor_flag(ParseState& s, const Statement& st, const KeywordEntry& e) {
  if (boolean_word(st.value)) s.header.processorFlags |= e.arg;
  else s.header.processorFlags &= ~e.arg;
  return kStatementOk;
}

StatementResult handle_print_rate(ParseState& s, const Statement& st, const KeywordEntry& e) {
  std::uint32_t v = 0;
  if (!parse_integer(st.value, v)) return kStatementBad;
  // With arg 16 the mask is 0xFFFF0000; a value of 600 sets the high half to 600 and keeps the low
  // half. Values above 65535 keep only their low 16 bits.
  const std::uint32_t mask = 0xFFFFu << e.arg;
  s.header.printRate = (s.header.printRate & ~mask) | ((v & 0xFFFFu) << e.arg);
  return kStatementOk;
}

namespace {

// Each known word ORs in its bit; unknown words add 0.
std::uint32_t word_bits(std::string_view text, const WordCode* table, std::size_t n) {
  std::uint32_t bits = 0;
  const TokenList words = split_tokens(text);
  for (std::size_t i = 0; i < words.count && i < kMaxTokens; ++i)
    bits |= static_cast<std::uint32_t>(word_code(words.token[i], table, n, 0));
  return bits;
}

constexpr WordCode kProtocols[] = {{"PJL", 1}, {"BCP", 2}, {"TBCP", 4}, {"SIC", 8}};
constexpr WordCode kExtensions[] = {{"DPS", 1}, {"CMYK", 2}, {"Composite", 4}, {"FileSystem", 8}};
// "None" maps explicitly to 0, which is stored, while an unknown word gives -1 and leaves the
// slot.
constexpr WordCode kEncodings[] = {
    {"ISOLatin1", 1}, {"JIS83-RKSJ", 2}, {"MaxStandard", 3}, {"WindowsANSI", 4}, {"None", 0}};
// Several languages share a code; Chinese and Russian map to 0.
constexpr WordCode kLanguages[] = {
    {"English", 1},   {"Danish", 1},  {"Dutch", 1},   {"Finnish", 1},   {"French", 1},
    {"German", 1},    {"Italian", 1}, {"Norwegian", 1}, {"Portuguese", 1}, {"Spanish", 1},
    {"Swedish", 1},   {"Japanese", 2}, {"Chinese", 0}, {"Russian", 0}};
constexpr WordCode kRasterizers[] = {{"None", 0}, {"Accept68k", 1}, {"Type42", 2}, {"TrueImage", 3}};
constexpr WordCode kOrientations[] = {{"Any", 0}, {"Plus90", 1}, {"Minus90", 2}};

template <std::size_t N>
void set_word(std::uint16_t& slot, std::string_view text, const WordCode (&table)[N]) {
  const int code = word_code(text, table, N, -1);
  if (code >= 0) slot = static_cast<std::uint16_t>(code);  // an unknown word leaves it
}

}  // namespace

StatementResult handle_protocols(ParseState& s, const Statement& st, const KeywordEntry&) {
  // Protocol bits accumulate over all statements and are never cleared.
  s.header.protocols = static_cast<std::uint16_t>(s.header.protocols | word_bits(st.value, kProtocols, 4));
  return kStatementOk;
}

StatementResult handle_extensions(ParseState& s, const Statement& st, const KeywordEntry&) {
  const std::uint32_t bits = word_bits(st.value, kExtensions, 4);
  s.header.extensions = static_cast<std::uint16_t>(s.header.extensions | bits);
  // Bit 2 is CMYK in kExtensions, which also marks the model as a color device.
  if (bits & 2) s.header.colorDevice = 1;
  return kStatementOk;
}

StatementResult handle_language_encoding(ParseState& s, const Statement& st, const KeywordEntry&) {
  set_word(s.header.languageEncoding, st.value, kEncodings);
  return kStatementOk;
}

StatementResult handle_language_version(ParseState& s, const Statement& st, const KeywordEntry&) {
  // The version only fills an encoding still at 0; for example, encoding None followed by version
  // Japanese gives 2.
  if (s.header.languageEncoding == 0) set_word(s.header.languageEncoding, st.value, kLanguages);
  return kStatementOk;
}

StatementResult handle_tt_rasterizer(ParseState& s, const Statement& st, const KeywordEntry&) {
  set_word(s.header.ttRasterizer, st.value, kRasterizers);
  return kStatementOk;
}

StatementResult handle_landscape(ParseState& s, const Statement& st, const KeywordEntry&) {
  set_word(s.header.landscapeOrientation, st.value, kOrientations);
  return kStatementOk;
}

StatementResult handle_hw_margins(ParseState& s, const Statement& st, const KeywordEntry&) {
  // All four values are parsed before any is stored, so a bad statement leaves earlier margins
  // untouched.
  std::int32_t v[4];
  std::string_view rest = st.value;
  for (std::int32_t& x : v)
    if (!take_real(rest, x)) return kStatementBad;
  for (int i = 0; i < 4; ++i) s.header.hwMargins[i] = v[i];
  s.header.hwMarginsPresent = 1;
  return kStatementOk;
}

StatementResult handle_custom_page_size(ParseState& s, const Statement& st, const KeywordEntry&) {
  // Only the True option counts; any other option is ignored without error.
  if (st.option != "True") return kStatementOk;
  s.header.customPageSize = 1;
  return stored(store_string(s, s.header.customPageSizeCode, st.value));
}

StatementResult handle_param_custom_page_size(ParseState& s, const Statement& st, const KeywordEntry&) {
  static constexpr WordCode kParams[] = {
      {"Width", kParamWidth}, {"Height", kParamHeight}, {"WidthOffset", kParamWidthOffset},
      {"HeightOffset", kParamHeightOffset}, {"Orientation", kParamOrientation}};
  static constexpr WordCode kTypes[] = {{"int", 0}, {"real", 1}, {"points", 2}};
  // An unknown parameter is ignored, and each known code is used directly as an index into
  // customParams.
  const int param = word_code(st.option, kParams, 5, -1);
  if (param < 0) return kStatementOk;
  const TokenList t = split_tokens(st.value);
  // Tokens are order, type, min and max, as in "1 points 0 1000".
  if (t.count < 4) return kStatementBad;
  std::uint32_t order = 0;
  if (!parse_integer(t.token[0], order) || order < 1 || order > 5) return kStatementBad;
  std::int32_t min = 0;
  std::int32_t max = 0;
  if (!parse_real(t.token[2], min) || !parse_real(t.token[3], max)) return kStatementBad;
  const int type = word_code(t.token[1], kTypes, 3, -1);
  // Numbers are checked before the type, so bad numbers make the statement bad even with an
  // unknown type, while an unknown type alone is ignored.
  if (type < 0) return kStatementOk;
  CustomParam& p = s.header.customParams[param];
  // A nonzero order marks the parameter as set; the first statement wins.
  if (p.order != 0) return kStatementOk;
  p.order = static_cast<std::int32_t>(order);
  p.type = static_cast<std::uint16_t>(type);
  p.min = min;
  p.max = max;
  return kStatementOk;
}
