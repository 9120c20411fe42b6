// DrvDitherColor's answers.
#pragma once

#include "kernel/windef.h"

inline constexpr ULONG DCR_SOLID = 0;
inline constexpr ULONG DCR_DRIVER = 1;
inline constexpr ULONG DCR_HALFTONE = 2;

// The grey-pattern resources (type 261), by resolution group.
inline constexpr int kGreyPatternType = 261;
inline constexpr ULONG kGreyPatternSize = 8192;
int grey_pattern_resource(LONG dpi);
