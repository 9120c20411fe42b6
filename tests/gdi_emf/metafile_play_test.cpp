// Metafile handles and playback onto memory device contexts: the picture
// fixture drawn where its frame maps it (cell colours from the picture the
// drawing program embedded), the object table, the frame mapping and the
// metafile's own mapping and world records composed with the DC's
// transform, saved states, the DC's state restored after playback, and
// damaged records stopping playback with their offset.
//
// Shapes and text reach a device through gdi_draw.h; the fixture tests
// that look at them say so.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "emf_bytes.h"
#include "gdi/emf_reader.h"
#include "gdi/gdi_draw.h"
#include "gdi/metafile.h"
#include "kernel/errors.h"
#include "kernel/paths.h"

namespace {

using emf_bytes::Bytes;
using emf_bytes::record;
using emf_bytes::words;

constexpr DWORD kJunk = 0xDEADBEEF;

Bytes load(const std::string& relative) {
  Bytes bytes;
  std::string error;
  EXPECT_TRUE(emf::read_file(std::string(KL_TREE) + "/" + relative, &bytes, &error)) << error;
  return bytes;
}

HENHMETAFILE handle_of(const Bytes& bytes) {
  return SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
}

// A white 24-bit memory DC of `w` x `h` pixels.
struct Canvas {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  BYTE* bits = nullptr;
  LONG width = 0, height = 0, stride = 0;

  Canvas(LONG w, LONG h) : width(w), height(h), stride((w * 3 + 3) / 4 * 4) {
    dc = CreateCompatibleDC(nullptr);
    BITMAPINFO bmi{};
    bmi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, -h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* p = nullptr;
    bitmap = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &p, nullptr, 0);
    bits = static_cast<BYTE*>(p);
    old = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, w, h, WHITENESS);
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  // 0xRRGGBB.
  unsigned rgb(LONG x, LONG y) const {
    const BYTE* p = bits + y * stride + x * 3;
    return (unsigned{p[2]} << 16) | (unsigned{p[1]} << 8) | p[0];
  }
};

