// The plain text source.
#include "host/text_page_source.h"

#include <algorithm>
#include <cmath>

#include "gdi/driver_module.h"
#include "gdi/emf_reader.h"
#include "gdi/gdi_draw.h"
#include "kernel/errors.h"
#include "kernel/strings.h"

namespace {

constexpr BYTE kFixedPitchModern = 0x01 | 0x30;  // FIXED_PITCH | FF_MODERN

std::string call_failed(const char* what) {
  return std::string(what) + " failed (" + describe_error(GetLastError()) + ")";
}

}  // namespace

TextPageSource::~TextPageSource() {
  // The font made by prepare belongs to this object, and copying is deleted so it is freed only
  // once.
  if (font_) DeleteObject(font_);
}

bool TextPageSource::open(const std::string& path, std::string* error) {
  std::vector<BYTE> bytes;
  if (!emf::read_file(path, &bytes, error)) return false;
  name_ = path;
  // set_text's message comes back prefixed with the file name.
  if (!set_text(std::string(bytes.begin(), bytes.end()), error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

bool TextPageSource::set_text(std::string text, std::string* error) {
  if (!is_utf8_text(text)) {
    *error = "not UTF-8 text";
    return false;
  }
  text_ = std::move(text);
  return true;
}

bool TextPageSource::prepare(HDC dc, const PageInfo& page, std::string* error) {
  // prepare may run again for another page or DC; the previous font is freed before the new one is
  // made.
  if (font_) DeleteObject(font_);
  // A negative height asks GDI for the character height in device pixels: 10 points at 600 dpi is
  // 10 × 600 / 72 ≈ 83.3, so the height is -83.
  const int height = -static_cast<int>(std::lround(points_ * page.dpi_y / 72.0));
  const std::u16string face = kl_utf8_to_utf16(face_);
  font_ = CreateFontW(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, kFixedPitchModern,
                      reinterpret_cast<LPCWSTR>(face.c_str()));
  if (!font_) {
    *error = name_ + ": " + call_failed("making the font (CreateFontW)");
    return false;
  }
  HGDIOBJ old = SelectObject(dc, font_);
  TEXTMETRICW tm{};
  const BOOL measured = GetTextMetricsW(dc, &tm);
  // Taken before SelectObject can overwrite it. When the call succeeded but gave unusable
  // measures, the message reports ERROR_INVALID_DATA instead.
  const DWORD code = GetLastError();
  SelectObject(dc, old);
  if (!measured || tm.tmHeight <= 0 || tm.tmAveCharWidth <= 0) {
    SetLastError(measured ? ERROR_INVALID_DATA : code);
    *error = name_ + ": " + call_failed("measuring the font (GetTextMetricsW)");
    return false;
  }
  // The line pitch is the cell height plus any positive external leading.
  line_height_ = tm.tmHeight + std::max<LONG>(tm.tmExternalLeading, 0);
  // Columns and lines are whole counts of the average character width and the line pitch;
  // layout_text raises a count of zero to one.
  layout_ = layout_text(text_, static_cast<int>(page.width / tm.tmAveCharWidth),
                        static_cast<int>(page.height / line_height_));
  return true;
}

bool TextPageSource::draw_page(int index, HDC dc, const PageInfo& page, std::string* error) {
  (void)page;
  // font_ is set only by a successful prepare, which must come first.
  if (!font_ || index < 0 || index >= page_count()) {
    *error = name_ + ": no page " + std::to_string(index + 1);
    return false;
  }
  HGDIOBJ old = SelectObject(dc, font_);
  // A transparent background and top alignment make y the top of each line, with nothing painted
  // behind the text.
  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  std::size_t first = 0, last = 0;
  layout_.page_lines(index, &first, &last);
  bool ok = true;
  for (std::size_t i = first; ok && i < last; ++i) {
    const std::u16string line = line_text(text_, layout_.lines[i]);
    // Empty lines draw nothing but still keep their place in the pitch.
    if (line.empty()) continue;
    // The line's position on its page times the line pitch.
    const int y = static_cast<int>((i - first) * static_cast<std::size_t>(line_height_));
    ok = ExtTextOutW(dc, 0, y, 0, nullptr, reinterpret_cast<LPCWSTR>(line.c_str()), static_cast<UINT>(line.size()),
                     nullptr) != FALSE;
  }
  // The first line that fails stops the page; the old font is restored either way.
  if (!ok) *error = name_ + ": " + call_failed("drawing a line (ExtTextOutW)");
  SelectObject(dc, old);
  return ok;
}
