// Mapping modes and transforms as a table of hand-worked points on a
// memory DC (96 dots per inch), the extent rules of the scalable modes,
// SaveDC/RestoreDC, and the errors: junk last error, call, check both.
#include <gtest/gtest.h>

#include "gdi/gdi.h"
#include "kernel/errors.h"

namespace {

// Put into the last error before a call that should fail, so a matching error afterwards can only
// have come from that call.
constexpr DWORD kJunk = 0xBADC0DE;

// A memory DC with the screen's settings, deleted when its scope ends, so each case starts from
// the defaults.
struct Dc {
  Dc() : hdc(CreateCompatibleDC(nullptr)) {}
  ~Dc() { DeleteDC(hdc); }
  HDC hdc;
};

// One case's set-up, applied in order: mode, window and viewport origins, each extent only when
// its cx is non-zero, then the world transform when world is set.
struct Mapping {
  int mode = MM_TEXT;
  POINT window_org{0, 0};
  POINT viewport_org{0, 0};
  SIZE window_ext{0, 0};    // 0: leave as the mode sets it
  SIZE viewport_ext{0, 0};
  bool world = false;
  XFORM xf{1, 0, 0, 1, 0, 0};
};

TEST(GdiMapping, LogicalPointsMapToDevicePixels) {
  struct Case {
    const char* name;
    Mapping s;
    POINT logical;
    POINT device;
  };
  // Twips with a viewport origin: 720 twips is half an inch, 48 pixels, so x is 10 + 48 = 58 and
  // y, pointing up, is 200 - 48 = 152. Anisotropic with origins: (10 + 10) * 300 / 100 + 50 = 110
  // and 20 * -100 / 200 + 50 = 40.
  const Case cases[] = {
      {"text", {}, {10, 20}, {10, 20}},
      {"text, origins", {MM_TEXT, {5, 5}, {100, 0}}, {10, 20}, {105, 15}},
      // 254 tenths of a millimetre are an inch, 96 pixels; y points up.
      {"lometric", {MM_LOMETRIC}, {254, 254}, {96, -96}},
      {"lometric, half", {MM_LOMETRIC}, {127, -508}, {48, 192}},
      {"himetric", {MM_HIMETRIC}, {2540, 0}, {96, 0}},
      {"loenglish", {MM_LOENGLISH}, {50, -25}, {48, 24}},
      {"hienglish", {MM_HIENGLISH}, {1000, 500}, {96, -48}},
      {"twips", {MM_TWIPS}, {1440, -720}, {96, 48}},
      {"twips, viewport origin", {MM_TWIPS, {0, 0}, {10, 200}}, {720, 720}, {58, 152}},
      // (10 * 300 / 100, 20 * -100 / 200)
      {"anisotropic", {MM_ANISOTROPIC, {0, 0}, {0, 0}, {100, 200}, {300, -100}}, {10, 20}, {30, -10}},
      {"anisotropic, origins", {MM_ANISOTROPIC, {-10, 0}, {50, 50}, {100, 200}, {300, -100}}, {10, 20}, {110, 40}},
      // x would scale by 3 and y by 1.5: the viewport's x extent shrinks to 150.
      {"isotropic", {MM_ISOTROPIC, {0, 0}, {0, 0}, {100, 100}, {300, 150}}, {10, 10}, {15, 15}},
      // x' = -y, y' = x
      {"world rotation", {MM_TEXT, {0, 0}, {0, 0}, {0, 0}, {0, 0}, true, {0, 1, -1, 0, 0, 0}}, {10, 20}, {-20, 10}},
      // world (25, 40), then the viewport origin
      {"world scale then page", {MM_TEXT, {0, 0}, {100, 0}, {0, 0}, {0, 0}, true, {2, 0, 0, 2, 5, 0}}, {10, 20},
       {125, 40}},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::to_string(i) + ": " + c.name);
    Dc dc;
    // The mode goes first because setting it resets the extents, and the window extent comes
    // before the viewport's since isotropic fits the viewport to the window.
    ASSERT_NE(SetMapMode(dc.hdc, c.s.mode), 0);
    ASSERT_TRUE(SetWindowOrgEx(dc.hdc, c.s.window_org.x, c.s.window_org.y, nullptr));
    ASSERT_TRUE(SetViewportOrgEx(dc.hdc, c.s.viewport_org.x, c.s.viewport_org.y, nullptr));
    if (c.s.window_ext.cx) {
      ASSERT_TRUE(SetWindowExtEx(dc.hdc, c.s.window_ext.cx, c.s.window_ext.cy, nullptr));
    }
    if (c.s.viewport_ext.cx) {
      ASSERT_TRUE(SetViewportExtEx(dc.hdc, c.s.viewport_ext.cx, c.s.viewport_ext.cy, nullptr));
    }
    if (c.s.world) {
      // A fresh DC is in compatible mode, where the world transform is refused, as TransformErrors
      // checks.
      ASSERT_EQ(SetGraphicsMode(dc.hdc, GM_ADVANCED), GM_COMPATIBLE);
      ASSERT_TRUE(SetWorldTransform(dc.hdc, &c.s.xf));
    }
    POINT p = c.logical;
    ASSERT_TRUE(LPtoDP(dc.hdc, &p, 1));
    EXPECT_EQ(p.x, c.device.x);
    EXPECT_EQ(p.y, c.device.y);
    // The expected device points are whole pixels, so mapping back must land exactly on the
    // logical point.
    ASSERT_TRUE(DPtoLP(dc.hdc, &p, 1));
    EXPECT_EQ(p.x, c.logical.x);
    EXPECT_EQ(p.y, c.logical.y);
  }
}

