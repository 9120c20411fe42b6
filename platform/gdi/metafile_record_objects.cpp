// Playing a metafile's object records: pens, extended pens, brushes
// (solid, hatched, DIB pattern, monochrome), fonts and palettes made into
// the playback's object table, selected (table slots, or stock objects
// with the high bit) and deleted. Palettes have no object on this GDI:
// their slots stay empty and selecting or realising one does nothing,
// since every device here takes colours as RGB.
#include <cstring>
#include <vector>

#include "gdi/metafile_playback.h"
#include "kernel/errors.h"

namespace {

template <class T>
const T* as(const emf::Record& r) {
  return std::get_if<T>(&r.view);
}

// Puts a new object in slot `index`, freeing what was there.
Played store(Playback& pb, DWORD index, HGDIOBJ object) {
  if (!object) return Played::Failed;
  if (index == 0 || index >= pb.object_count) {
    DeleteObject(object);
    SetLastError(ERROR_INVALID_PARAMETER);
    return Played::Failed;
  }
  if (pb.objects[index] && !DeleteObject(pb.objects[index])) pb.deferred.push_back(pb.objects[index]);
  pb.objects[index] = object;
  return Played::Done;
}

Played create_pen(Playback& pb, const emf::EMRCREATEPEN& r) {
  const LOGPEN lp{r.lopn.lopnStyle, POINT{r.lopn.lopnWidth.x, 0}, r.lopn.lopnColor};
  return store(pb, r.ihPen, CreatePenIndirect(&lp));
}

Played create_ext_pen(Playback& pb, const emf::ExtPenView& v) {
  const emf::EXTLOGPEN32& e = v.pen.elp;
  std::vector<DWORD> style(v.style.size() / 4);
  for (DWORD i = 0; i < style.size(); ++i) style[i] = v.style_entry(i);
  PackedDib pattern;
  LOGBRUSH lb{e.elpBrushStyle, e.elpColor, e.elpHatch};
  if (v.pattern.present()) {
    if (!pack_dib(v.pattern, &pattern)) return Played::Failed;
    lb.lbStyle = BS_DIBPATTERNPT;
    lb.lbColor = DIB_RGB_COLORS;
    lb.lbHatch = reinterpret_cast<ULONG_PTR>(pattern.bmi());
  } else if (lb.lbStyle == BS_DIBPATTERNPT || lb.lbStyle == BS_DIBPATTERN || lb.lbStyle == BS_PATTERN) {
    SetLastError(ERROR_INVALID_PARAMETER);  // a pattern pen without its picture
    return Played::Failed;
  }
  return store(pb, v.pen.ihPen,
               ExtCreatePen(e.elpPenStyle, e.elpWidth, &lb, static_cast<DWORD>(style.size()),
                            style.empty() ? nullptr : style.data()));
}

// Pattern styles carry no picture in this record: refused rather than
// letting the hatch field stand for an address.
Played create_brush(Playback& pb, const emf::EMRCREATEBRUSHINDIRECT& r) {
  if (r.lb.lbStyle == BS_PATTERN || r.lb.lbStyle == BS_DIBPATTERN || r.lb.lbStyle == BS_DIBPATTERNPT) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return Played::Failed;
  }
  const LOGBRUSH lb{r.lb.lbStyle, r.lb.lbColor, r.lb.lbHatch};
  return store(pb, r.ihBrush, CreateBrushIndirect(&lb));
}

// A monochrome brush is a one-bit DIB pattern whose two colours are the
// text and background colours at drawing time; GDI's DIB pattern brush
// from a one-bit picture keeps that rule.
Played create_dib_brush(Playback& pb, const emf::DibBrushView& v) {
  PackedDib packed;
  if (!pack_dib(v.pattern, &packed)) return Played::Failed;
  return store(pb, v.brush.ihBrush, CreateDIBPatternBrushPt(packed.bmi(), DIB_RGB_COLORS));
}

Played create_font(Playback& pb, const emf::FontView& v) {
  return store(pb, v.font.ihFont, CreateFontIndirectW(&v.font.elfw));
}

HGDIOBJ object_at(Playback& pb, DWORD index) {
  if (index & emf::ENHMETA_STOCK_OBJECT) return GetStockObject(static_cast<int>(index & ~emf::ENHMETA_STOCK_OBJECT));
  return index < pb.object_count ? pb.objects[index] : nullptr;
}

Played select(Playback& pb, DWORD index) {
  HGDIOBJ o = object_at(pb, index);
  if (!o || index == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return Played::Failed;
  }
  const HGDIOBJ old = SelectObject(pb.hdc, o);
  return played(old != nullptr && old != HGDI_ERROR);
}

// An object still selected is freed once playback restores the DC.
Played remove(Playback& pb, DWORD index) {
  if (index == 0 || index >= pb.object_count || (index & emf::ENHMETA_STOCK_OBJECT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return Played::Failed;
  }
  HGDIOBJ o = pb.objects[index];
  pb.objects[index] = nullptr;
  if (o && !DeleteObject(o)) pb.deferred.push_back(o);
  return Played::Done;
}

}  // namespace

bool play_object_record(Playback& pb, const emf::Record& record, Played* result) {
  switch (record.type) {
    case emf::EMR_CREATEPEN:
      if (const auto* r = as<emf::EMRCREATEPEN>(record)) *result = create_pen(pb, *r);
      return true;
    case emf::EMR_EXTCREATEPEN:
      if (const auto* v = as<emf::ExtPenView>(record)) *result = create_ext_pen(pb, *v);
      return true;
    case emf::EMR_CREATEBRUSHINDIRECT:
      if (const auto* r = as<emf::EMRCREATEBRUSHINDIRECT>(record)) *result = create_brush(pb, *r);
      return true;
    case emf::EMR_CREATEDIBPATTERNBRUSHPT:
    case emf::EMR_CREATEMONOBRUSH:
      if (const auto* v = as<emf::DibBrushView>(record)) *result = create_dib_brush(pb, *v);
      return true;
    case emf::EMR_EXTCREATEFONTINDIRECTW:
      if (const auto* v = as<emf::FontView>(record)) *result = create_font(pb, *v);
      return true;
    case emf::EMR_SELECTOBJECT:
      if (const auto* r = as<emf::EMRSELECTOBJECT>(record)) *result = select(pb, r->ihObject);
      return true;
    case emf::EMR_DELETEOBJECT:
      if (const auto* r = as<emf::EMRSELECTOBJECT>(record)) *result = remove(pb, r->ihObject);
      return true;
    case emf::EMR_CREATEPALETTE:
    case emf::EMR_SELECTPALETTE:
    case emf::EMR_REALIZEPALETTE:
    case emf::EMR_SETPALETTEENTRIES:
    case emf::EMR_RESIZEPALETTE:
      *result = Played::Done;
      return true;
    default: return false;
  }
}
