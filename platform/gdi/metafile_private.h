// The metafile handles' table, shared by the handle calls and playback.
#pragma once

#include <memory>
#include <vector>

#include "gdi/metafile.h"

// The bytes behind a metafile handle (nBytes long, the header checked);
// null with ERROR_INVALID_HANDLE for a handle that is not a live metafile.
std::shared_ptr<const std::vector<BYTE>> metafile_bytes(HENHMETAFILE mf);
