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

// One line per setting: its names and the values it takes, for --help.
std::vector<std::string> setting_help_lines();
