// The print jobs of a manual two-sided job, worked out from the spool
// file's page records before anything is printed.
//
// Pages fall into groups: a group starts at page 1 and at every later page
// whose record has the new-group mark. Per group of first page f and n
// pages, with c copies:
//   n = 1       one job: header, page f c times, end; no dialog
//   n >= 2      the two-pass sequence, c times with each page once when the
//               copies are collated, else once with each page c times:
//     job 1: dialog 1 (record of page f + 1, picture 0), header, the even
//            pages, end. Default order descending from
//            f + (n rounded down to even) - 1 to f + 1; with the order flag
//            of page f ascending f + 1, f + 3, ...
//     job 2: dialog 2 (record of page f, picture from the binding), header,
//            the odd pages f, f + 2, ... ascending, end.
// A dialog answered with anything but OK ends its job there and stops the
// whole run.
#pragma once

#include <vector>

#include "kernel/windef.h"
#include "spool_reader.h"

namespace second_pass {

struct PassJob {
  int dialog = 0;           // 0 none, 1 before the first pass, 2 before the second
  DWORD dialogPage = 0;     // the page whose record the dialog shows
  WORD picture = 0;         // the dialog's picture index
  std::vector<DWORD> chunks;  // chunk types sent, in order
};

struct Group {
  DWORD first = 0;
  DWORD count = 0;
};

std::vector<Group> page_groups(const SpoolFile& file);
// The jobs of all groups in order.
std::vector<PassJob> plan_jobs(const SpoolFile& file);
// The picture of the second dialog from MDuplex (low 10 bits), pages per
// sheet and the orientation of a page record: 0..6.
WORD second_dialog_picture(const ChunkRecord& r);

}  // namespace second_pass
