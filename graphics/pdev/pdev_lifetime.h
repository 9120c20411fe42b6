// Freeing a device context: the blocks it owns outside its pool, the
// palette, then the pool, which holds the record itself.
#pragma once

#include "pdev/driver_pdev.h"

void free_pdev(DriverPdev* pdev);
