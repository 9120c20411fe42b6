// Reads every part of every record view a player may read, so that the
// sanitizers see any span that reaches outside its record. Returns a sum of
// what it read, for the caller to keep alive.
#pragma once

#include <cstdint>
#include <span>
#include <type_traits>
#include <variant>

#include "gdi/emf_reader.h"

namespace emf_walk {

// Adding every byte forces a read of each one, so a span that runs past its record shows as a
// sanitizer report; the sum itself means nothing.
inline std::uint64_t sum_bytes(std::span<const BYTE> bytes) {
  std::uint64_t n = 0;
  for (BYTE b : bytes) n += b;
  return n;
}

inline std::uint64_t sum_points(const emf::Points& points) {
  std::uint64_t n = 0;
  // The XOR reads both coordinates of each of size() points.
  for (DWORD i = 0; i < points.size(); ++i) n += static_cast<std::uint32_t>(points[i].x ^ points[i].y);
  return n;
}

inline std::uint64_t sum_bitmap(const emf::Bitmap& b) {
  // An absent bitmap returns 0 without touching its spans; a present one reads its info, colour
  // table and bits.
  if (!b.present()) return 0;
  return sum_bytes(b.info) + sum_bytes(b.colours) + sum_bytes(b.bits) + b.colour_count + b.stride;
}

inline std::uint64_t sum_text(const emf::Text& t) {
  std::uint64_t n = 0;
  // nChars comes from the record's own text header, so a count that reaches beyond the record
  // shows up as an overread through char_at; dx_at is walked the same way for dx_count() entries.
  for (DWORD i = 0; i < t.text.nChars; ++i) n += t.char_at(i);
  for (DWORD i = 0; i < t.dx_count(); ++i) n += static_cast<std::uint32_t>(t.dx_at(i));
  return n;
}

inline std::uint64_t sum_region(const emf::Region& r) {
  std::uint64_t n = 0;
  // Two fields of each of size() rectangles are read.
  for (DWORD i = 0; i < r.size(); ++i) n += static_cast<std::uint32_t>(r[i].left + r[i].bottom);
  return n;
}

inline std::uint64_t walk_view(const emf::View& view) {
  // The if constexpr chain picks the branch by the view's type at compile time; a view type not
  // named here and without both source and mask counts 1 and reads nothing.
  return std::visit(
      [](const auto& v) -> std::uint64_t {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, emf::HeaderView>) {
          return sum_bytes(v.description) + sum_bytes(v.pixel_format);
        } else if constexpr (std::is_same_v<V, emf::EofView>) {
          return sum_bytes(v.palette);
        } else if constexpr (std::is_same_v<V, emf::PolyView>) {
          return sum_points(v.points);
        } else if constexpr (std::is_same_v<V, emf::PolyPolyView>) {
          std::uint64_t n = sum_points(v.points);
          // Reads each of nPolys counts through count(i), with nPolys taken from the record.
          for (DWORD i = 0; i < v.poly.nPolys; ++i) n += v.count(i);
          return n;
        } else if constexpr (std::is_same_v<V, emf::PolyDrawView>) {
          return sum_points(v.points) + sum_bytes(v.types);
        } else if constexpr (std::is_same_v<V, emf::ExtPenView>) {
          std::uint64_t n = sum_bitmap(v.pattern);
          // elpNumEntries from the pen record sets how many style entries style_entry reads.
          for (DWORD i = 0; i < v.pen.elp.elpNumEntries; ++i) n += v.style_entry(i);
          return n;
        } else if constexpr (std::is_same_v<V, emf::DibBrushView>) {
          return sum_bitmap(v.pattern);
        } else if constexpr (std::is_same_v<V, emf::FontView>) {
          // Only the first face-name character is read beside the extension bytes.
          return sum_bytes(v.extension) + v.font.elfw.lfFaceName[0];
        } else if constexpr (std::is_same_v<V, emf::PaletteView>) {
          std::uint64_t n = 0;
          for (DWORD i = 0; i < v.palette.palNumEntries; ++i) n += v.entry(i).peRed;
          return n;
        } else if constexpr (std::is_same_v<V, emf::PaletteEntriesView>) {
          std::uint64_t n = 0;
          for (DWORD i = 0; i < v.set.cEntries; ++i) n += v.entry(i).peBlue;
          return n;
        } else if constexpr (std::is_same_v<V, emf::CommentView>) {
          return sum_bytes(v.data);
        } else if constexpr (std::is_same_v<V, emf::RegionView>) {
          return sum_region(v.region);
        } else if constexpr (std::is_same_v<V, emf::TextView>) {
          return sum_text(v.text);
        } else if constexpr (std::is_same_v<V, emf::PolyTextView>) {
          std::uint64_t n = 0;
          for (const emf::Text& t : v.texts) n += sum_text(t);
          return n;
        } else if constexpr (std::is_same_v<V, emf::GradientView>) {
          std::uint64_t n = sum_bytes(v.shapes);
          for (DWORD i = 0; i < v.fill.nVer; ++i) n += v.vertex(i).Red;
          return n;
        } else if constexpr (requires { v.source; v.mask; }) {
          return sum_bitmap(v.source) + sum_bitmap(v.mask);
        } else {
          return 1;
        }
      },
      view);
}

// Walks a whole metafile; the number of records read before the end or
// the first error.
inline std::uint64_t walk_metafile(std::span<const BYTE> bytes, std::uint64_t* sum) {
  emf::Reader reader;
  emf::ReadError error;
  // A file that does not open adds nothing to the sum and counts 0.
  if (!reader.open(bytes, &error)) return 0;
  std::uint64_t count = 0;
  emf::Record record;
  // The loop ends at the last record or at the first error, and records read before an error are
  // already summed.
  while (reader.next(&record, &error)) {
    *sum += walk_view(record.view) + record.bytes.size();
    ++count;
  }
  // A non-empty message marks a stopped read; describing it also exercises the error formatting.
  if (!error.message.empty()) *sum += emf::describe(error).size();
  return count;
}

}  // namespace emf_walk
