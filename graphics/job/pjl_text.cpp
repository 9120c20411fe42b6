// The bounded text buffer of the job header code.
#include "job/pjl_text.h"

#include <cstdarg>
#include <cstring>

#include "output/command_format.h"

// Appends index by length, so a buffer must be cleared here before its first append.
void pjl_clear(PjlText* t) {
  t->length = 0;
  t->overflow = false;
  t->data[0] = 0;
}

void pjl_append_bytes(PjlText* t, const void* bytes, DWORD length) {
  // One byte stays reserved for the NUL: at length 4090, an append of 10 bytes copies 5 and sets
  // overflow.
  DWORD room = kPjlTextCapacity - 1 - t->length;
  if (length > room) {
    length = room;
    t->overflow = true;
  }
  std::memcpy(t->data + t->length, bytes, length);
  t->length += length;
  t->data[t->length] = 0;
}

void pjl_append(PjlText* t, const char* text) {
  pjl_append_bytes(t, text, static_cast<DWORD>(std::strlen(text)));
}

void pjl_appendf(PjlText* t, const char* format, ...) {
  char line[512];
  std::va_list args;
  va_start(args, format);
  int n = format_text(line, sizeof line, format, args);
  va_end(args);
  if (n < 0) return;
  // A line of 511 formatted characters or more is flagged as overflow, since the 512-byte buffer
  // may have cut it.
  if (static_cast<std::size_t>(n) >= sizeof line - 1) t->overflow = true;
  pjl_append_bytes(t, line, static_cast<DWORD>(n));
}
