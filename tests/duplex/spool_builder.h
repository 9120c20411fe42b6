// DuplexSpoolFile bytes for tests, written from the file's layout (a
// 40-byte "KVMD" record before each payload), independently of the
// graphics module's writer.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/windef.h"

struct PageFields {
  BYTE collate = 0;
  BYTE newGroup = 0;
  BYTE writeFailed = 0;
  WORD copies = 1;
  WORD orderFlag = 0;
  WORD duplexFlags = 0x101;
  BYTE pagesPerSheet = 0;
  WORD orientation = 1;
};

class SpoolBuilder {
 public:
  SpoolBuilder& chunk(DWORD type, const std::string& payload, const PageFields& f = {}) {
    const std::size_t at = bytes.size();
    bytes.resize(at + 40 + payload.size());
    BYTE* r = bytes.data() + at;
    put<DWORD>(r, 0, static_cast<DWORD>(payload.size()));
    put<DWORD>(r, 4, static_cast<DWORD>(at + 40));
    put<DWORD>(r, 8, type);
    std::memcpy(r + 12, "KVMD", 4);
    r[16] = f.collate;
    r[17] = f.newGroup;
    r[18] = f.writeFailed;
    put<WORD>(r, 20, f.copies);
    put<WORD>(r, 22, f.orderFlag);
    put<WORD>(r, 30, f.duplexFlags);
    r[32] = f.pagesPerSheet;
    put<WORD>(r, 34, f.orientation);
    std::memcpy(r + 40, payload.data(), payload.size());
    return *this;
  }
  SpoolBuilder& wide(DWORD type, const std::vector<std::u16string>& texts, bool lead = false) {
    std::string p;
    if (lead) p.append("\x01\0\0\0", 4);
    for (const std::u16string& t : texts) p.append(reinterpret_cast<const char*>(t.c_str()), (t.size() + 1) * 2);
    return chunk(type, p);
  }
  // A job of `pages` pages ("P1", "P2", ...), with `f` for every page, the
  // printer information and the file's own path.
  static SpoolBuilder job(DWORD pages, const PageFields& f, const std::u16string& path,
                          const std::u16string& port = u"NulPort", const std::u16string& printer = u"Office") {
    SpoolBuilder b;
    b.chunk(0x80000001, "HEAD");
    for (DWORD i = 1; i <= pages; ++i) b.chunk(i, "P" + std::to_string(i), f);
    b.chunk(0x80000002, "END");
    b.wide(0x80000003, {printer, u"doc", port, u"KLSPOOL.DLL"}, true);
    b.wide(0x80000004, {path});
    return b;
  }

  template <class T>
  static void put(BYTE* at, std::size_t off, T v) {
    std::memcpy(at + off, &v, sizeof v);
  }

  std::vector<BYTE> bytes;
};
