// The jobs of the second pass (pass_plan.h).
#include "pass_plan.h"

namespace second_pass {

namespace {

// The orientation value that selects the portrait branch of second_dialog_picture; any other value
// takes the landscape branch.
constexpr WORD kPortrait = 1;

// The binding class 12..17 of MDuplex, or 0.
int binding_class(WORD duplexFlags) {
  // Only the low 10 bits count, so 0x0502 masks to 258 and gives class 14. 256..261 map to 12..17,
  // 768 maps to 12 and 769..773 map to 13..17; everything else gives 0.
  const int b = duplexFlags & 0x3FF;
  if (b >= 256 && b <= 261) return b - 244;
  if (b == 768) return 12;
  if (b >= 769 && b <= 773) return b - 756;
  return 0;
}

void add_pages(std::vector<DWORD>* chunks, DWORD page, DWORD times) {
  for (DWORD i = 0; i < times; ++i) chunks->push_back(page);
}

// For f = 1 and n = 5, descending gives 4, 2 and ascending gives 2, 4. The descending start f + (n
// / 2) * 2 - 1 is the last even-position page, which is 4 for both n = 4 and n = 5.
std::vector<DWORD> even_pages(const Group& g, bool ascending) {
  std::vector<DWORD> pages;
  if (ascending) {
    for (DWORD p = g.first + 1; p < g.first + g.count; p += 2) pages.push_back(p);
  } else {
    for (DWORD p = g.first + (g.count / 2) * 2 - 1; p >= g.first + 1; p -= 2) pages.push_back(p);
  }
  return pages;
}

// For f = 1 and n = 5 this gives 1, 3, 5; a last odd page with no back side is still printed in
// this pass.
std::vector<DWORD> odd_pages(const Group& g) {
  std::vector<DWORD> pages;
  for (DWORD p = g.first; p < g.first + g.count; p += 2) pages.push_back(p);
  return pages;
}

// Each page's copies sit next to each other, so pages {4, 2} with times 2 send header, 4, 4, 2, 2,
// end.
PassJob pass(int dialog, DWORD dialogPage, WORD picture, const std::vector<DWORD>& pages, DWORD times) {
  PassJob j{dialog, dialogPage, picture, {kChunkHeader}};
  for (DWORD p : pages) add_pages(&j.chunks, p, times);
  j.chunks.push_back(kChunkEnd);
  return j;
}

}  // namespace

WORD second_dialog_picture(const ChunkRecord& r) {
  const int e = binding_class(r.duplexFlags);
  if (e == 0) return 0;
  // Without two pages per sheet the picture is the class minus 11, giving 1..6. With two per
  // sheet, portrait gives 13→2, 14→3, 15..17→4 and 12→1; landscape gives 13→2, 14→3, 15→4 and 12,
  // 16, 17→1.
  if (r.pagesPerSheet != 2) return static_cast<WORD>(e - 11);
  if (r.orientation == kPortrait) {
    const int k = e - 12;
    return k == 1 ? 2 : k == 2 ? 3 : (k >= 3 && k <= 5) ? 4 : 1;
  }
  const int k = e - 6;
  return k == 7 ? 2 : k == 8 ? 3 : k == 9 ? 4 : 1;
}

std::vector<Group> page_groups(const SpoolFile& file) {
  std::vector<Group> groups;
  const DWORD pages = file.page_count();
  if (pages == 0) return groups;
  // Page 1 starts a group whatever its mark says. With 5 pages and the mark on page 3 the groups
  // are {1, 2} and {3, 3}. find(i) cannot be null here because parse has checked that pages
  // 1..page_count all exist.
  Group g{1, 0};
  for (DWORD i = 2; i <= pages; ++i) {
    if (file.find(i)->newGroup == 1) {
      g.count = i - g.first;
      groups.push_back(g);
      g.first = i;
    }
  }
  g.count = pages + 1 - g.first;
  groups.push_back(g);
  return groups;
}

std::vector<PassJob> plan_jobs(const SpoolFile& file) {
  std::vector<PassJob> jobs;
  const ChunkRecord* one = file.find(1);
  if (!one) return jobs;
  // Copies and collation come only from page 1 and apply to every group. A stored 0 copies counts
  // as 1.
  const DWORD copies = one->copies ? one->copies : 1;
  const bool collate = one->collate == 1;
  for (const Group& g : page_groups(file)) {
    if (g.count == 1) {
      jobs.push_back(pass(0, 0, 0, {g.first}, copies));
      continue;
    }
    // The order flag and the binding picture come from each group's own first page.
    const bool ascending = file.find(g.first)->orderFlag != 0;
    const WORD picture = second_dialog_picture(*file.find(g.first));
    // For n = 3, 2 copies and collation: two rounds of (even {2}, odd {1, 3}), each page sent
    // once. Without collation there is one round with each page sent twice.
    const DWORD rounds = collate ? copies : 1;
    const DWORD times = collate ? 1 : copies;
    for (DWORD r = 0; r < rounds; ++r) {
      jobs.push_back(pass(1, g.first + 1, 0, even_pages(g, ascending), times));
      jobs.push_back(pass(2, g.first, picture, odd_pages(g), times));
    }
  }
  return jobs;
}

}  // namespace second_pass
