// The recording hooks of state, object, line, shape, path and text calls:
// each writes the record GDI's player reads back for the call
// (gdi/emf_format.h), points and rectangles in the call's logical units.
// Objects go into the metafile's table on their first selection: pens
// (EMR_CREATEPEN, or EMR_EXTCREATEPEN with the style entries of an
// extended one), brushes (EMR_CREATEBRUSHINDIRECT, or a DIB pattern record
// carrying the pattern's picture) and fonts; stock objects are named by
// their index. Bitmap transfers are in emf_record_bitmaps.cpp.
#include <algorithm>
#include <cstring>
#include <vector>

#include "gdi/dc_private.h"
#include "gdi/emf_dib_record.h"
#include "gdi/emf_recorder.h"
#include "gdi/gdi_draw.h"
#include "kernel/errors.h"

namespace {

// Writes a fixed-size record byte for byte as it lies in memory, followed by `extra`.
template <class T>
void add(EmfRecorder* r, DWORD type, const T& record, const std::vector<BYTE>& extra = {}) {
  r->add(type, &record, sizeof record, extra);
}

// Sets *rec to the DC's recorder. The DC is returned only when a recorder exists, so callers need
// test only the result before using both.
DeviceContext* metafile_dc(HDC hdc, EmfRecorder** rec) {
  *rec = emf_recorder(hdc);
  return *rec ? gdi_lookup_as<DeviceContext>(hdc, GdiKind::Dc) : nullptr;
}

// Gives the smallest box that holds every point. It needs count >= 1, since it starts from pts[0].
// The points (3,5) and (1,9) give 1,5,3,9.
RECTL box_of(const POINT* pts, std::size_t count) {
  RECTL b{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
  for (std::size_t i = 1; i < count; ++i) {
    b.left = std::min(b.left, pts[i].x);
    b.top = std::min(b.top, pts[i].y);
    b.right = std::max(b.right, pts[i].x);
    b.bottom = std::max(b.bottom, pts[i].y);
  }
  return b;
}

RECTL ordered(int l, int t, int r, int b) { return RECTL{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)}; }

std::vector<BYTE> bytes_of(const void* p, std::size_t n) {
  const auto* b = static_cast<const BYTE*>(p);
  return std::vector<BYTE>(b, b + n);
}

// The stock index of a stock object, with the metafile's stock bit.
bool stock_index(HGDIOBJ obj, DWORD* index) {
  // Only objects flagged as stock are matched, by comparing them with GetStockObject for each
  // index from 0 to DC_PEN. The last error those calls leave is restored on both paths. A match
  // gives the index with ENHMETA_STOCK_OBJECT set, so a stock object is never written into the
  // table.
  const GdiObject* o = gdi_lookup(obj);
  if (!o || !o->stock) return false;
  const DWORD error = GetLastError();
  for (int i = 0; i <= DC_PEN; ++i)
    if (GetStockObject(i) == obj) {
      *index = emf::ENHMETA_STOCK_OBJECT | static_cast<DWORD>(i);
      SetLastError(error);
      return true;
    }
  SetLastError(error);
  return false;
}

// The search for an empty entry starts at index 1. When no entry is free, the table grows by one
// and the new last index is used. The caller fills the entry.
DWORD free_slot(EmfRecorder* r) {
  for (DWORD i = 1; i < r->slots.size(); ++i)
    if (!r->slots[i]) return i;
  r->slots.push_back(nullptr);
  return static_cast<DWORD>(r->slots.size() - 1);
}

void write_pen(EmfRecorder* r, DWORD slot, const PenObject& p) {
  // A plain pen keeps only its width, as the x of the LOGPEN width point. An extended pen carries
  // its user style entries as DWORDs after the fixed part, with their count in elpNumEntries.
  if (!p.extended) {
    const emf::EMRCREATEPEN rec{{}, slot, LOGPEN{p.style, POINT{static_cast<LONG>(p.width), 0}, p.color}};
    add(r, emf::EMR_CREATEPEN, rec);
    return;
  }
  emf::EMREXTCREATEPEN rec{};
  rec.ihPen = slot;
  rec.elp = emf::EXTLOGPEN32{p.style, p.width, p.brush_style, p.color, static_cast<ULONG>(p.hatch),
                             static_cast<DWORD>(p.user_style.size())};
  add(r, emf::EMR_EXTCREATEPEN, rec, bytes_of(p.user_style.data(), p.user_style.size() * sizeof(DWORD)));
}

void write_brush(EmfRecorder* r, DWORD slot, const BrushObject& b) {
  if (!b.pattern) {
    const emf::EMRCREATEBRUSHINDIRECT rec{
        {}, slot, emf::LOGBRUSH32{b.logical.lbStyle, b.logical.lbColor, static_cast<ULONG>(b.logical.lbHatch)}};
    add(r, emf::EMR_CREATEBRUSHINDIRECT, rec);
    return;
  }
  // A pattern brush carries its picture top-down, with the BITMAPINFO right after the fixed part
  // and the bits after that. The record type tells whether it is a monochrome pattern.
  const EmfDib dib = emf_dib_of(*b.pattern, false);
  emf::EMRCREATEDIBPATTERNBRUSHPT rec{};
  rec.ihBrush = slot;
  rec.iUsage = emf::DIB_RGB_COLORS;
  rec.offBmi = sizeof rec;
  rec.cbBmi = static_cast<DWORD>(dib.info.size());
  rec.offBits = rec.offBmi + rec.cbBmi;
  rec.cbBits = static_cast<DWORD>(dib.bits.size());
  std::vector<BYTE> extra = dib.info;
  extra.insert(extra.end(), dib.bits.begin(), dib.bits.end());
  add(r, b.monochrome_pattern ? emf::EMR_CREATEMONOBRUSH : emf::EMR_CREATEDIBPATTERNBRUSHPT, rec, extra);
}

// Writes the object into a free slot; false for an object a metafile
// does not hold (bitmaps, regions).
bool write_object(EmfRecorder* r, HGDIOBJ obj, DWORD* slot) {
  // A slot is found before the object's kind is checked. For any kind other than pen, brush or
  // font, nothing is written and the caller records no selection.
  GdiObject* o = gdi_lookup(obj);
  if (!o) return false;
  const DWORD s = free_slot(r);
  switch (o->kind) {
    case GdiKind::Pen: write_pen(r, s, *static_cast<PenObject*>(o)); break;
    case GdiKind::Brush: write_brush(r, s, *static_cast<BrushObject*>(o)); break;
    case GdiKind::Font: {
      const emf::EMREXTCREATEFONTINDIRECTW rec{{}, s, static_cast<FontObject*>(o)->logical};
      add(r, emf::EMR_EXTCREATEFONTINDIRECTW, rec);
      break;
    }
    default: return false;
  }
  // The table is kept in both directions: slots maps an index to a handle and slot_of maps a
  // handle to an index. A later selection of the same object therefore reuses its slot instead of
  // writing it again.
  r->slots[s] = obj;
  r->slot_of[obj] = s;
  *slot = s;
  return true;
}

// A poly record: the fixed part, then `count` POINTLs.
template <class Fixed>
std::vector<BYTE> points_of(const POINT* pts, std::size_t count) {
  // Each POINT is copied field by field into a POINTL, and the array comes back as raw bytes to
  // follow the fixed part.
  std::vector<POINTL> p(count);
  for (std::size_t i = 0; i < count; ++i) p[i] = POINTL{pts[i].x, pts[i].y};
  return bytes_of(p.data(), p.size() * sizeof(POINTL));
}

}  // namespace

