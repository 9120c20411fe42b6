// Device faces of a printer DC: the fonts its driver offers (DEVINFO.cFonts
// faces, described by DrvQueryFont and DrvQueryFontTree), found by name
// when an application selects a font, and realised as GDI realises them:
// a FONTOBJ of FO_TYPE_DEVICE with the transform from the face's design
// units to the device, metrics scaled from its IFIMETRICS and advances from
// DrvQueryAdvanceWidths. The text and measuring calls reach the DC's font
// through the dc_font_* functions here, which answer for a device face or
// hand over to the engine's realised TrueType font.
//
// A realised face keeps no pointer into the driver's memory, only copies,
// so it outlives a reset of the device; a font whose realisation the
// driver marked (pvConsumer) is given to DrvDestroyFont when it is dropped
// while the device that realised it is still enabled.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/ifimetrics.h"

#include "engine/font_realize.h"
#include "engine/strobj_control.h"
#include "gdi/dc_private.h"

struct DcFont;
struct DeviceFaceFont;

// One face the driver offers, as DrvQueryFont and its glyph set give it.
struct DeviceFaceInfo {
  ULONG face = 0;  // 1-based
  std::u16string name;
  IFIMETRICS ifi{};
  std::vector<std::pair<WCHAR, HGLYPH>> glyphs;  // by Unicode value
};

struct DeviceFaceList {
  DHPDEV pdev = nullptr;
  std::vector<DeviceFaceInfo> faces;
  // The faces realised on this device and still held, which the driver
  // must see go (DrvDestroyFont) before the device does.
  mutable std::vector<std::weak_ptr<DeviceFaceFont>> realised;
};

// The faces of the printer's enabled device, read once per device.
std::shared_ptr<const DeviceFaceList> device_face_list(PrinterDevice* dev);
// GetTextMetricsW's numbers of a face drawn at `scale` pixels per design
// unit with an em of `em` pixels.
KlTextMetrics device_face_metrics(const IFIMETRICS& ifi, double scale, LONG em, const LOGFONTW& lf);

// The device face `lf` names on the DC's printer, realised for `device`;
// null when the DC is not a printer's, its driver offers no faces, or none
// is named so (the DC then realises a TrueType font).
std::shared_ptr<DeviceFaceFont> realize_device_face(DeviceContext* dc, const LOGFONTW& lf,
                                                    const KlFontDevice& device);
// Before the device is disabled: DrvDestroyFont for each of its realised
// faces the driver marked, and the face list forgotten.
void release_device_faces(PrinterDevice* dev);
// Whether `f` was realised on the DC's current device.
bool device_face_current(const DeviceFaceFont& f, const DeviceContext& dc);

// The DC font's answers, for a device face or the engine's font alike.
void dc_font_glyphs(const DcFont& f, const WCHAR* text, ULONG count, HGLYPH* glyphs);
bool dc_font_advances(const DcFont& f, const HGLYPH* glyphs, ULONG count, LONG* advances);
void dc_font_baseline(const DcFont& f, double* dx, double* dy);
const KlTextMetrics& dc_font_metrics(const DcFont& f);
LONG dc_font_em_height(const DcFont& f);
LONG dc_font_em_width(const DcFont& f);
std::u16string dc_font_face_name(const DcFont& f);
FONTOBJ* dc_font_object(const DcFont& f);
// The string object of a run; a device face's run must carry positions.
STROBJ* dc_font_strobj(const DcFont& f, const KlTextRun& run);
ULONG dc_font_extra_rects(const DcFont& f, const STROBJ* str, RECTL out[3]);
