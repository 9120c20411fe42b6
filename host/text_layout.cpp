// Laying out plain text: lines, wrapping, tabs and pages.
#include "host/text_layout.h"

#include <algorithm>

namespace {

// Length of the UTF-8 sequence starting with `lead`.
std::size_t sequence_length(unsigned char lead) {
  // Judged from the lead byte alone, because the input is assumed to have passed is_utf8_text; any
  // other byte from 0x80 up counts as a 2-byte lead.
  if (lead < 0x80) return 1;
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  return 2;
}

// Pages fill lazily: a new page starts only when a line arrives after lines_per_page lines, so an
// exactly full last page leaves no empty page behind.
struct Builder {
  TextLayout layout;
  int lines_per_page;
  int on_page = 0;

  void add_line(std::size_t offset, std::size_t length) {
    if (on_page == lines_per_page) {
      layout.page_starts.push_back(layout.lines.size());
      on_page = 0;
    }
    layout.lines.push_back(TextLine{offset, length});
    ++on_page;
  }
  // A form feed starts a page at once, so two in a row leave an empty page between them.
  void form_feed() {
    layout.page_starts.push_back(layout.lines.size());
    on_page = 0;
  }
};

}  // namespace

// page must be below page_count(); the last page runs to the end of the lines.
void TextLayout::page_lines(int page, std::size_t* first, std::size_t* last) const {
  const auto p = static_cast<std::size_t>(page);
  *first = page_starts[p];
  *last = p + 1 < page_starts.size() ? page_starts[p + 1] : lines.size();
}

bool is_utf8_text(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == 0) return false;
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t n = 0;
    unsigned long cp = 0;
    // Leads C0 and C1 (overlong 2-byte forms) and anything above F4 are refused at once. n counts
    // the continuation bytes and cp starts with the lead's payload bits.
    if (c >= 0xC2 && c <= 0xDF) n = 1, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF) n = 2, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4) n = 3, cp = c & 0x07;
    else return false;
    // Fewer than n bytes after the lead means a cut-off sequence.
    if (s.size() - i <= n) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      const auto t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (t & 0x3F);
    }
    // Overlong 3- and 4-byte forms, values above U+10FFFF and surrogates fail. For example, ED A0
    // 80 decodes to 0xD800 and is refused.
    if ((n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += n + 1;
  }
  return true;
}

TextLayout layout_text(std::string_view text, int columns, int lines_per_page) {
  columns = std::max(columns, 1);
  Builder b{TextLayout{}, std::max(lines_per_page, 1)};
  std::size_t start = 0, i = 0;
  int col = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n') {
      // A CR just before the LF is left out of the line's length.
      const bool cr = i > start && text[i - 1] == '\r';
      b.add_line(start, i - start - (cr ? 1 : 0));
      start = ++i;
      col = 0;
      continue;
    }
    if (c == '\f') {
      // Text before a form feed becomes a line; a form feed at the start of a line adds no empty
      // line.
      if (i > start) b.add_line(start, i - start);
      b.form_feed();
      start = ++i;
      col = 0;
      continue;
    }
    // Each UTF-8 sequence takes one column, a CR none, and a tab the distance to the next multiple
    // of 8.
    const int width = c == '\t' ? kTabColumns - col % kTabColumns : c == '\r' ? 0 : 1;
    // col > 0 keeps at least one character per line, so even a width of one column makes progress.
    // With 10 columns and col 9, a tab would need 7 columns, so the line wraps and the tab is
    // dropped.
    if (col > 0 && col + width > columns) {
      b.add_line(start, i - start);
      start = i;
      col = 0;
      if (c == '\t') {  // a tab at the wrap ends the line it would have filled
        start = ++i;
        continue;
      }
    }
    col += c == '\t' ? kTabColumns - col % kTabColumns : width;
    i += sequence_length(static_cast<unsigned char>(c));
  }
  // min keeps the last line inside the text when a cut-off sequence moved i past the end.
  if (i > start) b.add_line(start, std::min(i, text.size()) - start);
  TextLayout& l = b.layout;
  // The first page always stays, so empty text still has one page with no lines.
  if (l.page_starts.size() > 1 && l.page_starts.back() == l.lines.size()) l.page_starts.pop_back();
  return std::move(b.layout);
}

std::u16string line_text(std::string_view text, const TextLine& line) {
  std::u16string out;
  const std::string_view s = text.substr(line.offset, line.length);
  std::size_t col = 0;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t n = std::min(sequence_length(c), s.size() - i);
    if (c == '\t') {
      // Spaces run to the next tab stop, matching the columns layout_text counted; a tab at column
      // 3 adds 5 spaces.
      const std::size_t to = (col / kTabColumns + 1) * kTabColumns;
      out.append(to - col, u' ');
      col = to;
      ++i;
      continue;
    }
    if (c == '\r') {
      ++i;
      continue;
    }
    // The lead keeps its low bits through the mask 0x7F >> n: 0x1F for 2-byte, 0x0F for 3-byte and
    // 0x07 for 4-byte sequences.
    unsigned long cp = n == 1 ? c : c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    // Code points beyond 0xFFFF become a surrogate pair, e.g. U+1F600 gives D83D DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    ++col;
    i += n;
  }
  return out;
}