TEST(GdiMapping, ExtentsChangeOnlyInTheScalableModes) {
  Dc dc;
  SIZE old{};
  // MM_TEXT: accepted and ignored.
  EXPECT_TRUE(SetWindowExtEx(dc.hdc, 50, 50, &old));
  SIZE now{};
  ASSERT_TRUE(GetWindowExtEx(dc.hdc, &now));
  EXPECT_EQ(now.cx, 1);
  EXPECT_EQ(now.cy, 1);
  // Isotropic keeps the viewport's aspect to the window's.
  SetMapMode(dc.hdc, MM_ISOTROPIC);
  ASSERT_TRUE(SetWindowExtEx(dc.hdc, 1000, 500, nullptr));
  ASSERT_TRUE(SetViewportExtEx(dc.hdc, 400, 400, nullptr));
  ASSERT_TRUE(GetViewportExtEx(dc.hdc, &now));
  EXPECT_EQ(now.cx, 400);
  EXPECT_EQ(now.cy, 200);
  // Scaling: 400 * 3 / 2, 200 * 1 / 2; the y scale is now the smaller.
  ASSERT_TRUE(ScaleViewportExtEx(dc.hdc, 3, 2, 1, 2, nullptr));
  ASSERT_TRUE(GetViewportExtEx(dc.hdc, &now));
  // Isotropic then applies the smaller scale, 100 / 500 = 0.2, to x as well: 1000 * 0.2 = 200.
  EXPECT_EQ(now.cx, 200);
  EXPECT_EQ(now.cy, 100);
  SetLastError(kJunk);
  // A zero extent is refused, and so, in the next call, is a zero denominator in the scaling.
  EXPECT_FALSE(SetViewportExtEx(dc.hdc, 0, 10, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(kJunk);
  EXPECT_FALSE(ScaleWindowExtEx(dc.hdc, 1, 0, 1, 1, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// Each case runs on a fresh DC of its own, so no failure leaves state behind for the next.
TEST(GdiMapping, TransformErrors) {
  Dc dc;
  // Its determinant is 1 * 4 - 2 * 2 = 0.
  const XFORM flat{1, 2, 2, 4, 0, 0};  // rows dependent: no inverse
  const XFORM scale{2, 0, 0, 2, 0, 0};
  struct Case {
    const char* name;
    bool (*call)(HDC);
    DWORD error;
  };
  // The lambdas must turn into plain function pointers and so capture nothing; the matrices reach
  // them through these statics.
  static const XFORM* s_flat = &flat;
  static const XFORM* s_scale = &scale;
  const Case cases[] = {
      {"world transform in compatible mode", [](HDC h) { return SetWorldTransform(h, s_scale) != FALSE; },
       ERROR_INVALID_PARAMETER},
      {"uninvertible world transform",
       [](HDC h) { return SetGraphicsMode(h, GM_ADVANCED) && SetWorldTransform(h, s_flat) != FALSE; },
       ERROR_INVALID_PARAMETER},
      {"uninvertible product",
       [](HDC h) {
         // A zero matrix makes the product zero as well, which has no inverse.
         static const XFORM zero{0, 0, 0, 0, 0, 0};
         return SetGraphicsMode(h, GM_ADVANCED) && ModifyWorldTransform(h, &zero, MWT_LEFTMULTIPLY) != FALSE;
       },
       ERROR_INVALID_PARAMETER},
      {"back to compatible with a world transform",
       [](HDC h) {
         // The world transform is set first without failing, so the FALSE and its error come from
         // the switch back to compatible mode.
         return SetGraphicsMode(h, GM_ADVANCED) && SetWorldTransform(h, s_scale) &&
                SetGraphicsMode(h, GM_COMPATIBLE) != 0;
       },
       ERROR_INVALID_PARAMETER},
      {"unknown map mode", [](HDC h) { return SetMapMode(h, 42) != 0; }, ERROR_INVALID_PARAMETER},
      {"points without an array", [](HDC h) { return LPtoDP(h, nullptr, 2) != FALSE; }, ERROR_INVALID_PARAMETER},
      {"bad DC", [](HDC) { POINT p{}; return LPtoDP(reinterpret_cast<HDC>(0x1234), &p, 1) != FALSE; },
       ERROR_INVALID_HANDLE},
  };
  for (const Case& c : cases) {
    Dc fresh;
    SetLastError(kJunk);
    EXPECT_FALSE(c.call(fresh.hdc)) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
  // The failed calls left the identity in place.
  ASSERT_EQ(SetGraphicsMode(dc.hdc, GM_ADVANCED), GM_COMPATIBLE);
  XFORM got{};
  ASSERT_TRUE(GetWorldTransform(dc.hdc, &got));
  EXPECT_EQ(got.eM11, 1.0f);
  EXPECT_EQ(got.eM12, 0.0f);
}

TEST(GdiMapping, ModifyWorldTransformMultipliesOnTheChosenSide) {
  Dc dc;
  SetGraphicsMode(dc.hdc, GM_ADVANCED);
  const XFORM scale{2, 0, 0, 2, 0, 0}, move{1, 0, 0, 1, 10, 0};
  ASSERT_TRUE(SetWorldTransform(dc.hdc, &scale));
  ASSERT_TRUE(ModifyWorldTransform(dc.hdc, &move, MWT_LEFTMULTIPLY));  // move, then scale
  // Mapping the origin picks out the translation: moved 10 then doubled gives 20, doubled then
  // moved gives 10.
  POINT p{0, 0};
  LPtoDP(dc.hdc, &p, 1);
  EXPECT_EQ(p.x, 20);
  ASSERT_TRUE(SetWorldTransform(dc.hdc, &scale));
  ASSERT_TRUE(ModifyWorldTransform(dc.hdc, &move, MWT_RIGHTMULTIPLY));  // scale, then move
  p = POINT{0, 0};
  LPtoDP(dc.hdc, &p, 1);
  EXPECT_EQ(p.x, 10);
}

TEST(GdiMapping, SaveAndRestoreByLevelAndRelative) {
  Dc dc;
  // SaveDC returns the new depth of the saved states, which is 1 on a fresh DC.
  ASSERT_EQ(SaveDC(dc.hdc), 1);  // text mode, black text
  SetMapMode(dc.hdc, MM_TWIPS);
  SetTextColor(dc.hdc, RGB(1, 2, 3));
  ASSERT_EQ(SaveDC(dc.hdc), 2);
  SetMapMode(dc.hdc, MM_LOENGLISH);
  SetBkMode(dc.hdc, TRANSPARENT);
  // -1 restores the latest save, level 2, which held twips, the new text colour and the default
  // opaque background.
  ASSERT_TRUE(RestoreDC(dc.hdc, -1));
  EXPECT_EQ(GetMapMode(dc.hdc), MM_TWIPS);
  EXPECT_EQ(GetBkMode(dc.hdc), OPAQUE);
  EXPECT_EQ(GetTextColor(dc.hdc), RGB(1, 2, 3));
  // Restoring level 1 also discards level 2, leaving nothing saved.
  ASSERT_TRUE(RestoreDC(dc.hdc, 1));
  EXPECT_EQ(GetMapMode(dc.hdc), MM_TEXT);
  EXPECT_EQ(GetTextColor(dc.hdc), RGB(0, 0, 0));
  SetLastError(kJunk);
  EXPECT_FALSE(RestoreDC(dc.hdc, 1));  // nothing saved any more
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(GdiMapping, AttributeSettersReturnThePreviousValueAndRefuseBadOnes) {
  Dc dc;
  // Each setter returns the value it replaces, here a fresh DC's default.
  EXPECT_EQ(SetStretchBltMode(dc.hdc, STRETCH_HALFTONE), STRETCH_ANDSCANS);
  EXPECT_EQ(GetStretchBltMode(dc.hdc), STRETCH_HALFTONE);
  EXPECT_EQ(SetROP2(dc.hdc, R2_XORPEN), R2_COPYPEN);
  EXPECT_EQ(SetPolyFillMode(dc.hdc, WINDING), ALTERNATE);
  EXPECT_EQ(SetArcDirection(dc.hdc, AD_CLOCKWISE), AD_COUNTERCLOCKWISE);
  EXPECT_EQ(SetTextAlign(dc.hdc, TA_BASELINE | TA_CENTER), TA_LEFT | TA_TOP);
  EXPECT_EQ(SetBkColor(dc.hdc, RGB(9, 9, 9)), RGB(255, 255, 255));
  float old = 0;
  EXPECT_TRUE(SetMiterLimit(dc.hdc, 4.0f, &old));
  EXPECT_EQ(old, 10.0f);
  POINT pos{};
  EXPECT_TRUE(MoveToEx(dc.hdc, 7, 8, nullptr));
  EXPECT_TRUE(GetCurrentPositionEx(dc.hdc, &pos));
  EXPECT_EQ(pos.x, 7);
  COLORADJUSTMENT ca{};
  ASSERT_TRUE(GetColorAdjustment(dc.hdc, &ca));
  EXPECT_EQ(ca.caSize, sizeof(COLORADJUSTMENT));
  EXPECT_EQ(ca.caRedGamma, 10000);
  ca.caContrast = 50;
  EXPECT_TRUE(SetColorAdjustment(dc.hdc, &ca));
  // 101 is refused by the setter where 50 was taken, so the last entry below fails.
  ca.caContrast = 101;
  struct Bad {
    const char* name;
    bool failed;
  };
  // The last error is read only after all four calls, so it shows that one failing call set
  // ERROR_INVALID_PARAMETER, not that each did.
  SetLastError(kJunk);
  const Bad bad[] = {{"stretch mode 9", SetStretchBltMode(dc.hdc, 9) == 0},
                     {"background mode 3", SetBkMode(dc.hdc, 3) == 0},
                     {"miter limit below one", !SetMiterLimit(dc.hdc, 0.5f, nullptr)},
                     {"contrast 101", !SetColorAdjustment(dc.hdc, &ca)}};
  for (const Bad& b : bad) EXPECT_TRUE(b.failed) << b.name;
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // The refused mode 9 left the STRETCH_HALFTONE set earlier in place.
  EXPECT_EQ(GetStretchBltMode(dc.hdc), STRETCH_HALFTONE);
}

}  // namespace
