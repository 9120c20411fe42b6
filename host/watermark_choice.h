// Choosing a watermark for a job by its title, as the document sheet's
// watermark view does: the definition of that title in the shared
// watermark file KLWMARK.INI is read into the settings record's watermark
// block (a text watermark) or chosen by number (a bitmap watermark), and
// the watermark is switched on.
#pragma once

#include <string>

#include "common/settings/driver_devmode.h"

// False with a message when the file has no definition of that title.
bool choose_named_watermark(DriverDevmode* record, const std::string& title, std::string* error);