TEST(MetafileHandles, BitsAndHeaderComeBackAsGiven) {
  const Bytes bytes = load("tests/fixtures/emf/picture.emf");
  HENHMETAFILE mf = handle_of(bytes);
  ASSERT_NE(mf, nullptr);
  EXPECT_EQ(GetEnhMetaFileBits(mf, 0, nullptr), bytes.size());
  std::vector<BYTE> back(bytes.size());
  SetLastError(kJunk);
  EXPECT_EQ(GetEnhMetaFileBits(mf, 4, back.data()), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(GetEnhMetaFileBits(mf, static_cast<UINT>(back.size()), back.data()), bytes.size());
  EXPECT_EQ(back, bytes);

  ENHMETAHEADER h{};
  const UINT need = GetEnhMetaFileHeader(mf, 0, nullptr);
  EXPECT_GE(need, 88u);
  EXPECT_EQ(GetEnhMetaFileHeader(mf, sizeof h, &h), need);
  EXPECT_EQ(h.dSignature, emf::ENHMETA_SIGNATURE);
  EXPECT_EQ(h.rclFrame.right, 3999);  // 40 mm wide, as drawn
  EXPECT_EQ(h.nBytes, bytes.size());

  EXPECT_TRUE(DeleteEnhMetaFile(mf));
  SetLastError(kJunk);
  EXPECT_FALSE(DeleteEnhMetaFile(mf));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  SetLastError(kJunk);
  EXPECT_EQ(GetEnhMetaFileBits(mf, 0, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(MetafileHandles, NotAMetafileIsRefused) {
  const Bytes junk(200, 0x41);
  SetLastError(kJunk);
  EXPECT_EQ(handle_of(junk), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
  SetLastError(kJunk);
  EXPECT_EQ(SetEnhMetaFileBits(0, junk.data()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(MetafileHandles, FileIsReadThroughItsWindowsPath) {
  const std::u16string path = kl_windows_path_of(std::string(KL_TREE) + "/tests/fixtures/emf/shapes.emf");
  HENHMETAFILE mf = GetEnhMetaFileW(reinterpret_cast<LPCWSTR>(path.c_str()));
  ASSERT_NE(mf, nullptr) << GetLastError();
  ENHMETAHEADER h{};
  EXPECT_GT(GetEnhMetaFileHeader(mf, sizeof h, &h), 0u);
  EXPECT_EQ(h.rclFrame.right, 6099);
  DeleteEnhMetaFile(mf);
  const std::u16string missing = kl_windows_path_of(std::string(KL_TREE) + "/tests/fixtures/emf/none.emf");
  SetLastError(kJunk);
  EXPECT_EQ(GetEnhMetaFileW(reinterpret_cast<LPCWSTR>(missing.c_str())), nullptr);
  EXPECT_NE(GetLastError(), kJunk);
}

// The picture fixture: an 8 x 6 picture drawn over 24 x 18 mm at (2, 2)
// mm in a 40 x 31 mm frame. Played at 10 pixels a millimetre each cell is
// 30 pixels; cell (x, y) has red 32x, green 40y, blue 128 when x + y is
// odd (the embedded picture's pixels).
TEST(MetafilePlay, PictureLandsWhereTheFrameMapsIt) {
  Canvas c(400, 310);
  HENHMETAFILE mf = handle_of(load("tests/fixtures/emf/picture.emf"));
  ASSERT_NE(mf, nullptr);
  const RECT rect{0, 0, 400, 310};
  emf::PlayReport report;
  ASSERT_TRUE(emf::play_metafile(c.dc, mf, &rect, &report)) << report.error;
  struct Cell {
    int x, y;
  };
  for (const Cell cell : {Cell{0, 0}, Cell{1, 0}, Cell{7, 5}, Cell{3, 2}, Cell{6, 4}}) {
    const unsigned expected = (unsigned(32 * cell.x) << 16) | (unsigned(40 * cell.y) << 8) |
                              ((cell.x + cell.y) % 2 ? 128u : 0u);
    EXPECT_EQ(c.rgb(35 + 30 * cell.x, 35 + 30 * cell.y), expected) << "cell " << cell.x << "," << cell.y;
  }
  EXPECT_EQ(c.rgb(5, 5), 0xFFFFFFu);      // margin
  EXPECT_EQ(c.rgb(330, 150), 0xFFFFFFu);  // inside the framed box
  EXPECT_EQ(c.rgb(280, 150), 0x000000u);  // the box's left side (needs gdi_draw.h's lines)
  EXPECT_EQ(report.skipped, 0u);
  EXPECT_EQ(c.rgb(35 + 30 * 8, 100), 0xFFFFFFu);  // right of the picture
  DeleteEnhMetaFile(mf);
}

TEST(MetafilePlay, PictureScalesIntoAnotherRectangle) {
  Canvas c(200, 200);
  HENHMETAFILE mf = handle_of(load("tests/fixtures/emf/picture.emf"));
  const RECT rect{100, 50, 180, 112};  // 2 pixels a millimetre, moved
  ASSERT_TRUE(emf::play_metafile(c.dc, mf, &rect, nullptr));
  // Cell (7, 5) centre: (2 + 22.5, 2 + 16.5) mm.
  EXPECT_EQ(c.rgb(100 + 49, 50 + 37), 0xE0C800u);
  EXPECT_EQ(c.rgb(100 + 7, 50 + 7), 0x000000u);
  EXPECT_EQ(c.rgb(90, 60), 0xFFFFFFu);
  DeleteEnhMetaFile(mf);
}

// The shapes fixture at 10 pixels a millimetre (61 x 40 mm frame): the
// grey rectangle's inside, the dark triangle's, the ellipse's outline
// (1 mm wide, so its leftmost point is dark) and its unfilled inside.
// Needs the shapes of gdi_draw.h.
TEST(MetafilePlay, ShapesFixtureFillsAndStrokes) {
  Canvas c(610, 400);
  HENHMETAFILE mf = handle_of(load("tests/fixtures/emf/shapes.emf"));
  const RECT rect{0, 0, 610, 400};
  emf::PlayReport report;
  ASSERT_TRUE(emf::play_metafile(c.dc, mf, &rect, &report)) << report.error;
  EXPECT_EQ(report.skipped, 0u);
  EXPECT_EQ(c.rgb(140, 100), 0xC0C0C0u) << "rectangle";
  EXPECT_EQ(c.rgb(480, 320), 0x404040u) << "triangle";
  EXPECT_EQ(c.rgb(300, 100), 0x000000u) << "ellipse outline";
  EXPECT_EQ(c.rgb(400, 100), 0xFFFFFFu) << "ellipse inside";
  EXPECT_EQ(c.rgb(590, 20), 0xFFFFFFu) << "margin";
  DeleteEnhMetaFile(mf);
}

// The text fixture's first line, 6 mm type from (3, 8) mm baseline, darkens
// pixels along it; the space below the second line stays white. Needs the
// text of gdi_draw.h.
TEST(MetafilePlay, TextFixtureDrawsItsLines) {
  Canvas c(710, 200);
  HENHMETAFILE mf = handle_of(load("tests/fixtures/emf/text.emf"));
  const RECT rect{0, 0, 710, 200};
  emf::PlayReport report;
  ASSERT_TRUE(emf::play_metafile(c.dc, mf, &rect, &report)) << report.error;
  EXPECT_EQ(report.skipped, 0u);
  int dark_first = 0, dark_below = 0;
  for (LONG y = 35; y < 80; ++y)
    for (LONG x = 30; x < 400; ++x) dark_first += c.rgb(x, y) != 0xFFFFFFu;
  for (LONG y = 185; y < 200; ++y)
    for (LONG x = 0; x < 710; ++x) dark_below += c.rgb(x, y) != 0xFFFFFFu;
  EXPECT_GT(dark_first, 1000);
  EXPECT_EQ(dark_below, 0);
  DeleteEnhMetaFile(mf);
}

// Hand-made metafiles: emf_bytes::metafile's header has a frame of
// 2000 x 2000 hundredths of a millimetre on a reference device of 1000
// pixels to 300 mm, so the frame is 66.67 reference pixels: played into
// 200 x 200 it scales by 3.
struct Seen {
  DWORD type;
  XFORM world;
  HGDIOBJ pen, brush;
  COLORREF text;
  BOOL played;
};

int record_seen(HDC hdc, HANDLETABLE* table, const ENHMETARECORD* r, int objects, LPARAM data) {
  auto* seen = reinterpret_cast<std::vector<Seen>*>(data);
  Seen s{r->iType, {}, nullptr, nullptr, 0, FALSE};
  s.played = PlayEnhMetaFileRecord(hdc, table, r, static_cast<UINT>(objects));
  GetWorldTransform(hdc, &s.world);
  s.pen = GetCurrentObject(hdc, OBJ_PEN);
  s.brush = GetCurrentObject(hdc, OBJ_BRUSH);
  s.text = GetTextColor(hdc);
  seen->push_back(s);
  return 1;
}

std::vector<Seen> enumerate(HDC dc, const Bytes& bytes, const RECT& rect) {
  std::vector<Seen> seen;
  HENHMETAFILE mf = handle_of(bytes);
  EXPECT_NE(mf, nullptr);
  EXPECT_TRUE(EnumEnhMetaFile(dc, mf, record_seen, &seen, &rect));
  DeleteEnhMetaFile(mf);
  return seen;
}

void expect_xform(const XFORM& x, double m11, double m22, double dx, double dy, const std::string& what) {
  EXPECT_NEAR(x.eM11, m11, 1e-4) << what;
  EXPECT_NEAR(x.eM22, m22, 1e-4) << what;
  EXPECT_NEAR(x.eDx, dx, 1e-3) << what;
  EXPECT_NEAR(x.eDy, dy, 1e-3) << what;
}

Bytes xform_words(float m11, float m22, float dx, float dy) {
  Bytes b;
  for (float f : {m11, 0.0f, 0.0f, m22, dx, dy}) {
    std::uint32_t u = 0;
    std::memcpy(&u, &f, 4);
    emf_bytes::put32(&b, u);
  }
  return b;
}

TEST(MetafilePlay, MappingAndWorldRecordsComposeWithTheFrameAndTheDc) {
  Canvas c(300, 300);
  // The DC's own world transform stays outside the metafile's.
  SetGraphicsMode(c.dc, GM_ADVANCED);
  const XFORM before{1, 0, 0, 1, 5, 7};
  SetWorldTransform(c.dc, &before);
  Bytes world = xform_words(2, 2, 1, 0);
  Bytes modify = xform_words(1, 1, 10, 0);
  emf_bytes::put32(&modify, MWT_LEFTMULTIPLY);
  const std::vector<Bytes> records = {
      record(emf::EMR_SETWINDOWORGEX, words({10, 20})),                // 0
      record(emf::EMR_SAVEDC, {}),                                     // 1
      record(emf::EMR_SETMAPMODE, words({MM_LOMETRIC})),              // 2
      record(emf::EMR_RESTOREDC, words({0xFFFFFFFF})),                 // 3
      record(emf::EMR_SETMAPMODE, words({MM_ANISOTROPIC})),           // 4
      record(emf::EMR_SETWINDOWEXTEX, words({100, 100})),              // 5
      record(emf::EMR_SETVIEWPORTEXTEX, words({50, 25})),              // 6
      record(emf::EMR_SETWORLDTRANSFORM, world),                       // 7
      record(emf::EMR_MODIFYWORLDTRANSFORM, modify),                   // 8
      record(emf::EMR_RESTOREDC, words({0xFFFFFFFF})),                 // 9: nothing saved
  };
  const std::vector<Seen> seen = enumerate(c.dc, emf_bytes::metafile(records), RECT{0, 0, 200, 200});
  ASSERT_EQ(seen.size(), records.size() + 2);
  // Frame: x 3, then the DC's (5, 7).
  expect_xform(seen[0].world, 3, 3, 5, 7, "header");
  expect_xform(seen[1].world, 3, 3, 5 - 30, 7 - 60, "window origin");
  // MM_LOMETRIC on a 1000 px / 300 mm device: 254 units to 84.67 px, y up;
  // the window origin stays.
  expect_xform(seen[3].world, 1, -1, 5 - 10, 7 + 20, "lometric");
  expect_xform(seen[4].world, 3, 3, 5 - 30, 7 - 60, "restored");
  expect_xform(seen[7].world, 1.5, 0.75, 5 - 15, 7 - 15, "anisotropic");
  // World (2, 2) moved by 1, then the page.
  expect_xform(seen[8].world, 3, 1.5, 5 - 15 + 1.5, 7 - 15, "world");
  // Left multiply: the move by 10 comes first, inside the world scale.
  expect_xform(seen[9].world, 3, 1.5, 5 - 15 + 1.5 + 30, 7 - 15, "modified");
  EXPECT_TRUE(seen[8].played);
  EXPECT_FALSE(seen[10].played) << "a restore past the metafile's own saves";
  // After playback the DC's own transform and mode are back.
  XFORM after{};
  GetWorldTransform(c.dc, &after);
  expect_xform(after, 1, 1, 5, 7, "after playback");
  EXPECT_EQ(GetGraphicsMode(c.dc), GM_ADVANCED);
}

TEST(MetafilePlay, ObjectsSelectAndDeleteAndTheDcStateComesBack) {
  Canvas c(100, 100);
  const HGDIOBJ pen_before = GetCurrentObject(c.dc, OBJ_PEN);
  const HGDIOBJ brush_before = GetCurrentObject(c.dc, OBJ_BRUSH);
  const std::vector<Bytes> records = {
      record(emf::EMR_CREATEBRUSHINDIRECT, words({1, BS_SOLID, 0x0000FF, 0})),                   // 0
      record(emf::EMR_SELECTOBJECT, words({1})),                                               // 1
      record(emf::EMR_CREATEPEN, words({2, PS_DASH, 3, 0, 0x00FF00})),                          // 2
      record(emf::EMR_SELECTOBJECT, words({2})),                                               // 3
      record(emf::EMR_SELECTOBJECT, words({emf::ENHMETA_STOCK_OBJECT | BLACK_PEN})),            // 4
      record(emf::EMR_DELETEOBJECT, words({2})),                                               // 5
      record(emf::EMR_SELECTOBJECT, words({2})),                                               // 6: deleted
      record(emf::EMR_SETTEXTCOLOR, words({0x123456})),                                        // 7
  };
  std::vector<Seen> seen;
  HENHMETAFILE mf = handle_of(emf_bytes::metafile(records));
  ASSERT_NE(mf, nullptr);
  const RECT rect{0, 0, 100, 100};
  ASSERT_TRUE(EnumEnhMetaFile(c.dc, mf, record_seen, &seen, &rect));
  ASSERT_EQ(seen.size(), records.size() + 2);
  const HGDIOBJ brush = seen[2].brush;
  EXPECT_NE(brush, brush_before);
  EXPECT_EQ(GetObjectType(brush), 0u) << "the table's brush is deleted after playback";
  EXPECT_NE(seen[4].pen, pen_before);
  EXPECT_EQ(GetObjectType(seen[4].pen), 0u) << "the table's pen is deleted after playback";
  EXPECT_EQ(seen[5].pen, GetStockObject(BLACK_PEN));
  EXPECT_TRUE(seen[6].played);
  EXPECT_FALSE(seen[7].played);
  EXPECT_EQ(seen[8].text, 0x123456u);
  EXPECT_EQ(GetCurrentObject(c.dc, OBJ_PEN), pen_before);
  EXPECT_EQ(GetCurrentObject(c.dc, OBJ_BRUSH), brush_before);
  EXPECT_EQ(GetTextColor(c.dc), 0x000000u);
  // PlayEnhMetaFile plays through the failed select and answers FALSE.
  SetLastError(kJunk);
  EXPECT_FALSE(PlayEnhMetaFile(c.dc, mf, &rect));
  emf::PlayReport report;
  EXPECT_TRUE(emf::play_metafile(c.dc, mf, &rect, &report));
  EXPECT_EQ(report.skipped, 1u);
  DeleteEnhMetaFile(mf);
}

TEST(MetafilePlay, DamagedRecordStopsPlaybackNamingItsOffset) {
  Canvas c(100, 100);
  const Bytes info = emf_bytes::bitmap_info(4, 4, 24);
  Bytes good = emf_bytes::stretch_dibits(info, 48);
  Bytes bad = emf_bytes::polyline16(3);
  emf_bytes::set32(&bad, 8 + 16, 1000);  // more points than the record holds
  const Bytes bytes = emf_bytes::metafile({good, bad});
  HENHMETAFILE mf = handle_of(bytes);
  ASSERT_NE(mf, nullptr);
  const RECT rect{0, 0, 100, 100};
  emf::PlayReport report;
  EXPECT_FALSE(emf::play_metafile(c.dc, mf, &rect, &report));
  EXPECT_TRUE(report.aborted);
  char where[32];
  std::snprintf(where, sizeof where, "at offset 0x%zx", 108 + good.size());
  EXPECT_NE(report.error.find(where), std::string::npos) << report.error;
  EXPECT_NE(report.error.find("EMR_POLYLINE16"), std::string::npos) << report.error;
  EXPECT_EQ(c.rgb(1, 1), 0x000000u) << "the record before it was played";
  SetLastError(kJunk);
  EXPECT_FALSE(PlayEnhMetaFile(c.dc, mf, &rect));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
  DeleteEnhMetaFile(mf);
}

TEST(MetafilePlay, ClipRecordsStayInsideTheDcClip) {
  Canvas c(60, 60);
  IntersectClipRect(c.dc, 0, 0, 60, 30);
  const Bytes info = emf_bytes::bitmap_info(4, 4, 24);
  // Frame 66.67 reference pixels onto 60: x 0.9. The clip region
  // (0,0)-(1,10) becomes (0,0)-(1,9) in device pixels; the fill covers
  // (0,0)-(9,9).
  const Bytes clip_region = emf_bytes::region(1);
  Bytes clip = words({static_cast<std::uint32_t>(clip_region.size()), RGN_COPY});
  clip.insert(clip.end(), clip_region.begin(), clip_region.end());
  const Bytes fill = emf_bytes::stretch_dibits(info, 48);
  HENHMETAFILE mf = handle_of(emf_bytes::metafile({record(emf::EMR_EXTSELECTCLIPRGN, clip), fill}));
  ASSERT_NE(mf, nullptr);
  const RECT rect{0, 0, 60, 60};
  emf::PlayReport report;
  ASSERT_TRUE(emf::play_metafile(c.dc, mf, &rect, &report)) << report.error;
  EXPECT_TRUE(report.notes.empty());
  EXPECT_EQ(c.rgb(0, 0), 0x000000u);
  EXPECT_EQ(c.rgb(8, 8), 0xFFFFFFu) << "the region (0,0)-(1,10) lets one column through";
  DeleteEnhMetaFile(mf);
}

}  // namespace
