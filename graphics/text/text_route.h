// Which way a DrvTextOut call is printed: in a resident font the
// application chose (a device face), in a resident font standing in for a
// TrueType face (a substitution), in a downloaded soft font, or handed
// back to the engine to draw as graphics.
#pragma once

#include "engine/fontobj.h"
#include "engine/strobj.h"
#include "pdev/driver_pdev.h"

enum class TextWay { DeviceFace, Substitution, SoftFont, Graphics };

struct TextRoute {
  TextWay way;
  ULONG face;     // the device face printing it (1-based), DeviceFace and Substitution
  BOOL outline;   // SoftFont: a TrueType outline font, else bitmaps
};

// Whether a TrueType font can be printed as printer text at all: upright,
// one scale both ways, no collection, no simulation the face lacks.
bool truetype_eligible(FONTOBJ* font);

// Decides the way. False, with ERROR_INVALID_PARAMETER, for a device face
// outside the device context's faces.
bool route_text(const DriverPdev* pdev, FONTOBJ* font, STROBJ* text, TextRoute* out);
