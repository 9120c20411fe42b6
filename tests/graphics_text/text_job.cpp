/*
 * Provides the test job and the font and string objects the text tests build. The constructor
 * enables a KL600D device with banding mode 0, 600 dpi and device fonts only, then starts a
 * document and a page. sent() records each name and brackets the call with open and close markers
 * written straight to the stream. finish() sends the page, ends the document and cuts each call's
 * bytes out from between its markers. The destructor finishes a job that was started and not yet
 * finished.
 */
#include "text_job.h"

#include <gtest/gtest.h>

#include "common/settings/driver_devmode.h"
#include "engine/device_font_control.h"
#include "engine/strobj_control.h"
#include "engine/xform_control.h"
#include "entry/ddi.h"
#include "output/output_stream.h"

namespace {
// Markers look like "<<name>>" and "<</name>>".
const std::string kOpen = "<<";
const std::string kClose = ">>";
}  // namespace

TextJob::TextJob(const std::function<void(DriverDevmode&)>& change) {
  pdev_ = fixture_.enable([&](DriverDevmode& s) {
    s.priv.bandingMode = 0;
    s.dm.dmPrintQuality = 600;
    // Sets the device-font flag and clears both TrueType download flags.
    s.priv.privFlags = (s.priv.privFlags | PRIV_USE_DEVICE_FONTS) & ~(PRIV_TT_OUTLINE | PRIV_TT_BITMAP);
    // The caller's change runs after these defaults, so it overrides them.
    if (change) change(s);
  });
  EXPECT_NE(pdev_, nullptr);
  // Without a device no document is started, and the destructor skips finish().
  if (!pdev_) return;
  const DWORD job = fixture_.start_job();
  EXPECT_TRUE(DrvStartDoc(so(), const_cast<LPWSTR>(u"text"), job));
  EXPECT_TRUE(DrvStartPage(so()));
}

TextJob::~TextJob() {
  if (!finished_ && pdev_) finish();
}

void TextJob::marker(const std::string& text) {
  pdev_->out.outputEnabled = 1;
  output_write(pdev_, text.data(), static_cast<DWORD>(text.size()));
  output_flush(pdev_);
}

BOOL TextJob::sent(const std::string& name, const std::function<BOOL()>& call) {
  names_.push_back(name);
  marker(kOpen + name + kClose);
  const BOOL ok = call();
  marker(kOpen + "/" + name + kClose);
  return ok;
}

void TextJob::finish() {
  finished_ = true;
  EXPECT_TRUE(DrvSendPage(so()));
  EXPECT_TRUE(DrvEndDoc(so(), 0));
  const std::string all = fixture_.finish_job();
  for (const std::string& n : names_) {
    const std::string open = kOpen + n + kClose, close = kOpen + "/" + n + kClose;
    // find() takes the first match, so a name sent twice yields only its first call's bytes.
    const std::size_t a = all.find(open), b = all.find(close);
    // A name with missing or misordered markers gets no entry, so output() gives "<missing>".
    if (a == std::string::npos || b == std::string::npos || b < a) continue;
    // For example, in "x<<a>>AB<</a>>" the open marker is at 1 and the close at 8, so substr(6, 2)
    // is "AB".
    outputs_[n] = all.substr(a + open.size(), b - a - open.size());
  }
}

std::string TextJob::output(const std::string& name) const {
  auto it = outputs_.find(name);
  return it == outputs_.end() ? "<missing>" : it->second;
}

DeviceFont::DeviceFont(ULONG face, float scale, ULONG uniq) {
  const XFORML m{scale, 0, 0, scale, 0, 0};
  xform_ = kl_engine_create_xform(&m);
  font_ = kl_engine_create_device_font(face, xform_);
  // iUniq is set only when the engine created the font.
  if (font_) font_->iUniq = uniq;
}

DeviceFont::~DeviceFont() {
  kl_engine_delete_device_font(font_);
  kl_engine_delete_xform(xform_);
}

TrueTypeFont::TrueTypeFont(const char16_t* face, LONG emPixels, LONG escapement) {
  LOGFONTW lf{};
  // A negative height asks for the character (em) height rather than the cell height.
  lf.lfHeight = -emPixels;
  lf.lfWeight = FW_NORMAL;
  lf.lfEscapement = escapement;
  lf.lfOrientation = escapement;
  // Copies at most LF_FACESIZE - 1 characters, leaving the zeroed terminator in place.
  for (int i = 0; face[i] && i + 1 < LF_FACESIZE; ++i) lf.lfFaceName[i] = face[i];
  KlFontDevice d;
  d.dpi_x = d.dpi_y = 600;
  font_ = kl_font_realize(lf, d);
}

TrueTypeFont::~TrueTypeFont() { kl_font_release(font_); }

FONTOBJ* TrueTypeFont::get() const { return font_ ? kl_font_object(font_) : nullptr; }

EngineString::EngineString(const TrueTypeFont& font, const std::u16string& text, POINTL origin, bool glyphIndices)
    : text_(text) {
  KlTextRun run;
  // run.text points into the member copy, which lives as long as this object.
  run.text = reinterpret_cast<const WCHAR*>(text_.c_str());
  run.count = static_cast<ULONG>(text_.size());
  run.glyph_indices = glyphIndices;
  run.origin = origin;
  // If the font was not realised, no string is made and get() returns null.
  if (font.font()) str_ = kl_engine_create_strobj(font.font(), run);
}

EngineString::~EngineString() {
  if (str_) kl_engine_delete_strobj(str_);
}
