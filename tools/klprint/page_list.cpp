// Parsing and using the --pages list.
#include "page_list.h"

#include <cctype>

namespace {

// The cap keeps the result within int. Because it is checked after each digit, v never exceeds 10
// × 10^9 + 9, so the long long cannot overflow.
constexpr int kMaxPage = 1000000000;

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// A page number: decimal digits only, 1 .. kMaxPage.
bool parse_page(std::string_view s, std::string_view item, int* page, std::string* error) {
  s = trim(s);
  // This is reached for an empty side of a range, such as "-3" or "2-  ". Wholly empty items are
  // rejected earlier in parse.
  if (s.empty()) {
    *error = "page range \"" + std::string(item) + "\" needs a page number on each side of '-'";
    return false;
  }
  long long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') {
      *error = "\"" + std::string(s) + "\" in \"" + std::string(item) + "\" is not a page number";
      return false;
    }
    v = v * 10 + (c - '0');
    if (v > kMaxPage) {
      *error = "page number " + std::string(s) + " is too large";
      return false;
    }
  }
  // "0" and "000" are both rejected here, since leading zeros add nothing to v.
  if (v == 0) {
    *error = "pages count from 1 (\"" + std::string(item) + "\")";
    return false;
  }
  *page = static_cast<int>(v);
  return true;
}

std::string span_text(int first, int last) {
  // A last of 0 marks an open range, which prints as "5-".
  if (last == 0) return std::to_string(first) + "-";
  if (first == last) return std::to_string(first);
  return std::to_string(first) + "-" + std::to_string(last);
}

}  // namespace

bool PageList::parse(std::string_view text, PageList* out, std::string* error) {
  std::vector<Range> ranges;
  if (trim(text).empty()) {
    *error = "the page list is empty";
    return false;
  }
  // The list is split at each comma. "1-3, 7" gives the items "1-3" and "7", while "1," and "1,,2"
  // fail on an empty item.
  for (;;) {
    const std::size_t comma = text.find(',');
    const std::string_view item = trim(text.substr(0, comma));
    if (item.empty()) {
      *error = "the page list has an empty item";
      return false;
    }
    Range r{};
    const std::size_t dash = item.find('-');
    if (dash == std::string_view::npos) {
      if (!parse_page(item, item, &r.first, error)) return false;
      r.last = r.first;
    } else {
      if (!parse_page(item.substr(0, dash), item, &r.first, error)) return false;
      const std::string_view rest = trim(item.substr(dash + 1));
      // An empty right side leaves last at 0, so "5-" becomes the range 5 to the end. A second '-'
      // stays in rest and fails as not a page number: in "1-2-3", "2-3" is rejected.
      if (!rest.empty() && !parse_page(rest, item, &r.last, error)) return false;
      if (r.last != 0 && r.last < r.first) {
        *error = "page range \"" + std::string(item) + "\" runs backwards";
        return false;
      }
    }
    ranges.push_back(r);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  // out is replaced only after the whole list has parsed, so a failed parse leaves its earlier
  // contents in place.
  out->ranges_ = std::move(ranges);
  return true;
}

bool PageList::contains(int page) const {
  // With no ranges (no --pages given), every page from 1 up is in the list.
  if (ranges_.empty()) return page >= 1;
  for (const Range& r : ranges_)
    if (page >= r.first && (r.last == 0 || page <= r.last)) return true;
  return false;
}

int PageList::count_in(int page_count) const {
  int n = 0;
  // This calls contains once per page, so the cost grows with page_count times the number of
  // ranges.
  for (int p = 1; p <= page_count; ++p) n += contains(p) ? 1 : 0;
  return n;
}

std::string PageList::beyond_note(int page_count) const {
  std::string parts;
  for (const Range& r : ranges_) {
    // Each range is clipped to the pages past the end. With 10 pages, 8-12 becomes 11-12 and 15
    // stays 15, giving "11-12, 15". The open range "12-" is past the end and shows as "12-", while
    // "5-" is not.
    const int first = r.first > page_count ? r.first : page_count + 1;
    const bool past = r.last != 0 ? r.last >= first : r.first > page_count;
    if (!past) continue;
    if (!parts.empty()) parts += ", ";
    parts += span_text(first, r.last);
  }
  if (parts.empty()) return "";
  // The singular wording is used only for a single plain number, which has neither a comma nor a
  // dash.
  const bool one = parts.find_first_of(",-") == std::string::npos;
  const std::string doc = "the document's " + std::to_string(page_count) + (page_count == 1 ? " page" : " pages");
  return one ? "page " + parts + " is beyond " + doc + " and is left out"
             : "pages " + parts + " are beyond " + doc + " and are left out";
}
