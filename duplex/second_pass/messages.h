// The second pass's one message, "Not enough empty space on your hard
// disk.", in the language the interface module named (English for any
// language without its own text).
#pragma once

#include <string>

#include "kernel/windef.h"

namespace second_pass {

std::u16string disk_space_message(DWORD language);

}  // namespace second_pass
