// The HBP raster method and the HBP end of page.
#include "raster/hbp_raster.h"

#include <cstring>

#include "raster/band_prep.h"
#include "raster/row_group.h"
#include "raster/row_source.h"
#include "raster/white_rows.h"

namespace {

constexpr LONG kBlockRows = 40;
constexpr LONG kColumnsPerBlock = 5;
constexpr LONG kPageDataMinimum = 4096;
constexpr LONG kPaddingBlock = 4104;

// The first page's padding block, which the printer drops at "@R" 1: it is
// not page data and is sent once, before anything else of the page.
void first_page_padding(RasterWriter* w, RasterState* s, const RasterParams& p,
                        const HbpPage& page) {
  // Padding goes out only for job page 1 and only on printers whose caps ask for it; any other
  // page returns at once.
  if (page.pageNumber != 1 || !(p.printerCaps & PCAPS_FIRST_PAGE_PADDING)) return;
  // It is skipped once the page has counted data, once it has already been sent, or while 4096 or
  // more white rows are pending.
  if (s->hbpPageBytes != 0 || s->hbpPadded || s->pendingWhite >= 4096) return;
  BYTE white[1026];
  std::memset(white, 0xFF, sizeof white);
  write_hbp_block_header(w, kPaddingBlock);
  // Writes the 4104 white bytes in chunks of at most the 1026-byte buffer. These bytes are not
  // added to hbpPageBytes, as they are not page data.
  for (LONG left = kPaddingBlock; left > 0;) {
    LONG m = left > 1026 ? 1026 : left;
    raster_write(w, white, static_cast<std::size_t>(m));
    left -= m;
  }
  static const BYTE kRestart[3] = {'@', 'R', 0x01};
  raster_write(w, kRestart, sizeof kRestart);
  s->hbpPadded = 1;
}

struct HbpCoder {
  RasterWriter* w;
  RasterState* s;
  const RasterParams& p;
  const HbpPage& page;
  RowGroupCoder coder;

  // Any padding must precede the first white rows or data of the page. After white rows go out,
  // the seed is cleared, so the next row is coded against zeros.
  void flush_white() {
    first_page_padding(w, s, p, page);
    if (s->pendingWhite <= 0) return;
    write_white_rows(w, s, p.printerCaps, s->pendingWhite);
    s->pendingWhite = 0;
    row_group_clear_seed(&coder);
  }

  void send_block(const BYTE* data, LONG length) {
    write_hbp_block_header(w, length);
    raster_write(w, data, static_cast<std::size_t>(length));
    // Each block adds its data length plus 5 to the page bytes, as every "@G" block is counted.
    s->hbpPageBytes += static_cast<DWORD>(length + 5);
  }
};

// Rows of the page's top that the frame already skips: 0 with the short frame; resolution/6 below
// 600 dpi (50 at 300); 100 at 600 dpi; 200 above.
LONG frame_top_margin(const RasterParams& p) {
  if (p.printerCaps & PCAPS_SHORT_FRAME) return 0;
  if (p.resolution < 600) return p.resolution / 6;
  return p.resolution == 600 ? 100 : 200;
}

}  // namespace

// Printable line of 8.5 inches at the resolution. Any resolution not listed gets the 600-dpi
// width.
LONG hbp_line_pixels(LONG resolution) {
  switch (resolution) {
    case 300: return 2550;
    case 150: return 1275;
    case 1200: return 10200;
    default: return 5100;
  }
}

