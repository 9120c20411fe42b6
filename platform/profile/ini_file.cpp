// INI text: decoding, line classification, edits that keep the rest of
// the file as it was, and encoding back to bytes (see ini_file.h).
#include "profile/ini_file.h"

#include "kernel/codepage.h"
#include "kernel/strings.h"

namespace kl::profile {
namespace {

// Only space and tab count as blanks; any other whitespace stays part of a name or value.
bool is_blank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string trim(std::u16string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && is_blank(s[b])) ++b;
  while (e > b && is_blank(s[e - 1])) --e;
  return std::u16string(s.substr(b, e - b));
}

// Compares lengths first, then each UTF-16 unit after kl_towupper, so "Fonts" matches "FONTS".
bool same(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (kl_towupper(a[i]) != kl_towupper(b[i])) return false;
  return true;
}

// Keeps the untouched text for writing back and fills kind, name and value from a trimmed copy;
// blank lines, lines starting with ';' and lines without '=' stay Other, while a '#' line that
// contains '=' is read as a key.
Line classify(std::u16string text) {
  Line line;
  std::u16string t = trim(text);
  line.text = std::move(text);
  if (t.empty() || t[0] == u';') return line;
  if (t[0] == u'[') {
    size_t close = t.find(u']');
    line.kind = Line::Kind::Section;
    // An unclosed header takes the rest of the line as its name, so both "[Fonts" and "[Fonts] x"
    // give "Fonts".
    line.name = trim(std::u16string_view(t).substr(1, close == std::u16string::npos ? t.size() - 1 : close - 1));
    return line;
  }
  // Splits at the first '=', so "a=b=c" gives the name "a" and the value "b=c".
  size_t eq = t.find(u'=');
  if (eq == std::u16string::npos) return line;
  line.kind = Line::Kind::Key;
  line.name = trim(std::u16string_view(t).substr(0, eq));
  line.value = trim(std::u16string_view(t).substr(eq + 1));
  return line;
}

// The text is rebuilt as "key=value" with no spaces, and classify fills in name and value to
// match.
Line key_line(std::u16string_view key, std::u16string_view value) {
  return classify(std::u16string(key) + u"=" + std::u16string(value));
}

// A byte-order mark picks the encoding and is not kept in the text; in UTF-16LE a final odd byte
// is not read.
std::u16string decode(std::string_view bytes, Encoding* enc) {
  std::u16string out;
  if (bytes.size() >= 2 && static_cast<BYTE>(bytes[0]) == 0xFF && static_cast<BYTE>(bytes[1]) == 0xFE) {
    *enc = Encoding::Utf16Le;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      out.push_back(static_cast<char16_t>(static_cast<BYTE>(bytes[i]) | (static_cast<BYTE>(bytes[i + 1]) << 8)));
    return out;
  }
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    *enc = Encoding::Utf8;
    return kl_utf8_to_utf16(bytes.substr(3));
  }
  *enc = Encoding::Ansi;
  out.reserve(bytes.size());
  // Each byte maps on its own to one character.
  for (char c : bytes) out.push_back(KlAnsiToUnicode(static_cast<BYTE>(c)));
  return out;
}

// A negative result from KlUnicodeToAnsi marks a character the ANSI code page cannot hold.
bool fits_ansi(std::u16string_view text) {
  for (char16_t c : text)
    if (KlUnicodeToAnsi(c) < 0) return false;
  return true;
}

}  // namespace

// Needs at least two characters and the same quote at both ends, so a lone `"` and `"a'` are
// returned unchanged.
std::u16string unquote(std::u16string_view v) {
  if (v.size() >= 2 && (v[0] == u'"' || v[0] == u'\'') && v.back() == v[0])
    return std::u16string(v.substr(1, v.size() - 2));
  return std::u16string(v);
}

std::optional<size_t> IniFile::find_section(std::u16string_view name) const {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].kind == Line::Kind::Section && same(lines[i].name, name)) return i;
  return std::nullopt;
}

// Lines before the first header belong to no section, because every search starts from a header.
size_t IniFile::section_end(size_t header) const {
  size_t i = header + 1;
  while (i < lines.size() && lines[i].kind != Line::Kind::Section) ++i;
  return i;
}

std::optional<size_t> IniFile::find_key(size_t header, std::u16string_view key) const {
  size_t end = section_end(header);
  for (size_t i = header + 1; i < end; ++i)
    if (lines[i].kind == Line::Kind::Key && same(lines[i].name, key)) return i;
  return std::nullopt;
}

