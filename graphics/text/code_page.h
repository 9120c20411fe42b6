// The Windows-1252 test for printing a TrueType string in a resident
// font's 8-bit set, and the conversion of its text to those codes.
#pragma once

#include "engine/strobj.h"
#include "kernel/windef.h"

// The 1252 code of a Unicode character; false when 1252 has none. Codes
// 128, 129, 141, 142, 143, 144, 157 and 158 stand for themselves.
bool cp1252_code(WCHAR c, BYTE* code);

// Whether the string may be printed in a resident font: a string given in
// code page 1252, or Unicode text whose every character has a 1252 code.
// A string without text (glyph indices) never passes.
bool passes_code_page(STROBJ* text);
