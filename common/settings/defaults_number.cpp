// Number readers of the defaults files; see defaults_number.h.
#include "common/settings/defaults_number.h"

#include "kernel/strings.h"

namespace {

// Only lowercase 'a'..'f' count here, so read_defaults_number skips an uppercase hex digit: "x1F"
// reads as 1, because 'F' returns -1 and is dropped.
int hex_digit_lower(WCHAR c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

int hex_digit_upper(WCHAR c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

}  // namespace

LONG read_defaults_number(LPCWSTR text, size_t length) {
  if (text == nullptr) return 0;
  size_t i = 0;
  // Only a '-' in the first position makes the number negative; a '-' anywhere else is skipped
  // like any other stray character.
  const bool negative = length > 0 && text[0] == u'-';
  if (negative) i = 1;
  DWORD value = 0;
  DWORD base = 10;
  for (; i < length && text[i] != 0; ++i) {
    const WCHAR c = text[i];
    // An 'x' throws away the digits read so far, so "12x1a" gives 0x1a = 26 and not a value built
    // on the 12.
    if (c == u'x' || c == u'X') {
      value = 0;
      base = 16;
      continue;
    }
    const int digit = base == 16 ? hex_digit_lower(c) : (c >= u'0' && c <= u'9' ? c - u'0' : -1);
    if (digit >= 0) value = value * base + static_cast<DWORD>(digit);
  }
  // The negation wraps as unsigned and the cast brings the sign back: "-5" becomes 0xFFFFFFFB,
  // which is returned as -5.
  if (negative) value = 0u - value;
  return static_cast<LONG>(value);
}

LONG read_defaults_number(LPCWSTR text) {
  return read_defaults_number(text, text != nullptr ? kl_wcslen(text) : 0);
}

DWORD read_saved_hex(LPCWSTR text, size_t length) {
  DWORD value = 0;
  for (size_t i = 0; text != nullptr && i < length && text[i] != 0; ++i) {
    // The text is upper-cased first, so both cases count. A character that is not a digit still
    // shifts the value by four bits and adds 0: "x00ff" gives 0, 0, 0, 15, 15, which is 0xFF.
    const int digit = hex_digit_upper(kl_towupper(text[i]));
    value = (value << 4) + static_cast<DWORD>(digit >= 0 ? digit : 0);
  }
  return value;
}

LONG read_saved_decimal(LPCWSTR text, size_t length) {
  size_t i = 0;
  while (text != nullptr && i < length && (text[i] == u' ' || text[i] == u'\t')) ++i;
  if (text == nullptr || i >= length) return 0;
  const bool negative = text[i] == u'-';
  if (text[i] == u'-' || text[i] == u'+') ++i;
  DWORD value = 0;
  // Reading stops at the first character that is not a digit, so " -12a" gives -12, and a lone "-"
  // gives 0.
  for (; i < length && text[i] >= u'0' && text[i] <= u'9'; ++i) value = value * 10 + (text[i] - u'0');
  if (negative) value = 0u - value;
  return static_cast<LONG>(value);
}

BOOL defaults_list_element(LPCWSTR list, int n, LPCWSTR* start, size_t* length) {
  if (list == nullptr || n < 0) return FALSE;
  LPCWSTR p = list;
  // Each pass skips one element and its comma. A list that runs out of commas first returns FALSE:
  // "a" with n = 1 has no element 1.
  for (int k = 0; k < n; ++k) {
    while (*p != 0 && *p != u',') ++p;
    if (*p == 0) return FALSE;
    ++p;
  }
  // An element may be empty. In "a,,b" element 1 starts at the second comma, has length 0, and the
  // call returns TRUE.
  LPCWSTR end = p;
  while (*end != 0 && *end != u',') ++end;
  if (start != nullptr) *start = p;
  if (length != nullptr) *length = static_cast<size_t>(end - p);
  return TRUE;
}
