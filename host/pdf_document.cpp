// PDF pages through poppler's C++ interface. poppler reports problems
// through a process-wide message hook; each call that can fail routes
// those messages into its own error text while it runs, and between calls
// they are dropped rather than printed.
#include "host/pdf_document.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/image_decode.h"

namespace {

void collect(const std::string& message, void* closure) {
  auto* text = static_cast<std::string*>(closure);
  if (!text->empty()) *text += "; ";
  *text += message;
}

void drop(const std::string&, void*) {}

// Routes poppler's messages into `text` for the life of this object.
class MessageCapture {
 public:
  explicit MessageCapture(std::string* text) { poppler::set_debug_error_function(collect, text); }
  ~MessageCapture() { poppler::set_debug_error_function(drop, nullptr); }
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;
};

std::string with_reason(std::string message, const std::string& reason) {
  return reason.empty() ? message : message + " (" + reason + ")";
}

}  // namespace

PdfDocument::PdfDocument() = default;
PdfDocument::~PdfDocument() = default;

bool PdfDocument::open(const std::string& path, std::string* error) {
  doc_.reset();
  path_ = path;
  std::string reason;
  {
    MessageCapture capture(&reason);
    doc_.reset(poppler::document::load_from_file(path));
  }
  if (!doc_) {
    *error = with_reason(path + ": cannot open as a PDF document", reason);
    return false;
  }
  if (doc_->is_locked()) {
    doc_.reset();
    *error = path + ": the PDF document is protected by a password";
    return false;
  }
  return true;
}

int PdfDocument::page_count() const { return doc_ ? doc_->pages() : 0; }

bool PdfDocument::page_size(int index, double* width_pt, double* height_pt) const {
  if (index < 0 || index >= page_count()) return false;
  std::unique_ptr<poppler::page> page(doc_->create_page(index));
  if (!page) return false;
  const poppler::rectf box = page->page_rect(poppler::crop_box);
  const bool turned = page->orientation() == poppler::page::landscape ||
                      page->orientation() == poppler::page::seascape;
  *width_pt = turned ? box.height() : box.width();
  *height_pt = turned ? box.width() : box.height();
  return true;
}

namespace {

// Copies poppler's rows into the picture's rows (padded to 32 bits).
bool copy_rows(const poppler::image& img, ULONG format, PagePicture* out) {
  if (!reset_picture(out, img.width(), img.height(), format)) return false;
  const std::size_t row = static_cast<std::size_t>(img.width()) * (format == BMF_8BPP ? 1 : 3);
  const char* from = img.const_data();
  for (LONG y = 0; y < out->height; ++y)
    std::memcpy(out->bits.data() + static_cast<std::size_t>(y) * out->stride,
                from + static_cast<std::size_t>(y) * img.bytes_per_row(), row);
  if (format == BMF_8BPP) out->palette = grey_palette();
  return true;
}

// Resolution of the rendering that looks for colour on a page.
constexpr double kColourProbeDpi = 36;

// Whether any pixel of a blue-green-red image has colour (its three
// samples not all equal); antialiased black on white stays neutral.
bool has_colour(const poppler::image& img) {
  const auto* data = reinterpret_cast<const unsigned char*>(img.const_data());
  const std::size_t width = static_cast<std::size_t>(img.width());
  for (int y = 0; y < img.height(); ++y) {
    const unsigned char* p = data + static_cast<std::size_t>(y) * img.bytes_per_row();
    for (std::size_t x = 0; x < width; ++x, p += 3)
      if (p[0] != p[1] || p[1] != p[2]) return true;
  }
  return false;
}

poppler::image render_with(poppler::page* page, poppler::image::format_enum format, double dpi_x, double dpi_y) {
  poppler::page_renderer renderer;
  renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
  renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
  renderer.set_image_format(format);
  return renderer.render_page(page, dpi_x, dpi_y);
}

}  // namespace

bool PdfDocument::render_page(int index, LONG dpi_x, LONG dpi_y, ULONG format, PagePicture* out,
                              std::string* error) const {
  if (format != BMF_8BPP && format != BMF_24BPP) {
    *out = PagePicture{};
    *error = "a PDF page renders at a positive resolution as 8-bit grey or 24-bit colour";
    return false;
  }
  return render(index, dpi_x, dpi_y, format, out, error);
}

bool PdfDocument::render_page_as_drawn(int index, LONG dpi_x, LONG dpi_y, PagePicture* out,
                                       std::string* error) const {
  return render(index, dpi_x, dpi_y, 0, out, error);
}

bool PdfDocument::render(int index, LONG dpi_x, LONG dpi_y, ULONG format, PagePicture* out,
                         std::string* error) const {
  *out = PagePicture{};
  double w_pt = 0, h_pt = 0;
  if (!page_size(index, &w_pt, &h_pt)) {
    *error = path_ + ": no page " + std::to_string(index + 1) + " (the document has " +
             std::to_string(page_count()) + ")";
    return false;
  }
  if (dpi_x <= 0 || dpi_y <= 0) {
    *error = "a PDF page renders at a positive resolution as 8-bit grey or 24-bit colour";
    return false;
  }
  const double w = std::ceil(w_pt * dpi_x / 72.0);
  const double h = std::ceil(h_pt * dpi_y / 72.0);
  if (!(w >= 1 && h >= 1 && w * h <= static_cast<double>(kMaxImagePixels))) {
    *error = path_ + ": page " + std::to_string(index + 1) + " at " + std::to_string(dpi_x) + " x " +
             std::to_string(dpi_y) + " dpi is empty or larger than the picture limit";
    return false;
  }
  std::string reason;
  poppler::image img;
  {
    MessageCapture capture(&reason);
    std::unique_ptr<poppler::page> page(doc_->create_page(index));
    // As drawn: a small colour rendering says whether the page has colour
    // (antialiasing tints a pixel that colour only touches); the page is
    // then rendered once in the format it needs.
    if (format == 0 && page) {
      const double k = std::min(1.0, kColourProbeDpi / std::max(dpi_x, dpi_y));
      const poppler::image probe = render_with(page.get(), poppler::image::format_bgr24, dpi_x * k, dpi_y * k);
      format = probe.is_valid() && has_colour(probe) ? BMF_24BPP : BMF_8BPP;
    }
    if (page)
      img = render_with(page.get(),
                        format == BMF_8BPP ? poppler::image::format_gray8 : poppler::image::format_bgr24, dpi_x,
                        dpi_y);
  }
  if (!img.is_valid() || !copy_rows(img, format, out)) {
    *error = with_reason(path_ + ": page " + std::to_string(index + 1) + " could not be drawn", reason);
    return false;
  }
  out->dpi_x = dpi_x;
  out->dpi_y = dpi_y;
  return true;
}
