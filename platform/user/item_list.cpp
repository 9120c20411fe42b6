// Items of list boxes and combo boxes: sorted insertion, prefix and exact
// search without regard to case, and copying texts out.
#include <cstring>

#include "kernel/strings.h"
#include "user/item_list.h"

namespace {

// Lists without strings keep no text, so the text pointer is not read as a string there.
std::u16string text_of(LPCWSTR text, bool has_strings) {
  if (!has_strings) return std::u16string();
  return text ? std::u16string(text) : std::u16string();
}

}  // namespace

LRESULT ItemList::add(LPCWSTR text) {
  ListItem item{text_of(text, has_strings), has_strings ? 0 : reinterpret_cast<ULONG_PTR>(text)};
  std::size_t at = items.size();
  // Sorted lists insert after every item that compares less or equal without case, so equal texts
  // keep the order they were added in. Adding "b" to "a", "c" gives index 1.
  if (sorted && has_strings) {
    at = 0;
    while (at < items.size() && lstrcmpiW(items[at].text.c_str(), item.text.c_str()) <= 0) ++at;
  }
  items.insert(items.begin() + static_cast<long>(at), std::move(item));
  return static_cast<LRESULT>(at);
}

LRESULT ItemList::insert(WPARAM index, LPCWSTR text) {
  const auto i = static_cast<INT_PTR>(index);
  // -1 appends, and an index equal to the count also appends; anything past it is rejected.
  if (i != -1 && static_cast<std::size_t>(i) > items.size()) return -1;
  const std::size_t at = i == -1 ? items.size() : static_cast<std::size_t>(i);
  items.insert(items.begin() + static_cast<long>(at),
               ListItem{text_of(text, has_strings), has_strings ? 0 : reinterpret_cast<ULONG_PTR>(text)});
  return static_cast<LRESULT>(at);
}

LRESULT ItemList::remove(WPARAM index) {
  if (!valid(index)) return -1;
  items.erase(items.begin() + static_cast<long>(index));
  return static_cast<LRESULT>(items.size());
}

LRESULT ItemList::find(WPARAM start, LPCWSTR prefix, bool exact) const {
  if (!prefix || items.empty()) return -1;
  const std::size_t n = items.size();
  const auto s = static_cast<INT_PTR>(start);
  // The search starts after start and wraps: with 3 items, start 1 tests 2, 0, 1. A negative or
  // too-large start tests from 0.
  const std::size_t first = (s < 0 || static_cast<std::size_t>(s) >= n) ? 0 : static_cast<std::size_t>(s) + 1;
  const std::size_t len = kl_wcslen(prefix);
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t i = (first + k) % n;
    const std::u16string& t = items[i].text;
    // When not exact, an empty prefix matches the first item tested.
    const bool hit = exact ? kl_wcsicmp(t.c_str(), prefix) == 0
                           : (t.size() >= len && kl_wcsnicmp(t.c_str(), prefix, len) == 0);
    if (hit) return static_cast<LRESULT>(i);
  }
  return -1;
}

LRESULT ItemList::text(WPARAM index, LPWSTR out) const {
  if (!valid(index) || !out) return -1;
  const std::u16string& t = items[index].text;
  // Copies the terminator too, so out needs room for size + 1 characters.
  std::memcpy(out, t.c_str(), (t.size() + 1) * sizeof(WCHAR));
  return static_cast<LRESULT>(t.size());
}

LRESULT ItemList::text_length(WPARAM index) const {
  if (!valid(index)) return -1;
  return static_cast<LRESULT>(items[index].text.size());
}

namespace {
void follow_insert(LRESULT at, LRESULT* selection) {
  // A selection at or after the new item moves down one, e.g. 2 becomes 3 on an insert at 1. A
  // failed insert (-1) and no selection (-1) are left alone.
  if (at >= 0 && *selection >= at) ++*selection;
}
}  // namespace

LRESULT ItemList::add(LPCWSTR text, LRESULT* selection) {
  const LRESULT at = add(text);
  follow_insert(at, selection);
  return at;
}

LRESULT ItemList::insert(WPARAM index, LPCWSTR text, LRESULT* selection) {
  const LRESULT at = insert(index, text);
  follow_insert(at, selection);
  return at;
}

LRESULT ItemList::remove(WPARAM index, LRESULT* selection) {
  const LRESULT left = remove(index);
  if (left < 0) return left;
  const auto removed = static_cast<LRESULT>(index);
  // Example: with selection 2, removing item 0 gives 1. Removing the selected item clears the
  // selection.
  if (*selection == removed) *selection = -1;
  else if (*selection > removed) --*selection;
  return left;
}
