// Recording an enhanced metafile: the recorder a metafile DC carries
// (CreateEnhMetaFileW) and the hooks GDI's calls send to it. A hook does
// nothing unless `hdc` is a metafile DC; there it appends the record the
// call stands for, with the call's own logical coordinates, and the call
// then runs on the DC as on any other (its state and current position
// change) with no surface to draw on. Objects enter the metafile's object
// table when first selected and leave it (EMR_DELETEOBJECT) when the
// application deletes them. Calls with arguments the call itself refuses
// are not recorded. The header's bounds collect each drawing's device
// extent; the frame is the caller's or, when not given, those bounds in
// hundredths of a millimetre of the reference device.
//
// Not recorded yet (drawn on the metafile DC's empty surface only):
// region calls (SelectClipRgn, FillRgn, PaintRgn, FrameRgn, InvertRgn),
// FillRect and FrameRect, SetPixel, PolyDraw, AngleArc, the Offset and
// Scale mapping calls, SetMiterLimit, SetTextCharacterExtra and
// SetColorAdjustment.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "gdi/emf_format.h"
#include "gdi/gdi.h"

struct DeviceContext;

struct EmfRecorder {
  EmfRecorder() = default;
  ~EmfRecorder();  // closes the file of a recording never closed
  EmfRecorder(const EmfRecorder&) = delete;
  EmfRecorder& operator=(const EmfRecorder&) = delete;

  std::vector<BYTE> records;            // after the header
  DWORD count = 0;                      // records appended
  std::vector<HGDIOBJ> slots{nullptr};  // object table; slot 0 is the metafile's
  std::map<HGDIOBJ, DWORD> slot_of;
  RECTL bounds{0, 0, -1, -1};           // device units, inclusive; empty while right < left
  bool frame_given = false;
  RECTL frame{};                        // hundredths of a millimetre
  std::u16string description;           // with its two terminating nulls
  SIZEL device_pixels{};
  SIZEL device_mm{};
  std::u16string path;                  // empty: a memory metafile
  HANDLE file = nullptr;                // open from CreateEnhMetaFileW to CloseEnhMetaFile

  // Appends a record: `fixed` (its emr filled in here) and `extra` after it,
  // padded to four bytes.
  void add(DWORD type, const void* fixed, std::size_t fixed_size, const std::vector<BYTE>& extra = {});
  // Widens the header bounds by a logical rectangle, or by one already in
  // device units (inclusive).
  void cover(const DeviceContext& dc, const RECTL& logical);
  void cover_device(const RECTL& device);
  // The whole metafile: header, records, EMR_EOF.
  std::vector<BYTE> finish() const;
};

// The recorder behind a metafile DC; null for any other DC or handle.
EmfRecorder* emf_recorder(HDC hdc);
// Registers a metafile DC's recorder so deletions reach it, and forgets
// it when the DC closes.
void emf_recorder_attach(EmfRecorder* recorder);
void emf_recorder_detach(EmfRecorder* recorder);

// The hooks. Simple state records take one value or one point.
void emf_record_value(HDC hdc, DWORD type, DWORD value);
void emf_record_point(HDC hdc, DWORD type, LONG x, LONG y);
void emf_record_bare(HDC hdc, DWORD type);
void emf_record_restore_dc(HDC hdc, int level);
void emf_record_world(HDC hdc, DWORD type, const XFORM* xf, DWORD mode);
void emf_record_clip_rect(HDC hdc, DWORD type, int l, int t, int r, int b);

// Objects: selecting writes the object first when the table lacks it;
// deleting an object removes it from every metafile being recorded.
void emf_record_select(HDC hdc, HGDIOBJ obj);
void emf_record_delete(HGDIOBJ obj);

// Drawing.
void emf_record_line_to(HDC hdc, int x, int y);
void emf_record_poly(HDC hdc, DWORD type, const POINT* pts, std::size_t count);
void emf_record_poly_poly(HDC hdc, DWORD type, const POINT* pts, const DWORD* counts, std::size_t polys);
void emf_record_poly_polygon(HDC hdc, const POINT* pts, const INT* counts, int polygons);
void emf_record_box(HDC hdc, DWORD type, int l, int t, int r, int b);
void emf_record_round_rect(HDC hdc, int l, int t, int r, int b, int w, int h);
void emf_record_arc(HDC hdc, DWORD type, int l, int t, int r, int b, int xs, int ys, int xe, int ye);
void emf_record_path_use(HDC hdc, DWORD type);
void emf_record_pixel(HDC hdc, int x, int y, COLORREF color);
void emf_record_text(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                     const INT* dx);
void emf_record_blt(HDC hdc, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, DWORD rop,
                    bool stretch);
void emf_record_stretch_dibits(HDC hdc, int xd, int yd, int wd, int hd, int xs, int ys, int ws, int hs,
                               const void* bits, const BITMAPINFO* bmi, UINT usage, DWORD rop);
void emf_record_set_dibits(HDC hdc, int xd, int yd, DWORD w, DWORD h, int xs, int ys, UINT start, UINT lines,
                           const void* bits, const BITMAPINFO* bmi, UINT usage);