std::vector<std::u16string> IniFile::section_names() const {
  std::vector<std::u16string> out;
  for (const auto& l : lines)
    if (l.kind == Line::Kind::Section) out.push_back(l.name);
  return out;
}

std::vector<std::u16string> IniFile::key_names(size_t header) const {
  std::vector<std::u16string> out;
  size_t end = section_end(header);
  for (size_t i = header + 1; i < end; ++i)
    if (lines[i].kind == Line::Kind::Key) out.push_back(lines[i].name);
  return out;
}

// A missing section is appended with its one key, after a blank line only when the last line has
// text; an existing key's line is rebuilt with its old name spelling, so its old spacing is lost.
void IniFile::set_value(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
  auto header = find_section(section);
  if (!header) {
    if (!lines.empty() && !trim(lines.back().text).empty()) lines.push_back(Line{});
    lines.push_back(classify(u"[" + std::u16string(section) + u"]"));
    lines.push_back(key_line(key, value));
    return;
  }
  if (auto at = find_key(*header, key)) {
    lines[*at] = key_line(lines[*at].name, value);  // the key keeps its spelling
    return;
  }
  // After the section's last non-blank line, so blank separators stay last.
  size_t pos = section_end(*header);
  while (pos > *header + 1 && trim(lines[pos - 1].text).empty()) --pos;
  // For the lines [S], a=1, blank, [T], section_end is 3 and pos moves back to 2, so the new key
  // goes after a=1 and the blank line still comes before [T].
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(pos), key_line(key, value));
}

void IniFile::delete_key(std::u16string_view section, std::u16string_view key) {
  auto header = find_section(section);
  if (!header) return;
  if (auto at = find_key(*header, key)) lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*at));
}

// Removes everything from the header up to the next header, including comments and blank lines.
void IniFile::delete_section(std::u16string_view section) {
  auto header = find_section(section);
  if (!header) return;
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*header),
              lines.begin() + static_cast<std::ptrdiff_t>(section_end(*header)));
}

// Entries are classified as given, so an entry without '=' is kept as an Other line; a new section
// gets its lines right after the header.
void IniFile::replace_section(std::u16string_view section, const std::vector<std::u16string>& entries) {
  auto header = find_section(section);
  size_t at;
  if (!header) {
    if (!lines.empty() && !trim(lines.back().text).empty()) lines.push_back(Line{});
    lines.push_back(classify(u"[" + std::u16string(section) + u"]"));
    at = lines.size();
  } else {
    at = *header + 1;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at),
                lines.begin() + static_cast<std::ptrdiff_t>(section_end(*header)));
  }
  std::vector<Line> fresh;
  for (const auto& e : entries) fresh.push_back(classify(e));
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), fresh.begin(), fresh.end());
}

// exists is set even for empty bytes, which parse to no lines at all.
IniFile parse(std::string_view bytes) {
  IniFile file;
  file.exists = true;
  std::u16string text = decode(bytes, &file.encoding);
  size_t i = 0;
  while (i < text.size()) {
    size_t j = i;
    while (j < text.size() && text[j] != u'\n' && text[j] != u'\r') ++j;
    file.lines.push_back(classify(text.substr(i, j - i)));
    // CR, LF and CRLF each end one line, and a final line end does not add an empty line.
    if (j < text.size() && text[j] == u'\r') ++j;
    if (j < text.size() && text[j] == u'\n') ++j;
    i = j;
  }
  return file;
}

std::string serialize(const IniFile& file) {
  std::u16string text;
  for (const auto& l : file.lines) {
    text += l.text;
    // Every line, including the last, is written with CRLF, so the file's line endings become CRLF
    // on write.
    text += u"\r\n";
  }
  Encoding enc = file.encoding;
  // Only the local copy of the encoding changes; file.encoding is const here, so the choice is
  // made again on each serialize.
  if (enc == Encoding::Ansi && !fits_ansi(text)) enc = Encoding::Utf16Le;
  std::string out;
  switch (enc) {
    case Encoding::Ansi:
      out.reserve(text.size());
      for (char16_t c : text) out.push_back(static_cast<char>(KlUnicodeToAnsi(c)));
      break;
    case Encoding::Utf8:
      out = "\xEF\xBB\xBF" + kl_utf16_to_utf8(text);
      break;
    case Encoding::Utf16Le:
      out = "\xFF\xFE";
      for (char16_t c : text) {
        // Low byte first, to match the FF FE mark.
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
      }
      break;
  }
  return out;
}

}  // namespace kl::profile
