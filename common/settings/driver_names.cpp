// Placeholder translation unit so the library always has a member; the
// settings record and its operations join this folder.
#include "common/settings/driver_names.h"
