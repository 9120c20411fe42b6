// The raster writer's primitives and PCL formatters.
#include "raster/raster_writer.h"

#include <cstring>

BOOL raster_write(RasterWriter* w, const void* bytes, std::size_t length) {
  if (length == 0) return TRUE;
  BOOL ok = w->write(w->context, bytes, static_cast<DWORD>(length));
  if (ok) {
    w->written += static_cast<DWORD>(length);
  } else {
    w->failed = TRUE;
  }
  return ok;
}

BOOL raster_write_string(RasterWriter* w, const char* text) {
  return raster_write(w, text, std::strlen(text));
}

BOOL raster_write_byte(RasterWriter* w, BYTE value) { return raster_write(w, &value, 1); }

namespace {

// Writes the decimal digits of `value` (with a '-' when negative, a '+'
// when `plus` and not negative) at `at`; returns the end. Rows are sent one
// command each, so this replaces formatted printing in the row loops.
char* put_decimal(char* at, long long value, bool plus) {
  if (value < 0) {
    *at++ = '-';
  } else if (plus) {
    *at++ = '+';
  }
  unsigned long long v = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                   : static_cast<unsigned long long>(value);
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (n > 0) *at++ = digits[--n];
  return at;
}

// ESC, the characters (at most a few), the number, the terminator.
BOOL escape(RasterWriter* w, const char* chars, LONG value, bool plus, char terminator) {
  char text[48];
  char* at = text;
  *at++ = '\x1b';
  for (const char* c = chars; *c != '\0' && at < text + 16; ++c) *at++ = *c;
  at = put_decimal(at, value, plus);
  *at++ = terminator;
  return raster_write(w, text, static_cast<std::size_t>(at - text));
}

}  // namespace

BOOL raster_escape(RasterWriter* w, const char* chars, LONG value, char terminator) {
  return escape(w, chars, value, false, terminator);
}

BOOL raster_escape_signed(RasterWriter* w, const char* chars, LONG value, char terminator) {
  return escape(w, chars, value, true, terminator);
}

BOOL raster_number(RasterWriter* w, LONG value, char terminator) {
  char text[24];
  char* at = put_decimal(text, value, false);
  *at++ = terminator;
  return raster_write(w, text, static_cast<std::size_t>(at - text));
}

BOOL raster_transfer_command(RasterWriter* w, SHORT* lastMode, SHORT mode, LONG length) {
  if (*lastMode == mode) return raster_escape(w, "*b", length, 'W');
  char text[48];
  char* at = text;
  *at++ = '\x1b';
  *at++ = '*';
  *at++ = 'b';
  at = put_decimal(at, mode, false);
  *at++ = 'm';
  at = put_decimal(at, length, false);
  *at++ = 'W';
  *lastMode = mode;
  return raster_write(w, text, static_cast<std::size_t>(at - text));
}
