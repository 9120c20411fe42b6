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

// Pages drawn by the host are raster: HP-GL/2 graphics mode changes
// nothing on them. When the printer's defaults (not a setting the user
// named, see `named`) turn it on while it is not built, it is turned off
// here and a note says so. Returns the notes.
std::vector<std::string> avoid_unbuilt_defaults(DriverDevmode* settings, const std::vector<std::string>& named);

// The raster method the driver would choose for a page with these
// settings (its name), for messages and tests.
const char* raster_method_name(const DriverDevmode& settings);
