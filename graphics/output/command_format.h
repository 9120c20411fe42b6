// Small formatters that build printer-language commands on the output
// stream: PCL escapes with one or two numbers, 16-bit decimals, lists of
// 24.8 fixed-point numbers, and the printf-style and HP-GL/2 formatted
// writes. Every writer returns what the stream's write returned.
#pragma once

#include <cstdarg>
#include <cstddef>

#include "kernel/windef.h"

struct DriverPdev;

// printf-style formatting into `out` (always terminated when size > 0):
// %d %i %u %x %X %c %s %% with an optional '-', '0' and width, an 'l'
// size prefix ignored; %f takes a 32-bit 24.8 fixed-point value and writes
// the integer part, and when the low 8 bits are not zero a '.' and up to
// three decimals. Returns the length written (truncated to size - 1).
int format_text(char* out, std::size_t size, const char* format, std::va_list args);
int format_text(char* out, std::size_t size, const char* format, ...);

// The decimal of a 16-bit value ("-" in front of negatives) into `out`,
// which must hold 7 bytes; returns its length.
int format_decimal16(char* out, SHORT value);

// Formats into 256 bytes and writes; the formatted length, or -1 when the
// write failed.
int output_printf(DriverPdev* pdev, const char* format, ...);

// ESC, the two characters, the value (as 16 bits), the terminator:
// ('&', 'l', 2, 'O') writes "\e&l2O".
BOOL escape_number(DriverPdev* pdev, char c1, char c2, LONG value, char terminator);
// The same with "+" in front of non-negative values: "\e*p+100X".
BOOL escape_signed(DriverPdev* pdev, char c1, char c2, LONG value, char terminator);
// ESC, two characters, the first value, the separator, the second value and
// the terminator: "\e*p100x200Y".
BOOL escape_two_numbers(DriverPdev* pdev, char c1, char c2, LONG first, char separator,
                        LONG second, char terminator);

// n 24.8 values in the %f form, separated by single spaces.
BOOL write_number_list(DriverPdev* pdev, int n, ...);

// Copies `format` to the stream in HP-GL/2 context, replacing %% (a
// percent sign), %c (the byte a const char* argument points at), %d and
// %ld (a signed 32-bit decimal) and %s (a string; nothing for null).
// Digits between '%' and the letter are skipped; any other letter ends
// the formatting.
BOOL hpgl_printf(DriverPdev* pdev, const char* format, ...);
