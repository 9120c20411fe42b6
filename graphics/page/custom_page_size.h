// The custom page size: the model's CustomPageSize invocation preceded by
// its five parameters in the order the model declares them.
#pragma once

#include "pdev/driver_pdev.h"

BOOL write_custom_page_size(DriverPdev* pdev);
// A ModelData length as tenths of a millimetre (through micrometres).
LONG model_to_tenths(LONG u);
