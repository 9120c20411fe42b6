// HP-GL/2 listing: from the entry ("\e%#B") to the next escape, each command
// is listed by its two-letter mnemonic with its parameters. "PE" (polyline
// encoded) data is decoded: flags ':' pen, '<' pen up, '>' fraction bits,
// '=' absolute, '7' seven-bit mode; numbers in base 64 (bytes 63-126 more
// digits follow, 191-254 last digit) or base 32 in seven-bit mode (63-94,
// 95-126), least significant digit first, the low bit of the result the sign
// (even v/2, odd -(v-1)/2). "LB" labels run to the label terminator (ETX, or
// the one "DT" sets). Bytes that are not HP-GL/2 before a mnemonic are listed
// as stray text. Drawing is the plotter's (hpgl2_plotter.h): each command
// is handed to it, and what it says about the command joins its line.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "reader/listing.h"

namespace kl::reader {

struct PeStep {
  bool pen_up = false;
  bool absolute = false;
  long x = 0;
  long y = 0;
  int fraction_bits = 0;  // the '>' count in effect: x and y are in 2^-bits units
};

struct PeDecode {
  std::vector<PeStep> steps;
  std::vector<long> pens;
  // Each pen selection with the index of the step it comes before.
  std::vector<std::pair<std::size_t, long>> pen_steps;
  std::size_t consumed = 0;  // bytes up to and including ';'
  bool ok = true;
  std::size_t error_at = 0;
  std::string error;
};

// Decodes PE data that starts right after "PE".
PeDecode decode_pe(std::span<const std::uint8_t> in);

class HpglPlotter;

class HpglLister {
 public:
  explicit HpglLister(Listing& listing, HpglPlotter* plotter = nullptr) : listing_(listing), plotter_(plotter) {}

  // Lists commands from in[pos] up to the next ESC or the end; returns the
  // offset where it stopped.
  std::size_t run(std::span<const std::uint8_t> in, std::size_t pos);
  void reset() { terminator_ = 0x03; }
  std::size_t commands() const { return commands_; }

 private:
  std::size_t label(std::span<const std::uint8_t> in, std::size_t pos, std::size_t at);
  std::size_t pe(std::span<const std::uint8_t> in, std::size_t pos, std::size_t at);

  Listing& listing_;
  HpglPlotter* plotter_;
  std::uint8_t terminator_ = 0x03;
  std::size_t commands_ = 0;
};

}  // namespace kl::reader
