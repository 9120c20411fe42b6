// Statement reader of resource sources: one statement per line, blocks
// closed by "end". Each block kind has its own small reader; the shared
// pieces (names, numbers, style expressions, files) sit at the top.
#include "source_reader.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "encoders.h"
#include "lexer.h"

namespace rescomp {

namespace {

namespace fs = std::filesystem;

// The top file is read at depth 0, and an include is refused once the including reader's depth has
// reached 16.
constexpr int kMaxIncludeDepth = 16;
// This is 64 MiB (64 << 20 = 67,108,864 bytes); load_file checks the size before it opens the
// file.
constexpr std::uintmax_t kMaxInputFile = 64u << 20;
// Each top-level reader starts with this language; an included reader starts with its includer's
// current language instead.
constexpr std::uint16_t kDefaultLanguage = 1033;
// Every dialog control starts with both bits set; the "hidden" option clears only kWsVisible.
constexpr std::uint32_t kWsChild = 0x40000000;
constexpr std::uint32_t kWsVisible = 0x10000000;
// A dialog without a style line: a modal frame with caption and system menu.
constexpr std::uint32_t kDefaultDialogStyle = 0x80000000 | 0x00C00000 | 0x00080000 | 0x0080;

// Only `data` statements accept these words, through res_id with allow_type_words; any other bare
// word there is an error, not a name.
struct TypeWord {
  const char* word;
  std::uint16_t type;
};
constexpr TypeWord kTypeWords[] = {{"BITMAP", 2}, {"MENU", 4},    {"DIALOG", 5},
                                   {"STRING", 6}, {"RCDATA", 10}, {"VERSION", 16}};

// An item may carry several of these words; their flags are ORed, so repeating one word changes
// nothing.
struct MenuFlag {
  const char* word;
  std::uint16_t flag;
};
constexpr MenuFlag kMenuFlags[] = {{"grayed", 0x0001},      {"disabled", 0x0002},
                                   {"checked", 0x0008},     {"menubarbreak", 0x0020},
                                   {"menubreak", 0x0040},   {"help", 0x4000}};

// Reading state of one file: its lines and the position in them.
class Reader {
 public:
  // All readers of one source, including the readers of included files, share `set` and `error`,
  // so resources and the first error collect in one place.
  Reader(ResourceSet& set, std::string& error, int depth)
      : set_(set), error_(error), depth_(depth) {}

  bool read_file(const fs::path& path);

 private:
  // Line access
  bool next_line();  // false at end of file, or with error_ set on a bad line
  // Always returns false so callers can write `return fail(...)`; next_line has already advanced
  // line_no_, so where() gives the 1-based number of the line being read.
  bool fail(const std::string& message);
  std::string where() const { return path_.string() + ":" + std::to_string(line_no_); }
  bool at_end(std::size_t i) const { return i >= toks_.size(); }
  bool expect_end(std::size_t i);
  bool is_word(std::size_t i, const char* w) const {
    return i < toks_.size() && toks_[i].kind == Token::Word && toks_[i].word == w;
  }

  // Values
  bool number(std::size_t& i, std::int64_t lo, std::int64_t hi, std::int64_t& out);
  bool text16(std::size_t& i, std::u16string& out);
  bool res_id(std::size_t& i, ResId& out, bool allow_type_words);
  bool style_expr(std::size_t& i, std::uint32_t& out);
  bool load_file(std::size_t& i, Bytes& out);

  // Statements
  bool statement();
  bool add(ResId type, ResId name, Bytes data);
  bool string_block();
  bool dialog_block(const ResId& name);
  bool dialog_control(std::size_t i, Dialog& d);
  bool menu_block(const ResId& name);
  bool menu_items(std::vector<MenuItem>& items, int depth);
  bool data_statement(const ResId& type, std::size_t i);