void emf_record_value(HDC hdc, DWORD type, DWORD value) {
  // Any record type whose body is one DWORD is written with EMRSETMAPMODE's layout, whatever
  // `type` is.
  if (EmfRecorder* r = emf_recorder(hdc)) add(r, type, emf::EMRSETMAPMODE{{}, value});
}

void emf_record_point(HDC hdc, DWORD type, LONG x, LONG y) {
  // Any record type whose body is one point is written with EMRMOVETOEX's layout.
  if (EmfRecorder* r = emf_recorder(hdc)) add(r, type, emf::EMRMOVETOEX{{}, POINTL{x, y}});
}

void emf_record_bare(HDC hdc, DWORD type) {
  // Records with no body beyond the type and size use EMRABORTPATH's layout.
  if (EmfRecorder* r = emf_recorder(hdc)) add(r, type, emf::EMRABORTPATH{});
}

void emf_record_restore_dc(HDC hdc, int level) {
  if (EmfRecorder* r = emf_recorder(hdc)) add(r, emf::EMR_RESTOREDC, emf::EMRRESTOREDC{{}, level});
}

void emf_record_world(HDC hdc, DWORD type, const XFORM* xf, DWORD mode) {
  EmfRecorder* r = emf_recorder(hdc);
  if (!r) return;
  const XFORM identity{1, 0, 0, 1, 0, 0};
  const XFORM x = xf ? *xf : identity;
  // SetWorldTransform with a null transform records nothing, while ModifyWorldTransform with a
  // null one records the identity together with the given mode.
  if (type == emf::EMR_SETWORLDTRANSFORM) {
    if (xf) add(r, type, emf::EMRSETWORLDTRANSFORM{{}, x});
    return;
  }
  add(r, type, emf::EMRMODIFYWORLDTRANSFORM{{}, x, mode});
}

