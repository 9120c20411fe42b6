// The printer-data values that mirror fields of a settings record: the
// accessories, memory, RAM disk and the paper assigned to each tray. The
// interface module applies them to every record it builds and writes them
// back from the device page.
//
//   "ACC"            accessories (low 16 bits), accessories2 (high)
//   "RAM"            RAM, megabytes
//   "RAMDISK"        RAM disk on (high 16 bits) and size (low); only when
//                    deviceCaps has 0x1
//   "Tray1", "Tray2" traysPaper entries 0 and 1 (first values)
//   "Tray3"          entry 2, when trayCaps has 0x10 or 0x20
//   "Tray4"          entry 3, when trayCaps has 0x40 or 0x80
//   "TF1".."TF7"     entries 4..10, when trayCaps has 0x100 or 0x200
//   "Tray1ID".."Tray4ID"  second values of entries 0..3, when trayCaps
//                    has 0x10000
//   "MPTray"         entry 11
//   "UNDEFTray"      DefaultSource
#pragma once

#include "common/settings/driver_devmode.h"
#include "kernel/windef.h"

// Reads the values into `p`; a missing value leaves its field. Then bit
// 0x1 of storageFlags is set when accessories has any of 0x700 or the RAM
// disk is on, and cleared otherwise.
void apply_printer_data(HANDLE printer, PrivateSettings& p);

// Writes every value of the list from `p` (with the same conditions).
// Returns TRUE when every write succeeded.
BOOL write_record_printer_data(HANDLE printer, const PrivateSettings& p);