  ResourceSet& set_;
  std::string& error_;
  int depth_;
  fs::path path_;
  std::vector<std::string> lines_;
  std::size_t line_no_ = 0;
  std::vector<Token> toks_;
  std::uint16_t language_ = kDefaultLanguage;
};

bool Reader::fail(const std::string& message) {
  error_ = where() + ": " + message;
  return false;
}

bool Reader::expect_end(std::size_t i) {
  return at_end(i) ? true : fail("unexpected text after the statement");
}

// Skips lines that yield no tokens; at end of file it clears toks_ and leaves error_ untouched,
// which is how block readers tell a missing "end" (error_ empty) from a bad line (error_ set).
bool Reader::next_line() {
  while (line_no_ < lines_.size()) {
    std::string tok_error;
    if (!tokenize(lines_[line_no_++], toks_, tok_error)) return fail(tok_error);
    if (!toks_.empty()) return true;
  }
  toks_.clear();
  return false;
}

// The token is consumed before the range check, so `i` moves even when the value is rejected;
// every caller stops on failure anyway.
bool Reader::number(std::size_t& i, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
  if (at_end(i) || toks_[i].kind != Token::Number) return fail("a number is expected");
  out = toks_[i++].number;
  if (out < lo || out > hi)
    return fail("number " + std::to_string(out) + " is out of range " + std::to_string(lo) +
                ".." + std::to_string(hi));
  return true;
}

bool Reader::text16(std::size_t& i, std::u16string& out) {
  if (at_end(i) || toks_[i].kind != Token::Text) return fail("a quoted text is expected");
  if (!to_utf16(toks_[i++].text, out)) return fail("text holds an invalid character");
  return true;
}

// A number 1..65535, a quoted name (upper-cased; "#123" is the number 123)
// or, for types, one of the words of kTypeWords.
bool Reader::res_id(std::size_t& i, ResId& out, bool allow_type_words) {
  // A bare word here when allow_type_words is false falls through to text16 and fails as "a quoted
  // text is expected".
  out = {};
  if (at_end(i)) return fail("a resource number or name is expected");
  const Token& t = toks_[i];
  if (t.kind == Token::Number) {
    std::int64_t v = 0;
    if (!number(i, 1, 0xFFFF, v)) return false;
    out.number = static_cast<std::uint16_t>(v);
    return true;
  }
  if (t.kind == Token::Word && allow_type_words) {
    for (const TypeWord& w : kTypeWords)
      if (t.word == w.word) {
        out.number = w.type;
        ++i;
        return true;
      }
    return fail("unknown resource type " + t.word);
  }
  std::u16string name;
  if (!text16(i, name)) return false;
  if (name.empty()) return fail("a resource name cannot be empty");
  // A lone "#" is not a number form and becomes the text name "#". The `v > 0xFFFF` test stops the
  // digit loop before v can overflow, so "#70000" fails the range check while "#700000" fails as
  // malformed.
  if (name.size() > 1 && name[0] == u'#') {
    std::u32string digits(name.begin() + 1, name.end());
    std::int64_t v = 0;
    for (char32_t c : digits) {
      if (c < U'0' || c > U'9' || v > 0xFFFF) return fail("malformed \"#number\" name");
      v = v * 10 + (c - U'0');
    }
    if (v < 1 || v > 0xFFFF) return fail("\"#number\" name out of range");
    out.number = static_cast<std::uint16_t>(v);
    return true;
  }
  // Only ASCII a-z are upper-cased; other letters keep their case.
  for (char16_t& c : name)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  out.text = name;
  return true;
}

// term ('|' term)*, each term a number or a symbolic constant.
bool Reader::style_expr(std::size_t& i, std::uint32_t& out) {
  // Terms are ORed into a value that starts at zero, so a dialog's style line replaces the default
  // style. Negative numbers keep their 32-bit pattern, e.g. -1 gives 0xFFFFFFFF. A trailing "|"
  // fails, because the loop asks for another term.
  out = 0;
  for (;;) {
    if (at_end(i)) return fail("a style value is expected");
    const Token& t = toks_[i];
    if (t.kind == Token::Number) {
      std::int64_t v = 0;
      if (!number(i, -0x80000000LL, 0xFFFFFFFFLL, v)) return false;
      out |= static_cast<std::uint32_t>(v);
    } else if (t.kind == Token::Word) {
      auto v = style_constant(t.word);
      if (!v) return fail("unknown style name " + t.word);
      out |= *v;
      ++i;
    } else {
      return fail("a style value is expected");
    }
    if (at_end(i) || toks_[i].kind != Token::Bar) return true;
    ++i;
  }
}

// A file named by a quoted path relative to the current source's folder.
bool Reader::load_file(std::size_t& i, Bytes& out) {
  if (at_end(i) || toks_[i].kind != Token::Text) return fail("a quoted file path is expected");
  // The path is resolved against the folder of the file being read, not the working directory.
  fs::path p = path_.parent_path() / fs::path(to_utf8(toks_[i++].text));
  std::error_code ec;
  auto size = fs::file_size(p, ec);
  // A missing path, or any path whose size cannot be read, gives the same message as an oversized
  // file.
  if (ec || size > kMaxInputFile) return fail("cannot read " + p.string());
  std::ifstream in(p, std::ios::binary);
  if (!in) return fail("cannot read " + p.string());
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  set_.inputs.push_back(p.string());
  return true;
}

// The scan covers every file read so far. The same type and name are allowed once per language.
// origin is the current line, which for block statements is their "end" line.
bool Reader::add(ResId type, ResId name, Bytes data) {
  for (const Resource& r : set_.resources)
    if (r.type == type && r.name == name && r.language == language_)
      return fail("resource defined twice (first at " + r.origin + ")");
  set_.resources.push_back({std::move(type), std::move(name), language_, std::move(data), where()});
  return true;
}

bool Reader::string_block() {
  while (next_line()) {
    if (is_word(0, "end")) return expect_end(1);
    std::size_t i = 0;
    std::int64_t id = 0;
    std::u16string text;
    // Each line is exactly an id (0..65535) and one quoted text, and the pair goes under the
    // current language.
    if (!number(i, 0, 0xFFFF, id) || !text16(i, text) || !expect_end(i)) return false;
    if (text.size() > 0xFFFF) return fail("string too long");
    auto key = std::make_pair(language_, static_cast<std::uint16_t>(id));
    if (set_.strings.count(key)) return fail("string " + std::to_string(id) + " defined twice");
    set_.strings[key] = text;
  }
  // Reached when next_line returns false: an unset error_ means the file ended inside the block.
  return error_.empty() ? fail("\"end\" of the string table is missing") : false;
}

// Reads `control ID "class" (text | ordinal) x y cx cy [options]`, starting just after the word
// "control". The options loop consumes every remaining token, so this function has no expect_end
// of its own.
bool Reader::dialog_control(std::size_t i, Dialog& d) {
  DialogControl c;
  std::int64_t v = 0;
  if (!number(i, 0, 0xFFFF, v)) return false;
  c.id = static_cast<std::uint16_t>(v);
  std::u16string cls;
  // An empty class name is rejected here with its own message; when text16 itself failed, its
  // message is kept.
  if (!text16(i, cls) || cls.empty()) return error_.empty() ? fail("control class missing") : false;
  // Class names that predefined_class does not recognize are stored as given, without the
  // upper-casing res_id applies.
  if (std::uint16_t ordinal = predefined_class(cls)) {
    c.class_name.number = ordinal;
  } else {
    c.class_name.text = cls;
  }
  // A number in this position is stored as text_ordinal and leaves `text` absent.
  if (!at_end(i) && toks_[i].kind == Token::Number) {
    if (!number(i, 0, 0xFFFF, v)) return false;
    c.text_ordinal = static_cast<std::uint16_t>(v);
  } else {
    std::u16string text;
    if (!text16(i, text)) return false;
    c.text = text;
  }
  std::int16_t* box[4] = {&c.x, &c.y, &c.cx, &c.cy};
  for (std::int16_t* f : box) {
    if (!number(i, -32768, 32767, v)) return false;
    *f = static_cast<std::int16_t>(v);
  }
  // Options are ORed on top of kWsChild | kWsVisible, so a control's style line adds bits and
  // never removes the defaults.
  c.style = kWsChild | kWsVisible;
  while (!at_end(i)) {
    std::uint32_t s = 0;
    if (is_word(i, "style")) {
      if (!style_expr(++i, s)) return false;
      c.style |= s;
    } else if (is_word(i, "exstyle")) {
      if (!style_expr(++i, s)) return false;
      c.ex_style |= s;
    } else if (is_word(i, "hidden")) {
      c.style &= ~kWsVisible;
      ++i;
    } else {
      return fail("expected style, exstyle or hidden");
    }
  }
  d.controls.push_back(std::move(c));
  return true;
}

// Statements may come in any order. Repeated settings overwrite earlier ones, while controls are
// appended in source order.
bool Reader::dialog_block(const ResId& name) {
  Dialog d;
  d.style = kDefaultDialogStyle;
  while (next_line()) {
    std::size_t i = 1;
    std::int64_t v = 0;
    if (is_word(0, "end")) {
      if (!expect_end(1)) return false;
      // The control count must fit 16 bits.
      if (d.controls.size() > 0xFFFF) return fail("too many controls");
      // The resource is added with type 5, the DIALOG entry of kTypeWords.
      return add({5, {}}, name, encode_dialog(d));
    }
    if (is_word(0, "position")) {
      std::int16_t* box[4] = {&d.x, &d.y, &d.cx, &d.cy};
      for (std::int16_t* f : box) {
        if (!number(i, -32768, 32767, v)) return false;
        *f = static_cast<std::int16_t>(v);
      }
    } else if (is_word(0, "style")) {
      if (!style_expr(i, d.style)) return false;
    } else if (is_word(0, "exstyle")) {
      if (!style_expr(i, d.ex_style)) return false;
    } else if (is_word(0, "caption")) {
      if (!text16(i, d.caption)) return false;
    } else if (is_word(0, "font")) {
      if (!number(i, 1, 0xFFFF, v) || !text16(i, d.font_face)) return false;
      d.font_size = static_cast<std::uint16_t>(v);
    } else if (is_word(0, "menu") || is_word(0, "class")) {
      ResId id;
      if (!res_id(i, id, false)) return false;
      (toks_[0].word == "menu" ? d.menu : d.window_class) = id;
    } else if (is_word(0, "control")) {
      if (!dialog_control(1, d)) return false;
      // Skips the common expect_end because dialog_control has already consumed the whole line.
      continue;
    } else {
      return fail("unknown dialog statement");
    }
    if (!expect_end(i)) return false;
  }
  return error_.empty() ? fail("\"end\" of the dialog is missing") : false;
}

// Each popup's children come from the following lines, up to that popup's own "end", through a
// recursive call. Depth 0 is the top level, so at most 8 popups can nest inside one another.
bool Reader::menu_items(std::vector<MenuItem>& items, int depth) {
  while (next_line()) {
    std::size_t i = 1;
    if (is_word(0, "end")) {
      if (!expect_end(1)) return false;
      // Empty menus and empty popups are both rejected.
      if (items.empty()) return fail("a menu or popup needs at least one item");
      return true;
    }
    MenuItem item;
    if (is_word(0, "separator")) {
      // A separator is a default item: flags 0, id 0, empty text.
      items.push_back(item);
      if (!expect_end(1)) return false;
      continue;
    }
    bool popup = is_word(0, "popup");
    if (!popup && !is_word(0, "item")) return fail("expected item, popup, separator or end");
    std::int64_t v = 0;
    // A popup line has no id, so its id stays 0 from v's initial value.
    if (!popup && !number(i, 0, 0xFFFF, v)) return false;
    item.id = static_cast<std::uint16_t>(v);
    if (!text16(i, item.text)) return false;
    // Every token after the text must be a known flag word.
    for (; !at_end(i); ++i) {
      bool known = false;
      for (const MenuFlag& f : kMenuFlags)
        if (is_word(i, f.word)) item.flags |= f.flag, known = true;
      if (!known) return fail("unknown menu item flag");
    }
    item.popup = popup;
    if (popup) {
      if (depth >= 8) return fail("popups nested too deeply");
      if (!menu_items(item.children, depth + 1)) return false;
    }
    items.push_back(std::move(item));
  }
  return error_.empty() ? fail("\"end\" of the menu is missing") : false;
}

bool Reader::menu_block(const ResId& name) {
  std::vector<MenuItem> items;
  if (!menu_items(items, 0)) return false;
  return add({4, {}}, name, encode_menu(items));
}

// data TYPE NAME file "path"  |  data TYPE NAME, then item lines until end.
bool Reader::data_statement(const ResId& type, std::size_t i) {
  ResId name;
  if (!res_id(i, name, false)) return false;
  Bytes data;
  if (is_word(i, "file")) {
    if (!load_file(++i, data) || !expect_end(i)) return false;
    return add(type, name, std::move(data));
  }
  if (!expect_end(i)) return false;
  struct Width {
    const char* word;
    int bytes;
    std::int64_t lo, hi;
  };
  // Each range accepts both signed and unsigned spellings, e.g. byte -1 and byte 255 both store
  // 0xFF.
  static constexpr Width kWidths[] = {{"byte", 1, -0x80, 0xFF},
                                      {"word", 2, -0x8000, 0xFFFF},
                                      {"dword", 4, -0x80000000LL, 0xFFFFFFFFLL}};
  while (next_line()) {
    std::size_t k = 1;
    if (is_word(0, "end")) {
      if (!expect_end(1)) return false;
      return add(type, name, std::move(data));
    }
    const Width* width = nullptr;
    for (const Width& w : kWidths)
      if (is_word(0, w.word)) width = &w;
    if (width) {
      // A width word must be followed by at least one value.
      if (at_end(k)) return fail("values expected");
      while (!at_end(k)) {
        std::int64_t v = 0;
        if (!number(k, width->lo, width->hi, v)) return false;
        // Values are stored little-endian: word 0x1234 appends 0x34, then 0x12.
        for (int b = 0; b < width->bytes; ++b)
          data.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) >> (8 * b)));
      }
    } else if (is_word(0, "ansi")) {
      if (at_end(k) || toks_[k].kind != Token::Text) return fail("a quoted text is expected");
      std::string bytes;
      // The text's bytes are appended without a terminator.
      if (!to_ansi(toks_[k++].text, bytes)) return fail("text has no code page 1252 form");
      data.insert(data.end(), bytes.begin(), bytes.end());
    } else if (is_word(0, "wide")) {
      std::u16string text;
      if (!text16(k, text)) return false;
      // Each UTF-16 unit is appended through put_u16; nothing is added after the last unit.
      for (char16_t c : text) put_u16(data, c);
    } else if (is_word(0, "file")) {
      Bytes more;
      if (!load_file(k, more)) return false;
      data.insert(data.end(), more.begin(), more.end());
    } else {
      return fail("expected byte, word, dword, ansi, wide, file or end");
    }
    if (!expect_end(k)) return false;
  }
  return error_.empty() ? fail("\"end\" of the data is missing") : false;
}

