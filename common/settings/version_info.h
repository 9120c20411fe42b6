// The product version in a file's version resource (RT_VERSION, a
// VS_VERSIONINFO block): the "ProductVersion" string of the first
// translation the block lists. The block is outside input: every length is
// checked against what is left before it is used.
#pragma once

#include <cstddef>
#include <string>

#include "kernel/windef.h"

// From the raw block; FALSE when it holds no such string.
BOOL version_block_product_version(const BYTE* block, size_t size, std::u16string& out);
// From a file (loaded as a data file, no code runs).
BOOL file_product_version(LPCWSTR path, std::u16string& out);

// "major.minor..." compared with a required major.minor: numerically,
// major first. Text without a leading number counts as 0.0.
BOOL version_at_least(LPCWSTR version, int major, int minor);
