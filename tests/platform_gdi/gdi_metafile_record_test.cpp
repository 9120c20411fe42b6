// Recording metafiles: a page of lines, shapes, text and pictures drawn on
// a metafile DC plays back onto a memory DC pixel for pixel as the same
// calls drawn there directly; the header says what was recorded; files
// and copies hold the same bytes; errors as Windows gives them.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gdi/emf_format.h"
#include "gdi/gdi.h"
#include "gdi/gdi_draw.h"
#include "gdi/metafile.h"
#include "kernel/errors.h"
#include "kernel/paths.h"
#include "temp_system_root.h"

namespace {

constexpr LONG kWidth = 200;
constexpr LONG kHeight = 140;

// A 24-bit DIB section selected into a memory DC, all white.
struct ColourCanvas {
  // Rows of 24-bit pixels are padded to a multiple of 4 bytes: a width of 30 gives 90 bytes,
  // rounded up to 92, while 200 gives 600, which is already a multiple of 4.
  ColourCanvas(LONG w, LONG h) : width(w), height(h), stride((w * 3 + 3) / 4 * 4) {
    BITMAPINFO bmi{};
    // The negative height makes the DIB top-down, so row y starts at bits + y * stride, which is
    // what at() relies on.
    bmi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, -h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
    // Filling with 0xFF makes every pixel white. The fill is skipped when CreateDIBSection left
    // bits null.
    if (bits) std::memset(bits, 0xFF, static_cast<size_t>(stride * h));
    old = SelectObject(dc, bitmap);
  }
  // The DC's original bitmap goes back in first, so the DIB section is no longer selected when it
  // is deleted.
  ~ColourCanvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  // The destructor frees the DC and the bitmap, so a copy would free them a second time.
  ColourCanvas(const ColourCanvas&) = delete;
  ColourCanvas& operator=(const ColourCanvas&) = delete;
  // The copy includes each row's padding bytes as well as the pixels.
  std::vector<BYTE> pixels() const { return std::vector<BYTE>(bits, bits + stride * height); }
  COLORREF at(LONG x, LONG y) const {
    const BYTE* p = bits + y * stride + 3 * x;
    // DIB pixels are stored blue, green, red, so p[2] is the red byte.
    return RGB(p[2], p[1], p[0]);
  }
  LONG width, height, stride;
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old = nullptr;
  BYTE* bits = nullptr;
};

HFONT courier(LONG height) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  // The literal's sizeof includes its terminating null, 12 char16_t units or 24 bytes, so the face
  // name ends properly inside lfFaceName.
  std::memcpy(lf.lfFaceName, u"Courier New", sizeof(u"Courier New"));
  return CreateFontIndirectW(&lf);
}

// A 16 x 8 grey ramp, bottom-up, for StretchDIBits.
struct GreyRamp {
  // buf holds the header followed by a 256-entry colour table. bits holds one byte a pixel, and
  // rows of 16 bytes need no padding.
  GreyRamp() : buf(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD)), bits(16 * 8) {
    auto* bmi = info();
    // The positive height makes the DIB bottom-up, so the first row in memory is the bottom row of
    // the picture.
    bmi->bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 16, 8, 1, 8, BI_RGB, 0, 0, 0, 256, 0};
    auto* table = reinterpret_cast<RGBQUAD*>(buf.data() + sizeof(BITMAPINFOHEADER));
    // Entry i is grey level i, so each pixel's value is its own brightness.
    for (int i = 0; i < 256; ++i) table[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    // The value x * 16 + y * 2 peaks at x 15, y 7: 240 + 14 = 254, which still fits a byte.
    // Brightness rises left to right and a little from row to row.
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x) bits[static_cast<size_t>(y * 16 + x)] = static_cast<BYTE>(x * 16 + y * 2);
  }
  BITMAPINFO* info() { return reinterpret_cast<BITMAPINFO*>(buf.data()); }
  std::vector<BYTE> buf;
  std::vector<BYTE> bits;
};

