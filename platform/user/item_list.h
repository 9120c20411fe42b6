// Private to the list box and combo box: their items and the messages the
// two classes answer alike (add, insert, delete, find, text, item data).
#pragma once

#include <string>
#include <vector>

#include "user/winuser.h"

struct ListItem {
  std::u16string text;
  ULONG_PTR data = 0;
};

struct ItemList {
  std::vector<ListItem> items;
  bool sorted = false;
  bool has_strings = true;

  // Index of the new item, or -1 (LB_ERR/CB_ERR) for a bad index. Without
  // strings (owner-drawn lists) the pointer itself is the item's data.
  LRESULT add(LPCWSTR text);
  LRESULT insert(WPARAM index, LPCWSTR text);
  // Count left, or -1.
  LRESULT remove(WPARAM index);
  // First item from after `start` (-1: from the top), wrapping, whose text
  // begins with `prefix` (or equals it when `exact`), compared without case.
  LRESULT find(WPARAM start, LPCWSTR prefix, bool exact) const;
  // The text's length copied into `out` (which must be large enough), or -1.
  LRESULT text(WPARAM index, LPWSTR out) const;
  LRESULT text_length(WPARAM index) const;
  bool valid(WPARAM index) const { return index < items.size(); }

  // add, insert and remove keeping a control's selected index on its item
  // (-1 when the selected item is removed).
  LRESULT add(LPCWSTR text, LRESULT* selection);
  LRESULT insert(WPARAM index, LPCWSTR text, LRESULT* selection);
  LRESULT remove(WPARAM index, LRESULT* selection);
};
