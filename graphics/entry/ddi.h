// The DDI handlers of KLGR64's function table, with their GDI signatures.
// Each is defined in the file of the concern it belongs to.
#pragma once

#include "engine/winddi.h"
#include "kernel/export.h"

// Each handler here sits once in kDdiTable beside its INDEX_ value, stored as a PFN. GDI casts it
// back to the signature declared here, so these signatures must match GDI's exactly. DrvEnablePDEV
// loads ModelData under the model-data lock that DrvEnableDriver initialises.
KL_EXPORT DHPDEV DrvEnablePDEV(DEVMODEW* pdm, LPWSTR pwszLogAddress, ULONG cPat,
                               HSURF* phsurfPatterns, ULONG cjCaps, ULONG* pdevcaps,
                               ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev,
                               LPWSTR pwszDeviceName, HANDLE hDriver);
KL_EXPORT BOOL DrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew);
KL_EXPORT void DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev);
KL_EXPORT void DrvDisablePDEV(DHPDEV dhpdev);
KL_EXPORT HSURF DrvEnableSurface(DHPDEV dhpdev);
KL_EXPORT void DrvDisableSurface(DHPDEV dhpdev);
KL_EXPORT BOOL DrvBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                         XLATEOBJ* pxlo, RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask,
                         BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4);
KL_EXPORT BOOL DrvStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                             XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg,
                             RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask, ULONG iMode);
KL_EXPORT BOOL DrvCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo,
                           RECTL* prclDest, POINTL* pptlSrc);
// Runs checked_pdev on pso and returns FALSE. A record that passes the check leaves
// ERROR_CALL_NOT_IMPLEMENTED as the last error, and a bad one keeps the check's own error.
KL_EXPORT BOOL DrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco,
                          RECTL* prclExtra, RECTL* prclOpaque, BRUSHOBJ* pboFore,
                          BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);
KL_EXPORT IFIMETRICS* DrvQueryFont(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG_PTR* pid);
KL_EXPORT PVOID DrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG iMode,
                                 ULONG_PTR* pid);
KL_EXPORT LONG DrvQueryFontData(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg,
                                GLYPHDATA* pgd, PVOID pv, ULONG cjSize);
KL_EXPORT BOOL DrvSendPage(SURFOBJ* pso);
KL_EXPORT BOOL DrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                             BRUSHOBJ* pbo, POINTL* pptlBrushOrg, LINEATTRS* plineattrs,
                             MIX mix);
KL_EXPORT BOOL DrvFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo,
                           POINTL* pptlBrushOrg, MIX mix, FLONG flOptions);
KL_EXPORT BOOL DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                                    BRUSHOBJ* pboStroke, LINEATTRS* plineattrs,
                                    BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                                    FLONG flOptions);
// Its record, read through brush_bits and brush_colours, is one block: the 28-byte RealizedBrush
// header, the pattern rows, then the colour table at colourOffset. iHatch is kept in style
// unchanged.
KL_EXPORT BOOL DrvRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern,
                               SURFOBJ* psoMask, XLATEOBJ* pxlo, ULONG iHatch);
KL_EXPORT BOOL DrvStartPage(SURFOBJ* pso);
KL_EXPORT BOOL DrvStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId);
KL_EXPORT ULONG DrvEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut,
                          PVOID pvOut);
KL_EXPORT ULONG DrvDrawEscape(SURFOBJ* pso, ULONG iEsc, CLIPOBJ* pco, RECTL* prcl, ULONG cjIn,
                              PVOID pvIn);
KL_EXPORT BOOL DrvEndDoc(SURFOBJ* pso, FLONG fl);
KL_EXPORT ULONG DrvGetGlyphMode(DHPDEV dhpdev, FONTOBJ* pfo);
KL_EXPORT BOOL DrvStartBanding(SURFOBJ* pso, POINTL* pptl);
KL_EXPORT BOOL DrvNextBand(SURFOBJ* pso, POINTL* pptl);
KL_EXPORT ULONG DrvDitherColor(DHPDEV dhpdev, ULONG iMode, ULONG rgb, ULONG* pul);
KL_EXPORT BOOL DrvQueryAdvanceWidths(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH* phg,
                                     PVOID pvWidths, ULONG cGlyphs);

// The driver's own entries.
KL_EXPORT BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);
// Answers only DRVQUERY_USERMODE. It writes sizeof(DWORD) to needed before checking the buffer, so
// a call failing with ERROR_INSUFFICIENT_BUFFER still reports the size. On success the buffer
// holds 1.
KL_EXPORT BOOL DrvQueryDriverInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed);
// Fails with ERROR_BAD_DRIVER_LEVEL for an engine below NT5, a short size or a null block.
// Otherwise it fills in the 28-entry table, initialises the lock, reads the OS version (zeroed on
// failure) and builds the 256-glyph set. It returns FALSE only when that set is null.
KL_EXPORT BOOL DrvEnableDriver(ULONG engineVersion, ULONG size, DRVENABLEDATA* enableData);
// Frees the glyph set and deletes the lock, so it must follow DrvEnableDriver and the last device
// context. The cleared pointer skips a second free.
KL_EXPORT void DrvDisableDriver();
