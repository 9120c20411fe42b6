// Settings that ask for work the driver does not do yet. A job that asks
// for one is refused with a message naming the feature, never printed
// without it. The table in feature_gate.cpp says what is built; a feature
// leaves it when its code lands.
#pragma once

#include <string>
#include <vector>

#include "common/settings/driver_devmode.h"

// One message per unbuilt feature the settings ask for; empty when the
// job can print.
std::vector<std::string> unbuilt_features(const DriverDevmode& settings);

// Defaults of the printer (not settings the user named, see `named`) that
// ask for unbuilt work are turned off here, each with a note. Returns the
// notes; today every default can be printed, so there are none.
std::vector<std::string> avoid_unbuilt_defaults(DriverDevmode* settings, const std::vector<std::string>& named);

// The raster method the driver would choose for a page with these
// settings (its name), for messages and tests.
const char* raster_method_name(const DriverDevmode& settings);
