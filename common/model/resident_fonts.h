// The resident-font table: the names a model's *Font entries may use and
// the font-metric resource number (1..80) of each.
#pragma once

#include <string_view>

constexpr int kResidentFontCount = 80;

// The resource number of a resident font name, 0 when the name is unknown.
int resident_font_number(std::string_view name);
