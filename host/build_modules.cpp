// Pointing GDI and the spooler at this build's modules.
#include "host/build_modules.h"

#include <cstdlib>

void use_build_graphics_module() { setenv("KL_GRAPHICS_MODULE", KL_BUILD_GRAPHICS_MODULE, 0); }
void use_build_interface_module() { setenv("KL_INTERFACE_MODULE", KL_BUILD_INTERFACE_MODULE, 0); }
