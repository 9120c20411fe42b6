// Device contexts of the sample model KL600D with device fonts asked for
// (manual settings, no grey rendering), its model text extended by a few
// more *Font statements, enabled as GDI enables them; and font objects to
// query them with.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/devinfo.h"
#include "engine/device_font_control.h"
#include "engine/xform_control.h"
#include "engine/gdiinfo.h"
#include "pdev/driver_pdev.h"
#include "temp_system_root.h"

struct ModelData;

// Appended to the model: a known name (resource 10), an unknown one and a
// repeat, both dropped, and a second bitmap face (resource 73).
inline constexpr const char* kExtraFonts =
    "\n*Font Utah-Bold: \"(8U(s1p12v0s3b4148T\"\n"
    "*Font No-Such-Font: \"(8U(s1p12v0s0b1T\"\n"
    "*Font Utah-Bold: \"(8U(s1p12v0s3b4148T\"\n"
    "*Font Brougham10: \"(8U(s0p12h10v0s0b3T\"\n";

// The faces of that model in order: the ten of KL600D, then the two added.
inline constexpr int kFaceResources[] = {13, 14, 41, 53, 54, 57, 61, 62, 63, 77, 10, 73};
inline constexpr ULONG kFaceCount = 12;

class FontDc {
 public:
  FontDc();
  ~FontDc();
  FontDc(const FontDc&) = delete;
  FontDc& operator=(const FontDc&) = delete;

  // DrvEnablePDEV at `dpi` with the settings changed by `change`; the
  // context is disabled with the fixture.
  DriverPdev* enable(short dpi, const std::function<void(DriverDevmode&)>& change = {});
  ModelData* model() const { return model_; }

  GDIINFO gdi_{};
  DEVINFO dev_{};

 private:
  TempSystemRoot root_;
  HANDLE printer_ = nullptr;
  ModelData* model_ = nullptr;
  std::vector<DriverPdev*> enabled_;
};

// A font object for face `face` with the transform diag(scale, scale),
// deleted with the object.
class FontObject {
 public:
  FontObject(ULONG face, float scale, bool withTransform = true);
  ~FontObject();
  FontObject(const FontObject&) = delete;
  FontObject& operator=(const FontObject&) = delete;
  FONTOBJ* get() const { return font_; }

 private:
  XFORMOBJ* xform_ = nullptr;
  FONTOBJ* font_ = nullptr;
};
