// The command that selects a resident font, as the model's font list
// gives it: a '#' followed by 'H' stands for the height in points ("#Height",
// 7 characters), any other '#' for the pitch in characters per inch
// ("#Pitch", 6 characters); each is replaced by the number with two
// decimals. The model writes its commands without the escape character;
// it is put in front of every '(', ')' and '&' that starts one.
#pragma once

#include <cstddef>

#include "kernel/windef.h"

// The 24.8 point size in hundredths of a point, rounded to the nearest
// quarter point (a remainder of 13 to 24 hundredths rounds up).
LONG point_size_hundredths(ULONG size248);

// The selection command with its placeholders filled, into `out`; its
// length, or -1 when it does not fit.
int selection_command(const char* text, LONG heightHundredths, LONG pitchHundredths, char* out,
                      std::size_t size);
