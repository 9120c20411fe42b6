// Plain UTF-8 text as pages, set in a monospaced font through GDI: the
// font's measures (GetTextMetricsW on the printer's DC) decide how many
// columns and lines fit the printable area; each line is drawn with
// ExtTextOutW. The default is Courier New at 10 points.
#pragma once

#include <string>

#include "host/page_source.h"
#include "host/text_layout.h"

inline constexpr char kTextDefaultFont[] = "Courier New";
inline constexpr int kTextDefaultPoints = 10;

class TextPageSource : public PageSource {
 public:
  TextPageSource() = default;
  ~TextPageSource() override;
  TextPageSource(const TextPageSource&) = delete;
  TextPageSource& operator=(const TextPageSource&) = delete;

  // Reads the file; false with a message when it cannot be read or is not
  // UTF-8 text.
  [[nodiscard]] bool open(const std::string& path, std::string* error);
  // The text itself (tests, or text from elsewhere); false when not UTF-8.
  [[nodiscard]] bool set_text(std::string text, std::string* error);
  void set_font(const std::string& face, int points) {
    face_ = face;
    points_ = points;
  }

  bool prepare(HDC dc, const PageInfo& page, std::string* error) override;
  int page_count() const override { return layout_.page_count(); }
  bool draw_page(int index, HDC dc, const PageInfo& page, std::string* error) override;

  const TextLayout& layout() const { return layout_; }

 private:
  std::string name_ = "the text";
  std::string text_;
  std::string face_ = kTextDefaultFont;
  int points_ = kTextDefaultPoints;
  HFONT font_ = nullptr;
  LONG line_height_ = 0;
  TextLayout layout_;
};
