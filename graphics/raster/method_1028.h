// Compression method 1028, for models that declare it: every non-white row
// is coded alone in row-group coding and sent in chained transfers: the
// first row of a chain as "\e*b#w", middle rows as "#w", the last as "#W"
// (a chain of one row as "\e*b#W"). In portrait a chain starts at a
// non-white row and takes the next 40 rows, white or not; in landscape it
// is the 8 rows of one transposed byte column. White rows between chains
// are counted and written before the next data (white_rows.h), and at the
// end of a band that is not the page's last or whose eject is deferred.
// The first page of a 2-up sheet ends with a marker row below its bottom
// margin.
#pragma once

#include "raster/raster_state.h"
#include "raster/raster_writer.h"

constexpr LONG kChainRows = 40;

void method_1028(RasterWriter* w, RasterState* s, const RasterParams& p, const RasterWork& work,
                 RasterBand* band);
