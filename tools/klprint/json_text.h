// JSON text for klprint's --json outputs: quoting strings as JSON wants.
#pragma once

#include <string>
#include <string_view>

// `text` (UTF-8) as a JSON string, quotes included.
std::string json_quote(std::string_view text);
