// The DDI function table in its stored order. Only these 28 functions are
// hooked; GDI's defaults serve the rest.
#include "entry/ddi_table.h"

#include "entry/ddi.h"

namespace {
// Through void(*)(), the one function type every other converts to without
// a warning; GDI casts back to the handler's true type before calling.
template <typename F>
PFN as_pfn(F* f) {
  return reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(f));
}
}  // namespace

const DRVFN kDdiTable[kDdiTableSize] = {
    {INDEX_DrvEnablePDEV, as_pfn(DrvEnablePDEV)},
    {INDEX_DrvResetPDEV, as_pfn(DrvResetPDEV)},
    {INDEX_DrvCompletePDEV, as_pfn(DrvCompletePDEV)},
    {INDEX_DrvDisablePDEV, as_pfn(DrvDisablePDEV)},
    {INDEX_DrvEnableSurface, as_pfn(DrvEnableSurface)},
    {INDEX_DrvDisableSurface, as_pfn(DrvDisableSurface)},
    {INDEX_DrvBitBlt, as_pfn(DrvBitBlt)},
    {INDEX_DrvStretchBlt, as_pfn(DrvStretchBlt)},
    {INDEX_DrvCopyBits, as_pfn(DrvCopyBits)},
    {INDEX_DrvTextOut, as_pfn(DrvTextOut)},
    {INDEX_DrvQueryFont, as_pfn(DrvQueryFont)},
    {INDEX_DrvQueryFontTree, as_pfn(DrvQueryFontTree)},
    {INDEX_DrvQueryFontData, as_pfn(DrvQueryFontData)},
    {INDEX_DrvSendPage, as_pfn(DrvSendPage)},
    {INDEX_DrvStrokePath, as_pfn(DrvStrokePath)},
    {INDEX_DrvFillPath, as_pfn(DrvFillPath)},
    {INDEX_DrvStrokeAndFillPath, as_pfn(DrvStrokeAndFillPath)},
    {INDEX_DrvRealizeBrush, as_pfn(DrvRealizeBrush)},
    {INDEX_DrvStartPage, as_pfn(DrvStartPage)},
    {INDEX_DrvStartDoc, as_pfn(DrvStartDoc)},
    {INDEX_DrvEscape, as_pfn(DrvEscape)},
    {INDEX_DrvDrawEscape, as_pfn(DrvDrawEscape)},
    {INDEX_DrvEndDoc, as_pfn(DrvEndDoc)},
    {INDEX_DrvGetGlyphMode, as_pfn(DrvGetGlyphMode)},
    {INDEX_DrvStartBanding, as_pfn(DrvStartBanding)},
    {INDEX_DrvNextBand, as_pfn(DrvNextBand)},
    {INDEX_DrvDitherColor, as_pfn(DrvDitherColor)},
    {INDEX_DrvQueryAdvanceWidths, as_pfn(DrvQueryAdvanceWidths)},
};
