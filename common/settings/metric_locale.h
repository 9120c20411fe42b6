// Whether the settings default to metric paper (A4, millimetres) or to
// Letter and inches, by the user's country.
#pragma once

#include "kernel/windef.h"

// TRUE for metric: every country except 1 and 2, 50..59 and 500..599
// (North and Central America).
BOOL is_metric_country(int countryCode);

// The rule applied to the user's locale (LOCALE_ICOUNTRY read as a decimal
// number); a failed query counts as Letter and inches.
BOOL user_locale_is_metric();