// The page: every kind of call the recorder writes, with objects made,
// selected, replaced and deleted along the way.
void draw_page(HDC dc, HDC picture_dc) {
  HPEN red = CreatePen(PS_SOLID, 3, RGB(200, 0, 0));
  const DWORD dashes[] = {6, 3};
  LOGBRUSH pen_brush{BS_SOLID, RGB(0, 120, 120), 0};
  // The user style gives 6 units on and 3 off, with flat ends, so the recorder has to write an
  // extended pen with style entries.
  HPEN dashed = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 2, &pen_brush, 2, dashes);
  HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 180));
  HBRUSH green = CreateSolidBrush(RGB(0, 160, 0));
  // The DC's own pen and brush are kept so they can be restored at the end, letting the made
  // objects be deleted while they are not selected.
  const HGDIOBJ old_pen = SelectObject(dc, red);
  const HGDIOBJ old_brush = SelectObject(dc, hatch);
  MoveToEx(dc, 5, 5, nullptr);
  LineTo(dc, 190, 20);
  const POINT zig[] = {{5, 25}, {40, 12}, {75, 25}, {110, 12}};
  Polyline(dc, zig, 4);
  Rectangle(dc, 10, 30, 70, 80);
  // The hatch and red objects are replaced while still alive, so selections of new objects get
  // recorded between draws.
  SelectObject(dc, green);
  SelectObject(dc, dashed);
  Ellipse(dc, 80, 30, 150, 90);
  RoundRect(dc, 150, 30, 195, 70, 12, 12);
  // Red is deselected before its DeleteObject, so that delete happens while the pen is unselected.
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(red);
  Pie(dc, 150, 72, 195, 117, 195, 95, 172, 72);
  // With WINDING, the star's centre pentagon, which its outline crosses twice, is filled rather
  // than left as a hole.
  SetPolyFillMode(dc, WINDING);
  const POINT star[] = {{20, 130}, {45, 85}, {70, 130}, {15, 100}, {75, 100}};
  Polygon(dc, star, 5);
  const POINT boxes[] = {{80, 95}, {100, 95}, {100, 115}, {80, 115}, {85, 100}, {95, 100}, {95, 110}, {85, 110}};
  const INT counts[] = {4, 4};
  // ALTERNATE makes the inner box (85,100)-(95,110) a hole inside (80,95)-(100,115); the test
  // checks (90,105) stays white.
  SetPolyFillMode(dc, ALTERNATE);
  PolyPolygon(dc, boxes, counts, 2);
  // SaveDC and RestoreDC(-1) bracket the text colour and background mode, so the later transfers
  // and path draw with the state from before the text.
  SaveDC(dc);
  SetTextColor(dc, RGB(0, 0, 255));
  SetBkMode(dc, TRANSPARENT);
  HFONT font = courier(18);
  const HGDIOBJ old_font = SelectObject(dc, font);
  ExtTextOutW(dc, 8, 2, 0, nullptr, u"Metafile", 8, nullptr);
  // The font comes out of the DC before the final DeleteObject.
  SelectObject(dc, old_font);
  RestoreDC(dc, -1);
  GreyRamp ramp;
  // The 16 x 8 ramp is stretched three times each way to 48 x 24.
  StretchDIBits(dc, 105, 100, 48, 24, 0, 0, 16, 8, ramp.bits.data(), ramp.info(), DIB_RGB_COLORS, SRCCOPY);
  // The whole 30 x 12 picture lands at (112,126). Canvas x 115 maps to source x 3 (red half) and x
  // 135 to source x 23 (blue half), which the test checks.
  BitBlt(dc, 112, 126, 30, 12, picture_dc, 0, 0, SRCCOPY);
  BeginPath(dc);
  MoveToEx(dc, 160, 120, nullptr);
  LineTo(dc, 196, 136);
  LineTo(dc, 160, 136);
  CloseFigure(dc);
  EndPath(dc);
  // The triangle is stroked with the black pen and filled with the green brush still selected
  // since SelectObject(dc, green); the test checks (170,132) is green.
  StrokeAndFillPath(dc);
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  DeleteObject(dashed);
  DeleteObject(hatch);
  DeleteObject(green);
  DeleteObject(font);
}

// A small colour picture to copy from: red left half, blue right half.
struct Picture {
  Picture() : canvas(30, 12) {
    RECT left{0, 0, 15, 12};
    HBRUSH r = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(canvas.dc, &left, r);
    DeleteObject(r);
    RECT right{15, 0, 30, 12};
    HBRUSH b = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(canvas.dc, &right, b);
    DeleteObject(b);
  }
  ColourCanvas canvas;
};