void hbp_raster(RasterWriter* w, RasterState* s, const RasterParams& p, const HbpPage& page,
                const RasterWork& work, RasterBand* band) {
  RasterBand view;
  RowSource src;
  if (!open_group_rows(band, p, work, 2, &view, &src)) return;
  const LONG width = row_source_width(src);
  const LONG bound = row_group_bound(static_cast<LONG>(work.seedSize));
  // Centres the row on the line. For example, at 600 dpi a 600-byte row is 4800 pixels, so x =
  // 150: bit offset 6, byte offset 18. Rows wider than the line start at 0.
  LONG x = (hbp_line_pixels(p.resolution) - width * 8) / 2;
  if (x < 0) x = 0;
  HbpCoder h{w, s, p, page,
             RowGroupCoder{work.seed, work.seedSize, &s->seedExtent, work.rows + 8 * width,
                           static_cast<BYTE>(x % 8), x / 8, row_group_growth_limit(p.resolution)}};
  if (p.firstBand && page.topWhiteRows) {
    row_group_clear_seed(&h.coder);
    // For example, at 600 dpi with imageableTop 250, 150 white rows are queued. A negative
    // difference adds none.
    LONG top = p.imageableTop - frame_top_margin(p);
    s->pendingWhite += top < 0 ? 0 : top;
  }
  const LONG count = row_source_count(src);
  const LONG outSize = static_cast<LONG>(work.outSize);
  LONG n = 0;        // bytes of the block being collected
  LONG columns = 0;  // landscape: columns collected in it
  for (LONG k = 0; k < count;) {
    if (p.landscape) {
      const LONG rest = row_source_column_rest(src, k);
      // Landscape writes pending white only at a block's start.
      if (n == 0) h.flush_white();
      for (LONG i = 0; i < rest; ++i) {
        // A block is closed early whenever the output area has less left than one row's worst
        // case. This can split a column across two blocks.
        if (outSize - n < bound) {  // keep within the compression area
          h.send_block(work.out, n);
          n = 0;
        }
        n += row_group_encode(&h.coder, row_source_row(&src, k + i), width, FALSE,
                              work.out + n, outSize - n);
      }
      k += rest;
      if (++columns == kColumnsPerBlock || k == count) {
        h.send_block(work.out, n);
        n = 0;
        columns = 0;
      }
      continue;
    }
    // In portrait, an all-white row at a block's start is only counted. Rows inside a 40-row block
    // are coded even when white.
    if (row_length(row_source_row(&src, k), width) == 0) {
      ++s->pendingWhite;
      ++k;
      continue;
    }
    h.flush_white();
    LONG rows = count - k < kBlockRows ? count - k : kBlockRows;
    for (LONG i = 0; i < rows; ++i) {
      if (outSize - n < bound) {
        h.send_block(work.out, n);
        n = 0;
      }
      n += row_group_encode(&h.coder, row_source_row(&src, k + i), width, FALSE, work.out + n,
                            outSize - n);
    }
    h.send_block(work.out, n);
    n = 0;
    k += rows;
  }
  // On the last band the white rows stay pending in the state.
  if (!p.lastBand) h.flush_white();
  band_fill_white(band);
}

void hbp_end_page(RasterWriter* w, RasterState* s, const HbpPage& page, DWORD printerCaps) {
  const LONG sent = static_cast<LONG>(s->hbpPageBytes);
  if (!(printerCaps & PCAPS_NO_END_PADDING) && page.pageNumber <= page.pagesPerSheet &&
      sent < kPageDataMinimum) {
    const LONG missing = kPageDataMinimum - sent;
    // For example, with 1000 bytes sent, length 3091 plus 5 brings the page to 4096. With 4091 to
    // 4095 sent, a one-byte block (6 bytes) reaches at least 4096.
    const LONG length = missing < 6 ? 1 : 4091 - sent;
    BYTE white[1024];
    std::memset(white, 0xFF, sizeof white);
    write_hbp_block_header(w, length);
    for (LONG left = length; left > 0;) {
      LONG m = left > 1024 ? 1024 : left;
      raster_write(w, white, static_cast<std::size_t>(m));
      left -= m;
    }
    s->hbpPageBytes += static_cast<DWORD>(length + 5);
  }
  static const BYTE kEnd[8] = {'@', 'G', 0x00, 0x00, 0x01, 0xFF, '@', 'F'};
  raster_write(w, kEnd, sizeof kEnd);
}
