// Hand-made metafile and spool bytes for the reader tests: records packed
// field by field, so a test can damage exactly the field it is about.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "gdi/emf_format.h"

namespace emf_bytes {

using Bytes = std::vector<std::uint8_t>;

inline void put32(Bytes* b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b->push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void put16(Bytes* b, std::uint16_t v) {
  b->push_back(static_cast<std::uint8_t>(v));
  b->push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void put_all(Bytes* b, std::initializer_list<std::uint32_t> values) {
  for (std::uint32_t v : values) put32(b, v);
}
inline void set32(Bytes* b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) (*b)[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A record: type, size (the body padded to 4), body.
inline Bytes record(std::uint32_t type, const Bytes& body) {
  Bytes r;
  const std::size_t padded = (body.size() + 3) / 4 * 4;
  put_all(&r, {type, static_cast<std::uint32_t>(8 + padded)});
  r.insert(r.end(), body.begin(), body.end());
  r.resize(8 + padded, 0);
  return r;
}

inline Bytes words(std::initializer_list<std::uint32_t> values) {
  Bytes b;
  put_all(&b, values);
  return b;
}

// A 108-byte header, the records, and an EMR_EOF, with nBytes, nRecords
// and nHandles filled in.
inline Bytes metafile(const std::vector<Bytes>& records, std::uint16_t handles = 4) {
  Bytes eof = record(emf::EMR_EOF, words({0, 16, 20}));
  std::size_t total = 108 + eof.size();
  for (const Bytes& r : records) total += r.size();
  Bytes m;
  put_all(&m, {emf::EMR_HEADER, 108, 0, 0, 100, 100, 0, 0, 2000, 2000, emf::ENHMETA_SIGNATURE, 0x10000,
               static_cast<std::uint32_t>(total), static_cast<std::uint32_t>(records.size() + 2)});
  put16(&m, handles);
  put16(&m, 0);
  put_all(&m, {0, 0, 0, 1000, 1000, 300, 300, 0, 0, 0, 300000, 300000});
  for (const Bytes& r : records) m.insert(m.end(), r.begin(), r.end());
  m.insert(m.end(), eof.begin(), eof.end());
  return m;
}

// An uncompressed bitmap info (no colour table beyond `colours` entries)
// and rows of zero bits.
inline Bytes bitmap_info(std::int32_t w, std::int32_t h, std::uint16_t bpp, std::uint32_t colours = 0) {
  Bytes b;
  put_all(&b, {40, static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)});
  put16(&b, 1);
  put16(&b, bpp);
  put_all(&b, {0, 0, 0, 0, colours, 0});
  for (std::uint32_t i = 0; i < colours; ++i) put32(&b, 0x00FFFFFF * (i & 1));
  return b;
}

// EMR_STRETCHDIBITS of the given bitmap info and bits, placed after the
// fixed part.
inline Bytes stretch_dibits(const Bytes& info, std::size_t bits) {
  Bytes body;
  put_all(&body, {0, 0, 10, 10, 0, 0, 0, 0, 4, 4});                          // bounds, dest, src
  put_all(&body, {80, static_cast<std::uint32_t>(info.size()), static_cast<std::uint32_t>(80 + info.size()),
                  static_cast<std::uint32_t>(bits), 0, 0x00CC0020, 10, 10});
  body.insert(body.end(), info.begin(), info.end());
  body.resize(body.size() + bits, 0);
  return record(emf::EMR_STRETCHDIBITS, body);
}

// EMR_POLYLINE16 of `n` points.
inline Bytes polyline16(std::uint32_t n) {
  Bytes body = words({0, 0, 10, 10, n});
  for (std::uint32_t i = 0; i < n; ++i) put32(&body, i * 0x00010001);
  return record(emf::EMR_POLYLINE16, body);
}

// EMR_EXTTEXTOUTW with `text` (ASCII) and one spacing value a character.
inline Bytes ext_text_out(const std::string& text) {
  const std::uint32_t n = static_cast<std::uint32_t>(text.size());
  const std::uint32_t off_string = 76;
  const std::uint32_t off_dx = off_string + (n * 2 + 3) / 4 * 4;
  Bytes body = words({0, 0, 50, 10, 1, 0x3F800000, 0x3F800000, 5, 6, n, off_string, 0, 0, 0, 50, 10, off_dx});
  for (char c : text) put16(&body, static_cast<std::uint16_t>(c));
  body.resize(off_dx - 8, 0);
  for (std::uint32_t i = 0; i < n; ++i) put32(&body, 7);
  return record(emf::EMR_EXTTEXTOUTW, body);
}

// RGNDATA of `n` rectangles.
inline Bytes region(std::uint32_t n) {
  Bytes b = words({32, emf::RDH_RECTANGLES, n, n * 16, 0, 0, 10, 10});
  for (std::uint32_t i = 0; i < n; ++i) put_all(&b, {i, 0, i + 1, 10});
  return b;
}

}  // namespace emf_bytes
