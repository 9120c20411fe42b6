// The Unicode values of the Windows-1252 codes 128-191, the codes a
// downloaded text font is addressed with where they differ from Latin-1.
#pragma once

#include "kernel/windef.h"

inline constexpr WORD kCp1252FirstCode = 128;
inline constexpr WORD kCp1252LastCode = 191;

inline constexpr WORD kCp1252Upper[64] = {
    128,  129,  8218, 402,  8222, 8230, 8224, 8225, 710,  8240, 352,  8249, 338,
    141,  142,  143,  144,  8216, 8217, 8220, 8221, 8226, 8211, 8212, 732,  8482,
    353,  8250, 339,  157,  158,  376,  160,  161,  162,  163,  164,  165,  166,
    167,  168,  169,  170,  171,  172,  173,  174,  175,  176,  177,  178,  179,
    180,  181,  182,  8729, 184,  185,  186,  187,  188,  189,  190,  191,
};
