// Names that enter PJL lines (job, user, log item, language): converted
// from UTF-16 to the system ANSI code page, cut to a stated number of
// characters and sanitised, so that no settings record or document name
// can end a line, close the quotes or start another PJL command: every
// byte below 32 and each of " * + , / ; = ? \ | becomes a space.
#pragma once

#include <cstddef>

#include "kernel/windef.h"

// Room for a name of up to `chars` characters after conversion (a
// character of a double-byte code page takes two bytes) and its NUL.
constexpr std::size_t pjl_name_room(std::size_t chars) { return chars * 2 + 1; }

// Replaces the characters PJL cannot carry with spaces, in place.
void pjl_sanitise(char* text);

// At most `maxChars` characters of `source` (read no further than
// `sourceCapacity` characters, so an unterminated field is safe), converted
// and sanitised into `out` of `outSize` bytes. A null source gives "".
void pjl_name_from_wide(const WCHAR* source, std::size_t sourceCapacity, std::size_t maxChars,
                        char* out, std::size_t outSize);

// An ANSI field of `capacity` bytes (maybe unterminated), cut to
// `maxChars` bytes and sanitised.
void pjl_name_from_ansi(const char* source, std::size_t capacity, std::size_t maxChars,
                        char* out, std::size_t outSize);
