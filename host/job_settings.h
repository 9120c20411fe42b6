// Settings of a print job given by name: `FIELD=VALUE` pairs applied to a
// settings record. Names are the record's field names (dmOrientation,
// MultiPage, Economy, ...) or their short forms (orientation, nup,
// economy, ...), matched without regard to case; values are checked
// against each field's range and refused with a message.
#pragma once

#include <string>
#include <vector>

#include "common/settings/driver_devmode.h"

// Applies one "FIELD=VALUE" text; false with a message naming the field
// and what it accepts. The record is unchanged on failure.
bool apply_setting(DriverDevmode* record, const std::string& assignment, std::string* error);

// A whole text as a number: decimal with an optional sign, or 0x
// hexadecimal, at most nine digits; false for anything else.
bool parse_setting_number(const std::string& text, long* out);

// One line per setting: its names and the values it takes, for --help.
std::vector<std::string> setting_help_lines();
