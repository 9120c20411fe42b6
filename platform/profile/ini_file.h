// An INI file in memory: its lines as they were read (so a write keeps
// comments, order and spacing) and the encoding to write it back in.
// Private to platform/profile.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/windef.h"

namespace kl::profile {

enum class Encoding { Ansi, Utf16Le, Utf8 };

struct Line {
  enum class Kind { Other, Section, Key } kind = Kind::Other;
  std::u16string text;   // the line as read or written, without line end
  std::u16string name;   // section or key name, trimmed
  std::u16string value;  // key value, trimmed, quotes kept
};

struct IniFile {
  Encoding encoding = Encoding::Ansi;
  bool exists = false;
  std::vector<Line> lines;

  // Index of the section's header line.
  std::optional<size_t> find_section(std::u16string_view name) const;
  // One past the section's last line (the next header or the end).
  size_t section_end(size_t header) const;
  std::optional<size_t> find_key(size_t header, std::u16string_view key) const;
  std::vector<std::u16string> section_names() const;
  std::vector<std::u16string> key_names(size_t header) const;

  void set_value(std::u16string_view section, std::u16string_view key, std::u16string_view value);
  void delete_key(std::u16string_view section, std::u16string_view key);
  void delete_section(std::u16string_view section);
  // Replaces the lines of a section (creating it) by `entries` ("k=v").
  void replace_section(std::u16string_view section, const std::vector<std::u16string>& entries);
};

// Parses file bytes (any of the encodings).
IniFile parse(std::string_view bytes);
// The bytes to write, in the file's encoding (upgraded to UTF-16LE when
// ANSI cannot hold the text).
std::string serialize(const IniFile& file);
// A value without its enclosing matching quotes.
std::u16string unquote(std::u16string_view value);

}  // namespace kl::profile