// Dispatches on the statement's first word; block statements read their own lines until "end".
bool Reader::statement() {
  std::size_t i = 1;
  ResId name;
  if (is_word(0, "language")) {
    std::int64_t v = 0;
    if (!number(i, 0, 0xFFFF, v) || !expect_end(i)) return false;
    language_ = static_cast<std::uint16_t>(v);
    return true;
  }
  if (is_word(0, "include")) {
    if (at_end(i) || toks_[i].kind != Token::Text) return fail("a quoted file path is expected");
    fs::path p = path_.parent_path() / fs::path(to_utf8(toks_[i++].text));
    if (!expect_end(i)) return false;
    if (depth_ >= kMaxIncludeDepth) return fail("includes nested too deeply");
    Reader inner(set_, error_, depth_ + 1);
    // The included file starts with this language. Its own "language" lines change only the inner
    // reader, so this reader's language is unchanged afterwards.
    inner.language_ = language_;
    // An empty error_ after a failed read_file means the file could not be opened.
    if (!inner.read_file(p)) return error_.empty() ? fail("cannot read " + p.string()) : false;
    return true;
  }
  if (is_word(0, "strings")) return expect_end(1) && string_block();
  if (is_word(0, "dialog")) return res_id(i, name, false) && expect_end(i) && dialog_block(name);
  if (is_word(0, "menu")) return res_id(i, name, false) && expect_end(i) && menu_block(name);
  if (is_word(0, "bitmap")) {
    Bytes file;
    if (!res_id(i, name, false) || !load_file(i, file) || !expect_end(i)) return false;
    std::string bmp_error;
    Bytes dib = bitmap_from_bmp(file, bmp_error);
    // bitmap_from_bmp signals failure with an empty result and a message in bmp_error.
    if (dib.empty()) return fail(bmp_error);
    return add({2, {}}, name, std::move(dib));
  }
  if (is_word(0, "rcdata")) return data_statement({10, {}}, 1);
  if (is_word(0, "data")) {
    ResId type;
    if (!res_id(i, type, true)) return false;
    // Numeric type 6, given as STRING or "#6", is refused here. A quoted text type such as
    // "STRING" is a text id and is accepted.
    if (type.number == 6 && !type.is_text())
      return fail("string tables are written with \"strings\"");
    return data_statement(type, i);
  }
  return fail("unknown statement");
}

// The whole file is split into lines before parsing, and the file is recorded in inputs even if a
// later statement fails. The function returns false with error_ empty only when the file cannot be
// opened.
bool Reader::read_file(const fs::path& path) {
  path_ = path;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  set_.inputs.push_back(path.string());
  std::string line;
  while (std::getline(in, line)) lines_.push_back(line);
  while (next_line())
    if (!statement()) return false;
  return error_.empty();
}

}  // namespace

// `set` is not cleared, so a failed read leaves the resources and inputs gathered before the
// error.
bool read_source(const std::string& path, ResourceSet& set, std::string& error) {
  error.clear();
  Reader reader(set, error, 0);
  if (!reader.read_file(path)) {
    if (error.empty()) error = path + ": cannot read";
    return false;
  }
  return true;
}

}  // namespace rescomp
