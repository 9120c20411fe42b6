// The system root's own settings: the text file C:\Windows\klplatform.ini,
// read by the kernel itself. Lines are "Key=Value"; blank lines, lines
// starting with ';' or '#' and "[section]" lines are ignored; keys are
// matched without regard to case. Known keys:
//   Country      the locale's country code, decimal (default 1)
//   LanguageId   the locale's language id, hex with 0x or decimal
//                (default 0x0409)
//   UserName     the user's name (default: the POSIX user)
//   ComputerName the machine's name (default: the host name, upper case)
// A missing, unreadable or malformed file or value means the default.
#pragma once

#include <string>
#include <string_view>

#include "kernel/windef.h"

// Where the file lives, as a Windows path.
inline constexpr const char16_t* kKlConfigPath = u"C:\\Windows\\klplatform.ini";

// The value of `key`, trimmed, or "" when absent.
std::string kl_config_value(std::string_view key);
// Parses a number the way the file writes it; `fallback` when malformed.
long kl_config_number(std::string_view key, long fallback);

std::u16string kl_user_name();
std::u16string kl_computer_name();
