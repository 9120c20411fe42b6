// The resource compiler's in-memory model: what the source reader collects
// and the encoders and the table writer turn into bytes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

namespace rescomp {

using Bytes = std::vector<std::uint8_t>;

// A type or resource name: a number (1..65535) or an upper-cased text.
struct ResId {
  std::uint16_t number = 0;
  std::u16string text;
  bool is_text() const { return !text.empty(); }
  bool operator<(const ResId& o) const {
    return std::tie(number, text) < std::tie(o.number, o.text);
  }
  bool operator==(const ResId& o) const { return number == o.number && text == o.text; }
};

struct Resource {
  ResId type;
  ResId name;
  std::uint16_t language = 0;
  Bytes data;
  std::string origin;  // "file:line" of its statement, for messages
};

struct DialogControl {
  std::uint16_t id = 0;
  ResId class_name;             // number: a predefined class ordinal
  std::optional<std::u16string> text;
  std::uint16_t text_ordinal = 0;  // used when text is absent
  std::uint32_t style = 0;
  std::uint32_t ex_style = 0;
  std::int16_t x = 0, y = 0, cx = 0, cy = 0;
};

struct Dialog {
  std::uint32_t style = 0;
  std::uint32_t ex_style = 0;
  std::int16_t x = 0, y = 0, cx = 0, cy = 0;
  std::optional<ResId> menu;
  std::optional<ResId> window_class;
  std::u16string caption;
  std::optional<std::uint16_t> font_size;
  std::u16string font_face;
  std::vector<DialogControl> controls;
};

struct MenuItem {
  std::uint16_t flags = 0;  // MF_GRAYED, MF_CHECKED, ... (MF_POPUP and MF_END are added when encoding)
  std::uint16_t id = 0;
  std::u16string text;
  std::vector<MenuItem> children;
  bool popup = false;
};

struct ResourceSet {
  std::vector<Resource> resources;
  // (language, string id) -> text
  std::map<std::pair<std::uint16_t, std::uint16_t>, std::u16string> strings;
  std::vector<std::string> inputs;  // every file read, for the dependency file
};

}  // namespace rescomp