void emf_record_clip_rect(HDC hdc, DWORD type, int l, int t, int r, int b) {
  if (EmfRecorder* rec = emf_recorder(hdc)) add(rec, type, emf::EMREXCLUDECLIPRECT{{}, RECTL{l, t, r, b}});
}

void emf_record_select(HDC hdc, HGDIOBJ obj) {
  EmfRecorder* r = emf_recorder(hdc);
  if (!r) return;
  DWORD index = 0;
  // A stock object is named by its stock index. Otherwise an object already in the table is named
  // by its slot, and a new object is written first. An object the table cannot hold records no
  // selection.
  if (!stock_index(obj, &index)) {
    const auto it = r->slot_of.find(obj);
    if (it != r->slot_of.end())
      index = it->second;
    else if (!write_object(r, obj, &index))
      return;
  }
  add(r, emf::EMR_SELECTOBJECT, emf::EMRSELECTOBJECT{{}, index});
}

void emf_record_line_to(HDC hdc, int x, int y) {
  EmfRecorder* r = nullptr;
  DeviceContext* dc = metafile_dc(hdc, &r);
  if (!dc) return;
  // The bounds run from the current position, as the DC state holds it when this is called, to the
  // end point.
  const POINT from = dc->state.current_position;
  r->cover(*dc, ordered(from.x, from.y, x, y));
  add(r, emf::EMR_LINETO, emf::EMRLINETO{{}, POINTL{x, y}});
}

void emf_record_poly(HDC hdc, DWORD type, const POINT* pts, std::size_t count) {
  EmfRecorder* r = nullptr;
  DeviceContext* dc = metafile_dc(hdc, &r);
  // Null or empty point lists, and counts above the cap, record nothing.
  if (!dc || !pts || count == 0 || count > 0x1000000) return;
  const RECTL box = box_of(pts, count);
  r->cover(*dc, box);
  add(r, type, emf::EMRPOLYLINE{{}, box, static_cast<DWORD>(count)}, points_of<emf::EMRPOLYLINE>(pts, count));
}

void emf_record_poly_poly(HDC hdc, DWORD type, const POINT* pts, const DWORD* counts, std::size_t polys) {
  EmfRecorder* r = nullptr;
  DeviceContext* dc = metafile_dc(hdc, &r);
  if (!dc || !pts || !counts || polys == 0 || polys > 0x100000) return;
  std::size_t total = 0;
  // The box covers all `total` points, which follow the per-polygon counts in one array. A sum of
  // zero records nothing. The counts {3,4} give total 7: 8 bytes of counts, then 56 bytes of
  // points.
  for (std::size_t i = 0; i < polys; ++i) total += counts[i];
  if (total == 0 || total > 0x1000000) return;
  const RECTL box = box_of(pts, total);
  r->cover(*dc, box);
  std::vector<BYTE> extra = bytes_of(counts, polys * sizeof(DWORD));
  const std::vector<BYTE> points = points_of<emf::EMRPOLYPOLYLINE>(pts, total);
  extra.insert(extra.end(), points.begin(), points.end());
  add(r, type, emf::EMRPOLYPOLYLINE{{}, box, static_cast<DWORD>(polys), static_cast<DWORD>(total)}, extra);
}

void emf_record_poly_polygon(HDC hdc, const POINT* pts, const INT* counts, int polygons) {
  if (!emf_recorder(hdc) || !counts || polygons <= 0) return;
  std::vector<DWORD> sizes(static_cast<std::size_t>(polygons));
  // Negative polygon counts become zero, so {3,-1,4} becomes {3,0,4} with a total of 7.
  for (std::size_t i = 0; i < sizes.size(); ++i) sizes[i] = static_cast<DWORD>(std::max(counts[i], 0));
  emf_record_poly_poly(hdc, emf::EMR_POLYPOLYGON, pts, sizes.data(), sizes.size());
}

namespace {

// A shape's box as records keep it: inclusive on every side. A box drawn
// in GM_COMPATIBLE leaves out its right and bottom edges, so they move in
// by one; playback draws in GM_ADVANCED.
RECTL record_box(const DeviceContext& dc, int l, int t, int r, int b) {
  RECTL box = ordered(l, t, r, b);
  if (dc.state.graphics_mode == GM_COMPATIBLE) {
    // Rectangle(10,10,20,20) drawn in GM_COMPATIBLE is kept as 10,10,19,19.
    --box.right;
    --box.bottom;
  }
  return box;
}

}  // namespace

