// Profile strings: INI files read and written with Windows' rules.
//
// A file name without a folder is taken from the Windows directory
// (C:\Windows). Sections and keys are matched without regard to case; the
// first of duplicate sections or keys wins. Values are trimmed of blanks,
// and a value enclosed in matching quotes (" or ') loses them. A line
// starting with ';' is a comment.
//
// Encodings: a file is read as UTF-16LE when it starts with FF FE, UTF-8
// with EF BB BF, and as ANSI (code page 1252) otherwise. A write keeps the
// file's encoding; a new file is created ANSI, as Windows creates it. When
// the text to write has a character that code page 1252 lacks, the file
// is written as UTF-16LE with its byte-order mark instead, so that nothing
// is lost.
//
// A write replaces the whole file at once (a new file renamed over the
// old), so no reader ever sees a half-written file; writers are serialised
// with a lock on the file's folder. A file that cannot be read is never
// overwritten.
#pragma once

#include "kernel/windef.h"

extern "C" {
// app NULL: the section names; key NULL: the key names of the section; each
// name NUL-terminated and the list ended by a second NUL. Returns the
// characters copied without the final terminator; a value cut to fit
// returns size - 1, a cut list size - 2. A missing key gives def (NULL:
// empty) without its trailing blanks.
DWORD GetPrivateProfileStringW(LPCWSTR app, LPCWSTR key, LPCWSTR def, LPWSTR ret, DWORD size, LPCWSTR file);
// The value's leading number: blanks, an optional sign, then decimal
// digits or "0x" and hexadecimal digits; def when the key is missing or
// empty, 0 when it does not start with a number.
UINT GetPrivateProfileIntW(LPCWSTR app, LPCWSTR key, INT def, LPCWSTR file);
// str NULL deletes the key; key NULL deletes the section. Creates the file
// and the section when missing.
BOOL WritePrivateProfileStringW(LPCWSTR app, LPCWSTR key, LPCWSTR str, LPCWSTR file);
DWORD GetPrivateProfileSectionNamesW(LPWSTR ret, DWORD size, LPCWSTR file);
// The section's "key=value" lines as a double-NUL list (cut: size - 2).
DWORD GetPrivateProfileSectionW(LPCWSTR app, LPWSTR ret, DWORD size, LPCWSTR file);
// Replaces the section's lines by the "key=value" lines of the double-NUL
// list str; str NULL deletes the section.
BOOL WritePrivateProfileSectionW(LPCWSTR app, LPCWSTR str, LPCWSTR file);
}
