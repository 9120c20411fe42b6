// Choosing how to read a document: by its first bytes (an enhanced
// metafile's header, an EMF spool file's header, %PDF, a PNG signature, a
// PBM magic number), then by its name's extension, and as plain text when
// it is valid UTF-8; anything else is refused with a message saying what
// is read. Several documents print as one job, their pages in order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/page_source.h"

enum class DocumentKind { Emf, Spool, Pdf, Image, Text, Unknown };

// The kind of a document from its first bytes and its name.
DocumentKind document_kind(const std::string& path, const std::vector<unsigned char>& head, bool utf8_text);
const char* document_kind_name(DocumentKind kind);

struct DocumentOptions {
  bool fit = false;             // images: fill the printable area
  std::string text_font;        // empty: the text default
  int text_points = 0;          // 0: the text default
};

// Opens one document; null with a message naming the file.
std::unique_ptr<PageSource> open_document(const std::string& path, const DocumentOptions& options,
                                          std::string* error);

// Documents one after another as one document.
class PageSequence : public PageSource {
 public:
  void add(std::unique_ptr<PageSource> source) { parts_.push_back(std::move(source)); }
  bool prepare(HDC dc, const PageInfo& page, std::string* error) override;
  void settings_changes(const DriverDevmode& job, int first_page, std::vector<SettingsChange>* out) const override;
  int page_count() const override;
  std::vector<std::string> notes() const override;
  bool draw_page(int index, HDC dc, const PageInfo& page, std::string* error) override;

 private:
  std::vector<std::unique_ptr<PageSource>> parts_;
};
