// The DDI handlers GDI calls, as typed function pointers taken from
// the driver's DRVFN table. A table entry is a PFN; it is turned back into
// its true type through void(*)(), the conversion the driver made to store
// it.
#pragma once

#include "engine/winddi.h"

using PFN_DrvEnablePDEV = DHPDEV (*)(DEVMODEW*, LPWSTR, ULONG, HSURF*, ULONG, ULONG*, ULONG, DEVINFO*, HDEV,
                                     LPWSTR, HANDLE);
using PFN_DrvCompletePDEV = void (*)(DHPDEV, HDEV);
using PFN_DrvResetPDEV = BOOL (*)(DHPDEV, DHPDEV);
using PFN_DrvDisablePDEV = void (*)(DHPDEV);
using PFN_DrvEnableSurface = HSURF (*)(DHPDEV);
using PFN_DrvDisableSurface = void (*)(DHPDEV);
using PFN_DrvStartDoc = BOOL (*)(SURFOBJ*, LPWSTR, DWORD);
using PFN_DrvEndDoc = BOOL (*)(SURFOBJ*, FLONG);
using PFN_DrvStartPage = BOOL (*)(SURFOBJ*);
using PFN_DrvSendPage = BOOL (*)(SURFOBJ*);
using PFN_DrvStartBanding = BOOL (*)(SURFOBJ*, POINTL*);
using PFN_DrvNextBand = BOOL (*)(SURFOBJ*, POINTL*);
using PFN_DrvCopyBits = BOOL (*)(SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*);
using PFN_DrvBitBlt = BOOL (*)(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*, POINTL*, BRUSHOBJ*,
                               POINTL*, ROP4);
using PFN_DrvEscape = ULONG (*)(SURFOBJ*, ULONG, ULONG, PVOID, ULONG, PVOID);
using PFN_DrvStretchBlt = BOOL (*)(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*,
                                   RECTL*, RECTL*, POINTL*, ULONG);
using PFN_DrvStrokePath = BOOL (*)(SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, POINTL*, LINEATTRS*, MIX);
using PFN_DrvFillPath = BOOL (*)(SURFOBJ*, PATHOBJ*, CLIPOBJ*, BRUSHOBJ*, POINTL*, MIX, FLONG);
using PFN_DrvStrokeAndFillPath = BOOL (*)(SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, LINEATTRS*, BRUSHOBJ*,
                                          POINTL*, MIX, FLONG);
using PFN_DrvTextOut = BOOL (*)(SURFOBJ*, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*,
                                POINTL*, MIX);

using PFN_DrvQueryFont = IFIMETRICS* (*)(DHPDEV, ULONG_PTR, ULONG, ULONG_PTR*);
using PFN_DrvQueryFontTree = PVOID (*)(DHPDEV, ULONG_PTR, ULONG, ULONG, ULONG_PTR*);
using PFN_DrvQueryAdvanceWidths = BOOL (*)(DHPDEV, FONTOBJ*, ULONG, HGLYPH*, PVOID, ULONG);
using PFN_DrvDestroyFont = void (*)(FONTOBJ*);

using PFN_DrvQueryDriverInfo = BOOL (*)(DWORD, PVOID, DWORD, PDWORD);
using PFN_DrvEnableDriver = BOOL (*)(ULONG, ULONG, DRVENABLEDATA*);
using PFN_DrvDisableDriver = void (*)();

// DrvEndDoc flag: the document was cut short.
constexpr FLONG ED_ABORTDOC = 1;

// Every entry starts null. The device font code checks QueryFont, QueryFontTree and
// QueryAdvanceWidths before calling them. A null DestroyFont means the driver is never told that a
// face was dropped.
struct DdiFunctions {
  // In the DDI a device comes up through EnablePDEV, then CompletePDEV, which hands the driver
  // GDI's HDEV, then EnableSurface. It goes down through DisableSurface, then DisablePDEV.
  // device_face_list keys its cache on the DHPDEV that EnablePDEV returns.
  PFN_DrvEnablePDEV EnablePDEV = nullptr;
  PFN_DrvCompletePDEV CompletePDEV = nullptr;
  // ResetPDEV gets the old and the new device, so the driver can carry its state across a reset.
  // The new DHPDEV then no longer matches the cached face list or any realised device face.
  PFN_DrvResetPDEV ResetPDEV = nullptr;
  PFN_DrvDisablePDEV DisablePDEV = nullptr;
  PFN_DrvEnableSurface EnableSurface = nullptr;
  PFN_DrvDisableSurface DisableSurface = nullptr;
  // StartDoc and EndDoc bracket a document. EndDoc's flags carry ED_ABORTDOC when the document was
  // cut short.
  PFN_DrvStartDoc StartDoc = nullptr;
  PFN_DrvEndDoc EndDoc = nullptr;
  // StartPage opens a page, and SendPage sends it once it has been drawn.
  PFN_DrvStartPage StartPage = nullptr;
  PFN_DrvSendPage SendPage = nullptr;
  // StartBanding gives the first band's origin and NextBand gives each following one. A band's
  // replay is shifted by that origin.
  PFN_DrvStartBanding StartBanding = nullptr;
  PFN_DrvNextBand NextBand = nullptr;
  // Optional transfers: the engine's own serve what the driver lacks.
  PFN_DrvCopyBits CopyBits = nullptr;
  PFN_DrvBitBlt BitBlt = nullptr;
  PFN_DrvStretchBlt StretchBlt = nullptr;
  PFN_DrvEscape Escape = nullptr;
  // Optional path drawing, served the same way.
  PFN_DrvStrokePath StrokePath = nullptr;
  PFN_DrvFillPath FillPath = nullptr;
  PFN_DrvStrokeAndFillPath StrokeAndFillPath = nullptr;
  // TextOut takes a STROBJ and a FONTOBJ, the kinds that dc_font_strobj and dc_font_object return.
  PFN_DrvTextOut TextOut = nullptr;
  // Device fonts (gdi/device_font_map.h).
  PFN_DrvQueryFont QueryFont = nullptr;
  // QueryFontTree is asked for a face's glyph set, which maps Unicode runs to handles.
  // QueryAdvanceWidths answers in sixteenths of a pixel, which read_widths rounds to whole pixels.
  PFN_DrvQueryFontTree QueryFontTree = nullptr;
  PFN_DrvQueryAdvanceWidths QueryAdvanceWidths = nullptr;
  // DestroyFont is called only for a face whose pvConsumer the driver set, and only before the
  // device is disabled.
  PFN_DrvDestroyFont DestroyFont = nullptr;
};
