// Which spool files the second pass will take: only a file directly in the
// user's temp folder whose name begins with "kv", the files the graphics
// module makes. Any other path is refused before it is read and is never
// deleted, so the program cannot be used to read or remove another file.
#pragma once

#include <string>

namespace second_pass {

bool is_own_spool_file(const std::u16string& path);

}  // namespace second_pass
