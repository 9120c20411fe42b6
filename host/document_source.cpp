// Opening documents by kind, and a sequence of them.
#include "host/document_source.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>

#include "gdi/emf_format.h"
#include "gdi/emf_spool.h"
#include "gdi/emf_reader.h"
#include "host/emf_page_source.h"
#include "host/image_page_source.h"
#include "host/pdf_page_source.h"
#include "host/spool_page_source.h"
#include "host/text_layout.h"
#include "host/text_page_source.h"

namespace {

// The four bytes at `at`, or 0 when the head is too short to hold them, so checks on a short file
// read nothing past its end.
DWORD dword_at(const std::vector<unsigned char>& b, std::size_t at) {
  DWORD v = 0;
  if (b.size() >= at + 4) std::memcpy(&v, b.data() + at, 4);
  return v;
}

bool starts_with(const std::vector<unsigned char>& b, const char* magic, std::size_t n) {
  return b.size() >= n && std::memcmp(b.data(), magic, n) == 0;
}

// First match wins: an EMF header record with the metafile signature at byte 40, a spool version
// with a value at byte 4 no smaller than the spool header's size, %PDF, the PNG signature, then P1
// or P4.
DocumentKind by_content(const std::vector<unsigned char>& head) {
  if (dword_at(head, 0) == emf::EMR_HEADER && dword_at(head, 40) == emf::ENHMETA_SIGNATURE) return DocumentKind::Emf;
  if (dword_at(head, 0) == emf::EMFSPOOL_VERSION && dword_at(head, 4) >= sizeof(emf::EMFSPOOL_HEADER))
    return DocumentKind::Spool;
  if (starts_with(head, "%PDF", 4)) return DocumentKind::Pdf;
  if (starts_with(head, "\x89PNG\r\n\x1a\n", 8)) return DocumentKind::Image;
  // Whitespace must follow the magic, so text beginning "P1x" is not taken for a PBM image.
  if (head.size() >= 3 && head[0] == 'P' && (head[1] == '1' || head[1] == '4') && std::isspace(head[2]))
    return DocumentKind::Image;
  return DocumentKind::Unknown;
}

struct Extension {
  const char* suffix;
  DocumentKind kind;
};
constexpr Extension kExtensions[] = {
    {".emf", DocumentKind::Emf},   {".spl", DocumentKind::Spool}, {".pdf", DocumentKind::Pdf},
    {".png", DocumentKind::Image}, {".pbm", DocumentKind::Image}, {".txt", DocumentKind::Text},
};

DocumentKind by_extension(const std::string& path) {
  std::string lower = path;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const Extension& e : kExtensions) {
    const std::size_t n = std::strlen(e.suffix);
    // Case-insensitive suffix match; the name must be longer than the suffix, so "REPORT.PDF"
    // gives Pdf but a bare ".pdf" gives Unknown.
    if (lower.size() > n && lower.compare(lower.size() - n, n, e.suffix) == 0) return e.kind;
  }
  return DocumentKind::Unknown;
}

// Null when the source's own open fails, leaving its message in `error`; otherwise the opened
// source as a PageSource.
template <class Source>
std::unique_ptr<PageSource> opened(std::unique_ptr<Source> source, const std::string& path, std::string* error) {
  if (!source->open(path, error)) return nullptr;
  return source;
}

}  // namespace

// A .txt name alone never decides: for "a.txt" with no known header the answer rests on
// `utf8_text`, while "a.txt" starting with %PDF is Pdf.
DocumentKind document_kind(const std::string& path, const std::vector<unsigned char>& head, bool utf8_text) {
  const DocumentKind content = by_content(head);
  if (content != DocumentKind::Unknown) return content;
  const DocumentKind named = by_extension(path);
  if (named != DocumentKind::Unknown && named != DocumentKind::Text) return named;
  return utf8_text ? DocumentKind::Text : DocumentKind::Unknown;
}

const char* document_kind_name(DocumentKind kind) {
  switch (kind) {
    case DocumentKind::Emf: return "enhanced metafile";
    case DocumentKind::Spool: return "EMF spool file";
    case DocumentKind::Pdf: return "PDF";
    case DocumentKind::Image: return "image";
    case DocumentKind::Text: return "text";
    default: return "unknown";
  }
}

std::unique_ptr<PageSource> open_document(const std::string& path, const DocumentOptions& options,
                                          std::string* error) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> head(64);
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  // A file under 64 bytes, or one that did not open, fails the read; the head then keeps only what
  // was read, none for a missing file.
  head.resize(in ? head.size() : static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  in.close();
  DocumentKind kind = by_content(head);
  // Unlike document_kind, there is no UTF-8 check here: Text and Unknown both fall through to the
  // text reader, which judges the bytes itself.
  if (kind == DocumentKind::Unknown) kind = by_extension(path);
  switch (kind) {
    case DocumentKind::Emf: return opened(std::make_unique<EmfPageSource>(), path, error);
    case DocumentKind::Spool: return opened(std::make_unique<SpoolPageSource>(), path, error);
    case DocumentKind::Pdf: return opened(std::make_unique<PdfPageSource>(), path, error);
    case DocumentKind::Image: {
      auto images = std::make_unique<ImagePageSource>();
      images->set_fit(options.fit);
      if (!images->add_file(path, error)) return nullptr;
      return images;
    }
    default: break;
  }
  auto text = std::make_unique<TextPageSource>();
  text->set_font(options.text_font.empty() ? kTextDefaultFont : options.text_font,
                 options.text_points > 0 ? options.text_points : kTextDefaultPoints);
  std::string why;
  if (!text->open(path, &why)) {
    *error = why.find("not UTF-8 text") != std::string::npos
                 ? path + ": not a document klprint reads (EMF, EMF spool, PDF, PNG, PBM or UTF-8 text)"
                 : why;
    return nullptr;
  }
  return text;
}

bool PageSequence::prepare(HDC dc, const PageInfo& page, std::string* error) {
  for (auto& p : parts_)
    if (!p->prepare(dc, page, error)) return false;
  return true;
}

// Each part gets the job-wide number of its first page: with parts of 3 and 2 pages and first_page
// 0, the second is called with 3.
void PageSequence::settings_changes(const DriverDevmode& job, int first_page, std::vector<SettingsChange>* out) const {
  for (const auto& p : parts_) {
    p->settings_changes(job, first_page, out);
    first_page += p->page_count();
  }
}

std::vector<std::string> PageSequence::notes() const {
  std::vector<std::string> all;
  for (const auto& p : parts_) {
    const std::vector<std::string> n = p->notes();
    all.insert(all.end(), n.begin(), n.end());
  }
  return all;
}

int PageSequence::page_count() const {
  int n = 0;
  for (const auto& p : parts_) n += p->page_count();
  return n;
}

bool PageSequence::draw_page(int index, HDC dc, const PageInfo& page, std::string* error) {
  for (auto& p : parts_) {
    // Walks the parts, subtracting each one's count until the index falls inside one: counts 3 and
    // 2 with index 4 draw page 1 of the second part.
    if (index < p->page_count()) return p->draw_page(index, dc, page, error);
    index -= p->page_count();
  }
  *error = "no page " + std::to_string(index + 1);
  return false;
}
