// Lays a ResourceSet out as the stored resource table
// (platform/kernel/resource_format.h) and writes the generated source that
// places it in a module's resource section.
#pragma once

#include <string>

#include "resource_set.h"

namespace rescomp {

// The table bytes; string tables become one RT_STRING block resource per
// language and group of 16 ids. Entries are sorted by type, name, language.
Bytes build_table(const ResourceSet& set);

// C++ source defining the table as a constant array in the resource section.
std::string generated_source(const Bytes& table, const std::string& source_name);

}  // namespace rescomp