void emf_record_box(HDC hdc, DWORD type, int l, int t, int r, int b) {
  EmfRecorder* rec = nullptr;
  DeviceContext* dc = metafile_dc(hdc, &rec);
  if (!dc) return;
  const RECTL box = record_box(*dc, l, t, r, b);
  rec->cover(*dc, box);
  add(rec, type, emf::EMRELLIPSE{{}, box});
}

void emf_record_round_rect(HDC hdc, int l, int t, int r, int b, int w, int h) {
  EmfRecorder* rec = nullptr;
  DeviceContext* dc = metafile_dc(hdc, &rec);
  if (!dc) return;
  const RECTL box = record_box(*dc, l, t, r, b);
  rec->cover(*dc, box);
  add(rec, emf::EMR_ROUNDRECT, emf::EMRROUNDRECT{{}, box, SIZEL{w, h}});
}

void emf_record_arc(HDC hdc, DWORD type, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  EmfRecorder* rec = nullptr;
  DeviceContext* dc = metafile_dc(hdc, &rec);
  if (!dc) return;
  const RECTL box = record_box(*dc, l, t, r, b);
  rec->cover(*dc, box);
  add(rec, type, emf::EMRARC{{}, box, POINTL{xs, ys}, POINTL{xe, ye}});
}

// The path's own device bounds, as it stands when it is used.
void emf_record_path_use(HDC hdc, DWORD type) {
  EmfRecorder* r = nullptr;
  DeviceContext* dc = metafile_dc(hdc, &r);
  if (!dc) return;
  // The record always carries the path's device bounds, but only a closed path adds them to the
  // recorder's cover. The same layout serves every path-use type.
  const RECT b = dc->path.bounds();
  const RECTL device{b.left, b.top, b.right, b.bottom};
  if (dc->path_state == DeviceContext::PathState::closed) r->cover_device(device);
  add(r, type, emf::EMRFILLPATH{{}, device});
}

void emf_record_text(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                     const INT* dx) {
  EmfRecorder* r = nullptr;
  DeviceContext* dc = metafile_dc(hdc, &r);
  if (!dc || (count && !text) || count > 0x100000) return;
  // Bounds: the text's extent on every side of the reference point, and
  // the rectangle when it is painted or clips.
  const DWORD error = GetLastError();
  // The extent is measured with the DC's font, and the last error it leaves is restored. The
  // bounds are twice the extent centred on (x,y): an extent of 40x12 at (100,50) gives
  // 60,38,140,62.
  SIZE extent{};
  if (count) GetTextExtentPoint32W(hdc, text, static_cast<int>(count), &extent);
  SetLastError(error);
  r->cover(*dc, RECTL{x - extent.cx, y - extent.cy, x + extent.cx, y + extent.cy});
  if (rect) r->cover(*dc, ordered(rect->left, rect->top, rect->right, rect->bottom));
  emf::EMREXTTEXTOUTW rec{};
  rec.rclBounds = RECTL{x - extent.cx, y - extent.cy, x + extent.cx, y + extent.cy};
  rec.iGraphicsMode = static_cast<DWORD>(dc->state.graphics_mode);
  rec.emrtext.ptlReference = POINTL{x, y};
  rec.emrtext.nChars = count;
  rec.emrtext.offString = sizeof rec;
  // ETO_NO_RECT is cleared from the options, and rcl is filled only when a rectangle is given.
  rec.emrtext.fOptions = options & ~emf::ETO_NO_RECT;
  if (rect) rec.emrtext.rcl = RECTL{rect->left, rect->top, rect->right, rect->bottom};
  std::vector<BYTE> extra = bytes_of(text, count * sizeof(WCHAR));
  // The string is padded with zeros to a multiple of 4 bytes. Three characters take 6 bytes and
  // are padded to 8, so the spacing that follows starts 4-aligned.
  extra.resize((extra.size() + 3) & ~std::size_t{3}, 0);
  if (dx && count) {
    // With ETO_PDY the spacing holds an x and a y for each character, twice `count` INTs. offDx
    // stays zero when no spacing is given.
    const std::size_t n = (options & emf::ETO_PDY) ? 2 * std::size_t{count} : count;
    rec.emrtext.offDx = static_cast<DWORD>(sizeof rec + extra.size());
    const std::vector<BYTE> spacing = bytes_of(dx, n * sizeof(INT));
    extra.insert(extra.end(), spacing.begin(), spacing.end());
  }
  add(r, emf::EMR_EXTTEXTOUTW, rec, extra);
}
