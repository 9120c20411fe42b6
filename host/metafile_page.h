// One metafile drawn as a page: its frame (its size on paper) fitted to
// the printable area with its aspect kept and centred, then played through
// GDI. Shared by the EMF file and EMF spool sources.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "host/page_source.h"

// Where a frame of `width_hmm` x `height_hmm` hundredths of a millimetre
// lands on the page: scaled to fill the printable area along one side,
// centred along the other (right and bottom exclusive).
RECT fit_frame(LONG width_hmm, LONG height_hmm, const PageInfo& page);

// Plays the metafile `bytes` on `dc`. False with a message (a damaged
// record names its offset; a device failure its error); records drawn only
// in part are added to `notes` when given.
bool play_metafile_page(std::span<const BYTE> bytes, HDC dc, const PageInfo& page, std::string* error,
                        std::vector<std::string>* notes = nullptr);
