// The driver modules of this build, for printers whose driver files are
// registered by name without being installed: GDI loads the graphics
// module KL_GRAPHICS_MODULE names (gdi/driver_path.h), the spooler sends
// events to the interface module KL_INTERFACE_MODULE names. Each call
// points its variable at this build's module unless it is set already.
#pragma once

void use_build_graphics_module();
void use_build_interface_module();
