// Reading a DuplexSpoolFile: the chain of chunks, each a 40-byte record
// ("KVMD") followed by its payload, indexed once from the start of the
// file. The file comes from another program and is trusted in nothing:
// every record must carry the magic, its payload offset must be its own
// offset + 40, its payload must fit in the file, offsets only increase,
// and the chain must end exactly at the end of the file. A file that breaks
// any of these is refused whole (SpoolError), never half printed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/windef.h"

namespace second_pass {

constexpr DWORD kRecordBytes = 40;
constexpr DWORD kMagic = 0x444D564B;  // "KVMD" read little-endian
constexpr DWORD kChunkHeader = 0x80000001;
constexpr DWORD kChunkEnd = 0x80000002;
constexpr DWORD kChunkPrinterInfo = 0x80000003;
constexpr DWORD kChunkFileName = 0x80000004;

// The fields of a record the second pass reads (offsets in the record).
struct ChunkRecord {
  DWORD length = 0;         // 0
  DWORD payloadOffset = 0;  // 4
  DWORD type = 0;           // 8
  BYTE collate = 0;         // 16
  BYTE newGroup = 0;        // 17
  BYTE writeFailed = 0;     // 18
  WORD copies = 0;          // 20
  WORD orderFlag = 0;       // 22
  DWORD turned = 0;         // 24
  WORD processorSource = 0; // 28
  WORD duplexFlags = 0;     // 30: MDuplex
  BYTE pagesPerSheet = 0;   // 32
  BYTE layoutCode = 0;      // 33
  WORD orientation = 0;     // 34
  WORD defaultSource = 0;   // 36
  BYTE paperFlags = 0;      // 39
};

// Decodes a record's 40 bytes.
ChunkRecord decode_record(const BYTE* bytes);

enum class SpoolError {
  None,
  Unreadable,   // the file could not be opened or read
  BadMagic,     // a record without "KVMD"
  BadOffset,    // a payload offset that is not the record's offset + 40
  BadLength,    // a payload reaching past the end of the file
  Truncated,    // bytes after the last chunk that hold no whole record
  MissingPage,  // page numbers that skip one
};
const char* spool_error_text(SpoolError e);

class SpoolFile {
 public:
  // Reads and indexes the file (a Windows path), sharing reading.
  SpoolError open(const std::u16string& path);
  // Indexes bytes already in memory (fuzzing and tests).
  SpoolError parse(std::vector<BYTE> bytes);

  // The first chunk of `type`, or null.
  const ChunkRecord* find(DWORD type) const;
  // The payload of a chunk.
  const BYTE* payload(const ChunkRecord& r) const { return bytes_.data() + r.payloadOffset; }
  // Pages 1..page_count() are chunks of those types.
  DWORD page_count() const { return pages_; }
  const std::vector<ChunkRecord>& chunks() const { return chunks_; }

 private:
  std::vector<BYTE> bytes_;
  std::vector<ChunkRecord> chunks_;
  DWORD pages_ = 0;
};

// The printer-information chunk: a u32, then printer, document, port and
// dialog library names, each NUL-terminated UTF-16, read no further than
// the payload. False when the payload is too short for the u32.
struct PrinterInfo {
  DWORD lead = 0;
  std::u16string printer, document, port, library;
};
bool read_printer_info(const SpoolFile& file, PrinterInfo* out);
// The file-name chunk's text; false without the chunk.
bool read_file_name(const SpoolFile& file, std::u16string* out);

}  // namespace second_pass
