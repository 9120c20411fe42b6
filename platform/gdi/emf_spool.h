// The EMF spool file, the form a print job is spooled in: a header record
// (version, the document and output device names), then records of
// 8-byte head (type, data size) and data, each padded to 4 bytes. Pages are
// whole metafiles inside page-content records; settings records
// (EMRI_DEVMODE) change the job's settings for the pages after them; page
// offset records point back at the page they close; font records are for
// the spooler's own font handling and are skipped here.
//
// The reader checks every size and offset and yields, in file order, the
// pages (their EMF bytes, a span into the file) and the settings records.
// It does not check the metafiles themselves: gdi/emf_reader.h does that
// when a page is played.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "gdi/emf_reader.h"

namespace emf {

// Record types.
constexpr DWORD EMRI_METAFILE = 0x01;
constexpr DWORD EMRI_ENGINE_FONT = 0x02;
constexpr DWORD EMRI_DEVMODE = 0x03;
constexpr DWORD EMRI_TYPE1_FONT = 0x04;
constexpr DWORD EMRI_PRESTARTPAGE = 0x05;
constexpr DWORD EMRI_DESIGNVECTOR = 0x06;
constexpr DWORD EMRI_SUBSET_FONT = 0x07;
constexpr DWORD EMRI_DELTA_FONT = 0x08;
constexpr DWORD EMRI_FORM_METAFILE = 0x09;
constexpr DWORD EMRI_BW_METAFILE = 0x0A;
constexpr DWORD EMRI_BW_FORM_METAFILE = 0x0B;
constexpr DWORD EMRI_METAFILE_DATA = 0x0C;
constexpr DWORD EMRI_METAFILE_EXT = 0x0D;
constexpr DWORD EMRI_BW_METAFILE_EXT = 0x0E;
constexpr DWORD EMRI_ENGINE_FONT_EXT = 0x0F;
constexpr DWORD EMRI_TYPE1_FONT_EXT = 0x10;
constexpr DWORD EMRI_DESIGNVECTOR_EXT = 0x11;
constexpr DWORD EMRI_SUBSET_FONT_EXT = 0x12;
constexpr DWORD EMRI_DELTA_FONT_EXT = 0x13;
constexpr DWORD EMRI_PS_JOB_DATA = 0x14;
constexpr DWORD EMRI_EMBED_FONT_EXT = 0x15;
constexpr DWORD EMRI_MAX = 0x15;

constexpr DWORD EMFSPOOL_VERSION = 0x00010000;

// The header record. The names are NUL-terminated WCHAR strings at their
// offsets from the record's start (0: none), inside cjSize.
struct EMFSPOOL_HEADER {
  DWORD dwVersion;
  DWORD cjSize;  // the whole header record, names included
  DWORD dpszDocName;
  DWORD dpszOutput;
};
static_assert(sizeof(EMFSPOOL_HEADER) == 16);

// Every other record begins with this; cjSize counts the data after it.
struct EMRI_HEADER {
  DWORD ulID;
  DWORD cjSize;
};
static_assert(sizeof(EMRI_HEADER) == 8);

// EMRI_METAFILE_EXT and EMRI_BW_METAFILE_EXT: how far back, from this
// record's start, the page it closes begins: the page record's head, or
// (accepted too, being an easy slip for a writer) its metafile 8 bytes on.
// Anything else is an error.
struct EMRI_METAFILE_EXT_RECORD {
  EMRI_HEADER head;
  ULONGLONG offset;
};
static_assert(sizeof(EMRI_METAFILE_EXT_RECORD) == 16);

// EMRI_PRESTARTPAGE.
struct EMRI_PRESTARTPAGE_RECORD {
  EMRI_HEADER head;
  DWORD ulUnused;
  DWORD bEPS;
};
static_assert(sizeof(EMRI_PRESTARTPAGE_RECORD) == 16);

// The least public part of a settings record: the header fields up to
// dmFields.
constexpr WORD kSpoolDevmodeMinSize = 76;

enum class SpoolItemKind { Page, Devmode };

struct SpoolItem {
  SpoolItemKind kind = SpoolItemKind::Page;
  std::size_t offset = 0;  // of the record in the file
  DWORD id = 0;            // the record type
  // Page: the metafile's bytes. Devmode: the DEVMODEW with its private
  // part, dmSize + dmDriverExtra bytes.
  std::span<const BYTE> bytes;
  bool monochrome = false;  // from a BW page record
};

// The record type's name ("EMRI_DEVMODE"), or nullptr.
const char* spool_record_name(DWORD id);

// Like describe() for metafiles: "EMRI_DEVMODE (3) at offset 0x40: ...".
std::string describe_spool(const ReadError& error);

class SpoolReader {
 public:
  // Checks the header record. The bytes must outlive the reader.
  [[nodiscard]] bool open(std::span<const BYTE> bytes, ReadError* error);

  const std::u16string& document_name() const { return doc_name_; }
  const std::u16string& output_device() const { return output_; }

  // True with the next page or settings record; false at the end of the
  // file (error->message empty) or on a damaged record.
  [[nodiscard]] bool next(SpoolItem* item, ReadError* error);

 private:
  bool page_offset(std::size_t at, std::span<const BYTE> data, ReadError* error);

  std::span<const BYTE> file_;
  std::u16string doc_name_;
  std::u16string output_;
  std::size_t pos_ = 0;
  std::vector<std::size_t> pages_;  // offsets of the page records seen
  bool done_ = true;
};

}  // namespace emf
