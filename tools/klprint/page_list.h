// The page list of `klprint print --pages LIST`: comma-separated page
// numbers and ranges counted from 1, such as "1-3,7" or "5-" (page 5 to the
// end). Spaces around numbers and commas are allowed. Pages past the end
// of a document are left out, with a note saying which; the list does not
// change the order pages print in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class PageList {
 public:
  // Every page (no --pages given).
  PageList() = default;

  // Parses LIST. False, with a message naming the part that is wrong,
  // for an empty list or item, a number that is not a positive decimal,
  // page 0, or a range that runs backwards.
  [[nodiscard]] static bool parse(std::string_view text, PageList* out, std::string* error);

  bool all() const { return ranges_.empty(); }

  // True when page `page` (1-based) is in the list.
  bool contains(int page) const;

  // How many pages of a document of `page_count` pages are in the list.
  int count_in(int page_count) const;

  // The pages named past the end of a document of `page_count` pages, as
  // one line ("pages 11-12, 15 are beyond the document's 10 pages and are
  // left out"); empty when every page named is in the document.
  std::string beyond_note(int page_count) const;

 private:
  struct Range {
    int first;
    int last;  // 0: to the end of the document
  };
  std::vector<Range> ranges_;
};