// Where two canvases differ: how many pixels, and the box around them.
std::string differences(const ColourCanvas& a, const ColourCanvas& b) {
  int count = 0;
  // The box starts inverted (left at the width, right at -1), so the first differing pixel sets
  // all four edges through min and max.
  RECT box{a.width, a.height, -1, -1};
  for (LONG y = 0; y < a.height; ++y)
    for (LONG x = 0; x < a.width; ++x)
      if (a.at(x, y) != b.at(x, y)) {
        ++count;
        box = RECT{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
      }
  // An empty string means identical canvases, which the test compares against.
  if (count == 0) return "";
  return std::to_string(count) + " pixels within (" + std::to_string(box.left) + ", " + std::to_string(box.top) +
         ") - (" + std::to_string(box.right) + ", " + std::to_string(box.bottom) + ")";
}

std::vector<DWORD> record_types(HENHMETAFILE mf) {
  // The first call, with a null buffer, returns the size needed.
  std::vector<BYTE> bytes(GetEnhMetaFileBits(mf, 0, nullptr));
  GetEnhMetaFileBits(mf, static_cast<UINT>(bytes.size()), bytes.data());
  std::vector<DWORD> types;
  // Each record starts with a 4-byte type and a 4-byte size. Requiring pos + 8 to fit keeps both
  // reads inside the buffer.
  for (std::size_t pos = 0; pos + 8 <= bytes.size();) {
    DWORD type = 0, size = 0;
    std::memcpy(&type, &bytes[pos], 4);
    std::memcpy(&size, &bytes[pos + 4], 4);
    types.push_back(type);
    // A zero size would never advance pos, so the walk stops there.
    if (size == 0) break;
    pos += size;
  }
  return types;
}

bool holds(const std::vector<DWORD>& types, DWORD type) {
  return std::find(types.begin(), types.end(), type) != types.end();
}

TEST(MetafileRecording, APagePlaysBackAsTheSameCallsDrawDirectly) {
  Picture picture;
  ColourCanvas direct(kWidth, kHeight);
  draw_page(direct.dc, picture.canvas.dc);

  // The frame is the reference canvas's whole area, so playing onto a
  // rectangle of its size maps one to one.
  ColourCanvas reference(kWidth, kHeight);
  // HORZSIZE and VERTSIZE are millimetres; times 100 gives the hundredths of a millimetre the
  // frame uses, covering the reference's whole area.
  const RECT frame{0, 0, GetDeviceCaps(reference.dc, HORZSIZE) * 100, GetDeviceCaps(reference.dc, VERTSIZE) * 100};
  // The description holds the application name and title, each null-terminated; the literal adds
  // the final null.
  HDC mdc = CreateEnhMetaFileW(reference.dc, nullptr, &frame, u"klprint\0page\0");
  ASSERT_NE(mdc, nullptr);
  draw_page(mdc, picture.canvas.dc);
  HENHMETAFILE mf = CloseEnhMetaFile(mdc);
  ASSERT_NE(mf, nullptr);

  ColourCanvas played(kWidth, kHeight);
  const RECT all{0, 0, kWidth, kHeight};
  ASSERT_TRUE(PlayEnhMetaFile(played.dc, mf, &all));
  EXPECT_EQ(differences(played, direct), "");
  // Not an empty page twice: the shapes, the text and the copy are there.
  EXPECT_EQ(direct.at(40, 55) == RGB(255, 255, 255) || direct.at(40, 55) == RGB(0, 0, 180), true);
  EXPECT_EQ(direct.at(115, 60), RGB(0, 160, 0));    // inside the ellipse
  EXPECT_EQ(direct.at(115, 130), RGB(255, 0, 0));   // the copied picture's red half
  EXPECT_EQ(direct.at(135, 130), RGB(0, 0, 255));   // and its blue half
  EXPECT_EQ(direct.at(90, 105), RGB(255, 255, 255));  // the hole of the even-odd boxes
  EXPECT_EQ(direct.at(170, 132), RGB(0, 160, 0));     // inside the path

  const std::vector<DWORD> types = record_types(mf);
  ASSERT_GE(types.size(), 2u);
  EXPECT_EQ(types.front(), emf::EMR_HEADER);
  EXPECT_EQ(types.back(), emf::EMR_EOF);
  // Each drawing call in draw_page should leave at least one record of its kind.
  for (DWORD t : {emf::EMR_CREATEPEN, emf::EMR_EXTCREATEPEN, emf::EMR_CREATEBRUSHINDIRECT,
                  emf::EMR_EXTCREATEFONTINDIRECTW, emf::EMR_SELECTOBJECT, emf::EMR_DELETEOBJECT, emf::EMR_LINETO,
                  emf::EMR_POLYLINE, emf::EMR_RECTANGLE, emf::EMR_ELLIPSE, emf::EMR_ROUNDRECT, emf::EMR_PIE,
                  emf::EMR_POLYGON, emf::EMR_POLYPOLYGON, emf::EMR_EXTTEXTOUTW, emf::EMR_STRETCHDIBITS,
                  emf::EMR_BITBLT, emf::EMR_SAVEDC, emf::EMR_RESTOREDC, emf::EMR_BEGINPATH,
                  emf::EMR_STROKEANDFILLPATH})
    EXPECT_TRUE(holds(types, t)) << "no record of type " << t;
  DeleteEnhMetaFile(mf);
}

TEST(MetafileRecording, TheHeaderDescribesWhatWasRecorded) {
  ColourCanvas reference(kWidth, kHeight);
  // With no frame given, the header's frame has to come from the recorded bounds.
  HDC mdc = CreateEnhMetaFileW(reference.dc, nullptr, nullptr, u"app\0title\0");
  ASSERT_NE(mdc, nullptr);
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  SelectObject(mdc, pen);
  SelectObject(mdc, brush);
  Rectangle(mdc, 10, 20, 50, 60);
  HENHMETAFILE mf = CloseEnhMetaFile(mdc);
  ASSERT_NE(mf, nullptr);
  ENHMETAHEADER h{};
  ASSERT_NE(GetEnhMetaFileHeader(mf, sizeof h, &h), 0u);
  // nHandles counts reserved slot 0 plus each object made on the metafile DC.
  EXPECT_EQ(h.nHandles, 3);  // slot 0, the pen, the brush
  // "app" with its null is 4, "title" with its null is 6, and the last null makes 11 char16_t
  // units.
  EXPECT_EQ(h.nDescription, 11u);  // "app", "title" with their nulls, and the last null
  EXPECT_EQ(h.szlDevice.cx, kWidth);
  EXPECT_EQ(h.szlMillimeters.cx, GetDeviceCaps(reference.dc, HORZSIZE));
  // The rectangle's corners bound the drawing; the frame is those bounds
  // in hundredths of a millimetre of the reference.
  EXPECT_LE(h.rclBounds.left, 10);
  EXPECT_LE(h.rclBounds.top, 20);
  // Rectangle leaves out its right and bottom edges, so the inclusive bounds may end at 49 and 59.
  // The right edge is allowed up to 50.
  EXPECT_GE(h.rclBounds.right, 49);
  EXPECT_GE(h.rclBounds.bottom, 59);
  EXPECT_LE(h.rclBounds.right, 50);
  const double mm_per_px = static_cast<double>(h.szlMillimeters.cx) / h.szlDevice.cx;
  EXPECT_NEAR(h.rclFrame.left, h.rclBounds.left * mm_per_px * 100, 1.0);
  // The right edge uses right + 1 because the bounds are inclusive. For example, at 0.25 mm a
  // pixel and a right bound of 49, the frame's right is 50 * 0.25 * 100 = 1250.
  EXPECT_NEAR(h.rclFrame.right, (h.rclBounds.right + 1) * mm_per_px * 100, 1.0);
  std::vector<BYTE> bytes(GetEnhMetaFileBits(mf, 0, nullptr));
  ASSERT_EQ(GetEnhMetaFileBits(mf, static_cast<UINT>(bytes.size()), bytes.data()), bytes.size());
  EXPECT_EQ(h.nBytes, bytes.size());
  // offDescription is a byte offset into the metafile, and nDescription counts char16_t units.
  std::u16string description(reinterpret_cast<const char16_t*>(bytes.data() + h.offDescription), h.nDescription);
  EXPECT_EQ(description, std::u16string(u"app\0title\0\0", 11));
  DeleteEnhMetaFile(mf);
  SelectObject(reference.dc, GetStockObject(BLACK_PEN));
  // Both objects were selected only into the metafile DC, which is closed, so they can be deleted.
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_TRUE(DeleteObject(brush));
}

TEST(MetafileRecording, FilesAndCopiesHoldTheSameBytes) {
  // The temporary root provides the C: drive the file paths below use.
  TempSystemRoot root;
  HDC mdc = CreateEnhMetaFileW(nullptr, u"C:\\drawing.emf", nullptr, nullptr);
  ASSERT_NE(mdc, nullptr);
  Ellipse(mdc, 0, 0, 40, 30);
  HENHMETAFILE mf = CloseEnhMetaFile(mdc);
  ASSERT_NE(mf, nullptr);
  HENHMETAFILE from_file = GetEnhMetaFileW(u"C:\\drawing.emf");
  ASSERT_NE(from_file, nullptr);
  HENHMETAFILE copy = CopyEnhMetaFileW(mf, u"C:\\copy.emf");
  ASSERT_NE(copy, nullptr);
  // A null file name makes the copy live in memory only.
  HENHMETAFILE in_memory = CopyEnhMetaFileW(mf, nullptr);
  ASSERT_NE(in_memory, nullptr);
  HENHMETAFILE copied_file = GetEnhMetaFileW(u"C:\\copy.emf");
  ASSERT_NE(copied_file, nullptr);
  auto bytes = [](HENHMETAFILE m) {
    std::vector<BYTE> b(GetEnhMetaFileBits(m, 0, nullptr));
    GetEnhMetaFileBits(m, static_cast<UINT>(b.size()), b.data());
    return b;
  };
  const std::vector<BYTE> want = bytes(mf);
  // The bytes hold more than the header: at least the ellipse and EMR_EOF records.
  EXPECT_GT(want.size(), sizeof(ENHMETAHEADER));
  // Each handle is compared and then freed, and the original is freed last.
  for (HENHMETAFILE m : {from_file, copy, in_memory, copied_file}) {
    EXPECT_EQ(bytes(m), want);
    DeleteEnhMetaFile(m);
  }
  DeleteEnhMetaFile(mf);
}

TEST(MetafileRecording, ErrorsAsWindowsGivesThem) {
  TempSystemRoot root;
  struct Case {
    const char* name;
    // call returns true when the call under test failed the way the case expects.
    bool (*call)();
    DWORD error;
  };
  const Case cases[] = {
      {"reference that is not a DC", [] { return CreateEnhMetaFileW(reinterpret_cast<HDC>(0x1234), nullptr, nullptr, nullptr) == nullptr; },
       ERROR_INVALID_HANDLE},
      {"file in a missing folder", [] { return CreateEnhMetaFileW(nullptr, u"C:\\missing\\a.emf", nullptr, nullptr) == nullptr; },
       ERROR_PATH_NOT_FOUND},
      {"closing a handle that is not a DC", [] { return CloseEnhMetaFile(reinterpret_cast<HDC>(0x1234)) == nullptr; },
       ERROR_INVALID_HANDLE},
      {"copying a handle that is not a metafile",
       [] { return CopyEnhMetaFileW(reinterpret_cast<HENHMETAFILE>(0x1234), nullptr) == nullptr; }, ERROR_INVALID_HANDLE},
  };
  for (const Case& c : cases) {
    // A junk value first shows that the failing call set the error itself rather than leaving an
    // old one.
    SetLastError(0xDEADBEEF);
    EXPECT_TRUE(c.call()) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
  // A memory DC is no metafile DC, and a closed metafile DC is gone.
  HDC memory = CreateCompatibleDC(nullptr);
  SetLastError(0xDEADBEEF);
  EXPECT_EQ(CloseEnhMetaFile(memory), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  DeleteDC(memory);
  HDC mdc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(mdc, nullptr);
  HENHMETAFILE mf = CloseEnhMetaFile(mdc);
  ASSERT_NE(mf, nullptr);
  SetLastError(0xDEADBEEF);
  // CloseEnhMetaFile consumes the metafile DC, so its handle is no longer valid afterwards.
  EXPECT_FALSE(DeleteDC(mdc));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // An empty recording is still a metafile: its header and EMR_EOF.
  EXPECT_EQ(record_types(mf), (std::vector<DWORD>{emf::EMR_HEADER, emf::EMR_EOF}));
  DeleteEnhMetaFile(mf);
}

}  // namespace
