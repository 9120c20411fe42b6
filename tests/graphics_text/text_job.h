// A KL600D printer whose port is a file, a device context on it with the
// printer's fonts asked for, a document and a page open, so that text
// calls can be made and what each sent read back: every call is bracketed
// by markers written into the stream, and finish() ends the job and cuts
// the port's bytes at them.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/fontobj.h"
#include "engine/font_realize.h"
#include "engine/strobj.h"
#include "job_fixture.h"

class TextJob {
 public:
  explicit TextJob(const std::function<void(DriverDevmode&)>& change = {});
  ~TextJob();
  DriverPdev* pdev() const { return pdev_; }
  SURFOBJ* so() const { return fixture_.so(); }
  // Runs `call` between two markers named `name`.
  BOOL sent(const std::string& name, const std::function<BOOL()>& call);
  // Ends the page and the job; then output(name) is what the call sent.
  void finish();
  std::string output(const std::string& name) const;

 private:
  void marker(const std::string& text);
  JobFixture fixture_{"KL600D"};
  DriverPdev* pdev_ = nullptr;
  bool finished_ = false;
  std::map<std::string, std::string> outputs_;
  std::vector<std::string> names_;
};

// A device face of the job, realised by the engine as GDI realises it,
// with the transform diag(scale, scale) and the realisation number `uniq`.
class DeviceFont {
 public:
  DeviceFont(ULONG face, float scale, ULONG uniq);
  ~DeviceFont();
  DeviceFont(const DeviceFont&) = delete;
  DeviceFont& operator=(const DeviceFont&) = delete;
  FONTOBJ* get() const { return font_; }

 private:
  XFORMOBJ* xform_ = nullptr;
  FONTOBJ* font_ = nullptr;
};

// A TrueType font realised by the engine at 600 dpi.
class TrueTypeFont {
 public:
  TrueTypeFont(const char16_t* face, LONG emPixels, LONG escapement = 0);
  ~TrueTypeFont();
  TrueTypeFont(const TrueTypeFont&) = delete;
  TrueTypeFont& operator=(const TrueTypeFont&) = delete;
  KlFont* font() const { return font_; }
  FONTOBJ* get() const;

 private:
  KlFont* font_ = nullptr;
};

// A string the engine builds in `font`, from (x, y) by the font's advances.
class EngineString {
 public:
  EngineString(const TrueTypeFont& font, const std::u16string& text, POINTL origin, bool glyphIndices = false);
  ~EngineString();
  EngineString(const EngineString&) = delete;
  EngineString& operator=(const EngineString&) = delete;
  STROBJ* get() const { return str_; }

 private:
  std::u16string text_;
  STROBJ* str_ = nullptr;
};
