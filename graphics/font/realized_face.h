// What a font query made with a FONTOBJ works on: the device context, the
// face's record and the font's transform.
#pragma once

#include "engine/fontobj.h"
#include "pdev/driver_pdev.h"

struct RealizedFace {
  DriverPdev* pdev;
  void* record;  // font/font_resource.h
  XFORMOBJ* xform;
};

// False for a foreign device context or a face index (FONTOBJ.iFace)
// outside 1..count, both with ERROR_INVALID_PARAMETER, and for a font
// whose transform GDI cannot give (no error code of ours).
bool realize_face(DHPDEV dhpdev, FONTOBJ* pfo, RealizedFace* out);
