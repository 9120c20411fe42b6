// Plain text laid out in lines and pages for a monospaced font: lines end
// at line feeds (a carriage return before one is dropped), a line longer
// than the page is wide wraps onto the next, tabs stop every 8 columns,
// and pages end when full or at a form feed (a form feed at the very end
// makes no blank page). Each character is one column. The layout keeps
// only where each line lies in the text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct TextLine {
  std::size_t offset = 0;  // bytes into the text
  std::size_t length = 0;
};

struct TextLayout {
  std::vector<TextLine> lines;
  std::vector<std::size_t> page_starts{0};  // index of each page's first line
  int page_count() const { return static_cast<int>(page_starts.size()); }
  // The lines of page `page`: [first, last).
  void page_lines(int page, std::size_t* first, std::size_t* last) const;
};

inline constexpr int kTabColumns = 8;

// True for UTF-8 text: well-formed sequences, no NUL.
bool is_utf8_text(std::string_view bytes);

// Lays out valid UTF-8 text `columns` wide and `lines_per_page` long
// (each at least 1).
TextLayout layout_text(std::string_view text, int columns, int lines_per_page);

// A line's characters as UTF-16, tabs turned into spaces.
std::u16string line_text(std::string_view text, const TextLine& line);
