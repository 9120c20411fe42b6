// The device faces of a device context: the printer's resident fonts the
// model names, offered to GDI as faces 1..deviceFontCount. Each face is its
// font-metric record (font/font_resource.h): the compiled-in resource for
// a scalable face, a private copy from the device context's pool for a
// bitmap face, which DrvQueryFont rescales in place.
#pragma once

#include "common/settings/printer_settings.h"
#include "pdev/driver_pdev.h"

// How many device faces a device context offers: the model's fonts, or
// none when the system's ANSI code page is not 1252 or the settings do not
// ask for the printer's fonts.
ULONG device_face_count(const PrinterSettings& printer, const PrivateSettings& settings,
                        const ModelData* model);

// Fills the face list (pdev->fontRecords, sized for deviceFontCount) from
// ModelData's font list. FALSE when an entry, its resource or a copy is
// missing; what was allocated stays in the pool.
BOOL load_device_fonts(DriverPdev* pdev);

// The record of face `face` (1-based), or null when the index is outside
// 1..deviceFontCount.
void* device_face(const DriverPdev* pdev, ULONG face);
