// The TrayFormTable: the printer data value "TrayFormTable" (REG_BINARY,
// its length in "TrayFormSize") that ties each tray to a form.
//
// Format: a u16 total size in bytes (the field included), then entries,
// each three NUL-terminated wide strings (tray name, form name, printer
// form name) followed by a u16 value, and a final u16 0. A stored table
// whose first u16 is not its length is in the old format: entries of the
// three strings only, no size, no value and no final 0. The upgrade
// converts an old table whose layout checks out (whole entries ending on a
// terminator exactly at its end).
//
// Every walk is bounded by the table's length: an entry that runs past it
// ends the walk and makes the table invalid.
#pragma once

#include <string>
#include <vector>

#include "kernel/windef.h"

struct TrayFormEntry {
  std::u16string tray;
  std::u16string form;
  std::u16string printerForm;
  WORD value = 0;
};

// The entries of a table in the current format (`bytes` starts with the
// size field). FALSE when the size field is not `length`, an entry runs
// past the end, or the final 0 is missing.
BOOL parse_tray_form_table(const BYTE* bytes, size_t length, std::vector<TrayFormEntry>& out);
// The entries of an old-format table. FALSE when its layout does not check out.
BOOL parse_old_tray_form_table(const BYTE* bytes, size_t length, std::vector<TrayFormEntry>& out);
// The current format of `entries`. Empty when the table would exceed 65535 bytes.
std::vector<BYTE> encode_tray_form_table(const std::vector<TrayFormEntry>& entries);

// Reads the printer's table: the bytes after the size field when the size
// field equals the stored length (and the entries are well formed);
// otherwise FALSE, and the table counts as absent.
BOOL read_tray_form_table(HANDLE printer, std::vector<BYTE>& body);
// The same, as entries.
BOOL read_tray_form_entries(HANDLE printer, std::vector<TrayFormEntry>& out);
// Writes "TrayFormTable" and "TrayFormSize". TRUE when both writes succeed.
BOOL write_tray_form_table(HANDLE printer, const std::vector<TrayFormEntry>& entries);
// The upgrade: a table in the current format stays; an old one that checks
// out is rewritten in the current format; anything else is a failure.
// TRUE also when the printer has no table.
BOOL upgrade_tray_form_table(HANDLE printer);
