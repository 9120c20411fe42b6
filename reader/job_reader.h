// The reader's entry point: a printer job stream (UEL, PJL, PCL 5 with
// HP-GL/2, or HBP) in, a listing of every command with its offset, the
// problems found and the decoded pages out.
//
// Languages: the stream starts in PJL; "@PJL ENTER LANGUAGE=PCL" or "= HBP"
// switches, bytes that are not PJL start PCL (the printer's default), the
// UEL "\e%-12345X" returns to PJL and ends the page in progress. In PCL,
// "\e%#B" enters HP-GL/2 and "\e%#A" returns; HP-GL/2 is drawn onto the
// page (hpgl2_plotter.h) inside the picture frame PCL sets.
//
// Pages end at a form feed (always a page), at a printer reset, a UEL, an
// orientation or page-size change and at the end of input (each only when
// something was printed), and at HBP "@F". Page resolution: the PJL
// RESOLUTION when given, else the unit of measure, else 300; raster of a
// lower resolution is enlarged by whole factors. PJL RAS1200MODE ON or TRUE
// with 600 dpi makes a 1200 x 600 page (rows carry 1200 dots per inch).
// Page size: the PCL page-size command, the custom size "\e&f#g#F" (width
// and height in decipoints), or the PJL PAPER, else letter. The page origin
// is PCL's cursor origin; registration offsets are listed, not applied.
// Text and transparent print data are listed with the cursor position they
// start at and drawn in the primary font (text_drawing.h); the cursor moves
// by the characters' widths, and is unknown after a character the font
// lacks.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "reader/listing.h"
#include "reader/page_bitmap.h"
#include "reader/pjl.h"

namespace kl::reader {

enum class ErrorPolicy {
  Stop,    // stop reading at the first malformed or truncated command
  Resync,  // report it and go on at the next escape (or HBP record)
};

struct DecodeOptions {
  ErrorPolicy on_error = ErrorPolicy::Resync;
  bool listing = true;  // build the command listing
  bool render = true;   // build page bitmaps
  int hbp_dpi_for_zero = 600;  // the resolution HBP "@L 0" stands for
  std::size_t page_budget = std::size_t{1} << 30;  // bytes of page bitmaps kept
  // Rows a page bitmap may have (0: as many as its paper); dots below are
  // clipped. For callers that need not see whole pages, such as fuzzing.
  int max_page_rows = 0;
  // False: a page left white is kept as an empty bitmap (width 0), numbered
  // like the others but taking no memory or budget.
  bool keep_empty_pages = true;
};

struct DecodeResult {
  Listing listing;
  std::vector<PageBitmap> pages;
  PjlJob job;
  bool stopped = false;        // reading stopped at an error (ErrorPolicy::Stop)
  std::size_t pages_ejected = 0;
  std::size_t pages_dropped = 0;  // over the page budget
  std::size_t dots_clipped = 0;   // black dots that fell outside their page
  bool ok() const { return listing.errors().empty() && !stopped; }
};

DecodeResult read_job(std::span<const std::uint8_t> bytes, const DecodeOptions& options = {});

// The pages only, for round trips.
std::vector<PageBitmap> decode_pages(std::span<const std::uint8_t> bytes);

}  // namespace kl::reader
