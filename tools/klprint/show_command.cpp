// klprint show: lists a printer job stream (or a manual-duplex spool file)
// one command per line with its byte offset, reports malformed or truncated
// commands, and with --pages writes each decoded page as PNG and PBM.
// Pages that hold nothing are not written, and no more than --max-pages
// (default 100) are: a file of random bytes ejects thousands of empty pages.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "commands.h"
#include "file_bytes.h"
#include "reader/duplex_spool.h"
#include "reader/job_reader.h"
#include "reader/listing.h"
#include "reader/preview_writer.h"

namespace {

// Default for --max-pages; kMaxPagesLimit is the largest value it accepts.
constexpr std::size_t kDefaultMaxPages = 100;
constexpr std::size_t kMaxPagesLimit = 10000;

void show_usage(std::FILE* out) {
  std::fprintf(out,
               "usage: klprint show [--pages DIR [--max-pages N]] [--stop-on-error] [--hbp-dpi N] FILE\n"
               "  lists the commands of a job stream or duplex spool file with their offsets;\n"
               "  --pages DIR       write each decoded page as DIR/page-NNN.png and .pbm (NNN its\n"
               "                    number among the decoded pages); pages with nothing on them are\n"
               "                    not written, and writing stops after N pages (--max-pages,\n"
               "                    default 100)\n"
               "  --stop-on-error   stop at the first bad command (default: go on at the next one)\n"
               "  --hbp-dpi N       the resolution an HBP \"@L\" code 0 stands for (600 or 1200)\n");
}

bool holds_something(const kl::reader::PageBitmap& page) {
  // A page counts as holding something when any byte of its bitmap is nonzero.
  return std::any_of(page.bits.begin(), page.bits.end(), [](std::uint8_t b) { return b != 0; });
}

// Writes the pages with something on them, up to the limit; false with a
// message on the first failure.
bool write_pages(const std::vector<kl::reader::PageBitmap>& pages, const char* dir, std::size_t max_pages) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "klprint show: cannot create %s: %s\n", dir, ec.message().c_str());
    return false;
  }
  std::size_t written = 0, empty = 0, i = 0;
  // The limit counts written pages only, so empty pages skipped on the way do not use it up.
  for (; i < pages.size() && written < max_pages; ++i) {
    if (!holds_something(pages[i])) {
      ++empty;
      continue;
    }
    char name[32];
    // Numbered by position among all decoded pages, so skipped empty pages leave gaps: if page 1
    // is empty and page 2 is not, the first file is page-002. Past 999 the number simply widens.
    std::snprintf(name, sizeof name, "page-%03zu", i + 1);
    const std::string base = (std::filesystem::path(dir) / name).string();
    std::string error;
    if (!kl::reader::write_png(pages[i], base + ".png", &error) ||
        !kl::reader::write_pbm(pages[i], base + ".pbm", &error)) {
      std::fprintf(stderr, "klprint show: %s\n", error.c_str());
      return false;
    }
    ++written;
  }
  std::printf("%zu pages written to %s", written, dir);
  if (empty > 0) std::printf(", %zu empty pages not written", empty);
  std::printf("\n");
  // i stops where the limit was reached; the rest, empty ones included, are reported as not
  // written.
  if (i < pages.size())
    std::fprintf(stderr, "klprint show: stopped writing pages at the limit of %zu; %zu more not written\n",
                 max_pages, pages.size() - i);
  return true;
}

}  // namespace

int run_show(int argc, char** argv) {
  const char* file = nullptr;
  const char* pages_dir = nullptr;
  std::size_t max_pages = kDefaultMaxPages;
  kl::reader::DecodeOptions options;
  // argv[0] is the "show" word itself.
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
      show_usage(stdout);
      return 0;
    }
    // An option that needs a value matches only when one follows; otherwise it falls to the
    // unknown-option branch, e.g. a trailing "--pages".
    if (std::strcmp(a, "--pages") == 0 && i + 1 < argc) {
      pages_dir = argv[++i];
    } else if (std::strcmp(a, "--max-pages") == 0 && i + 1 < argc) {
      const std::string v = argv[++i];
      // At most five digits are checked first, so stoul cannot throw or overflow; "0" and "10001"
      // are rejected, "10000" is accepted.
      if (v.empty() || v.size() > 5 || v.find_first_not_of("0123456789") != std::string::npos ||
          std::stoul(v) < 1 || std::stoul(v) > kMaxPagesLimit) {
        std::fprintf(stderr, "klprint show: --max-pages takes 1 to %zu\n", kMaxPagesLimit);
        return 2;
      }
      max_pages = std::stoul(v);
    } else if (std::strcmp(a, "--stop-on-error") == 0) {
      options.on_error = kl::reader::ErrorPolicy::Stop;
    } else if (std::strcmp(a, "--hbp-dpi") == 0 && i + 1 < argc) {
      const std::string v = argv[++i];
      if (v != "600" && v != "1200") {
        std::fprintf(stderr, "klprint show: --hbp-dpi takes 600 or 1200\n");
        return 2;
      }
      options.hbp_dpi_for_zero = std::stoi(v);
    } else if (a[0] == '-' && a[1] != '\0') {
      std::fprintf(stderr, "klprint show: unknown option '%s'\n", a);
      show_usage(stderr);
      return 2;
    } else if (file == nullptr) {
      file = a;
    } else {
      std::fprintf(stderr, "klprint show: more than one file named\n");
      show_usage(stderr);
      return 2;
    }
  }
  if (file == nullptr) {
    show_usage(stderr);
    return 2;
  }
  std::vector<std::uint8_t> bytes;
  std::string read_error;
  if (!read_file_bytes(file, bytes, &read_error)) {
    std::fprintf(stderr, "klprint show: cannot read %s\n", read_error.c_str());
    return 1;
  }
  // Pages are rendered only when they are to be written.
  options.render = pages_dir != nullptr;
  options.keep_empty_pages = false;  // thousands of them in random bytes, none written
  bool bad = false;
  std::vector<std::uint8_t> job;
  const std::vector<std::uint8_t>* stream = &bytes;
  // For a spool file the walk's own listing is printed first and its reassembled job bytes replace
  // the file as the stream, so later offsets count from the job's start.
  if (kl::reader::looks_like_spool_file(bytes)) {
    kl::reader::Listing walk_listing;
    const kl::reader::SpoolWalk walk = kl::reader::walk_spool_file(bytes, walk_listing);
    std::printf("duplex spool file, %zu chunks%s\n%s\n", walk.chunks.size(),
                walk.complete ? "" : " (the walk did not reach the end of the file)",
                kl::reader::format_listing(walk_listing).c_str());
    // Walk errors or an incomplete walk make the exit status 1 even if the job itself reads
    // cleanly.
    bad = !walk_listing.errors().empty() || !walk.complete;
    job = walk.job;
    stream = &job;
    std::printf("job bytes in print order (header, pages, end); offsets below are into them:\n");
  }
  const kl::reader::DecodeResult r = kl::reader::read_job(*stream, options);
  std::fputs(kl::reader::format_listing(r.listing).c_str(), stdout);
  std::printf("%zu pages, %zu errors%s\n", r.pages_ejected, r.listing.errors().size(),
              r.stopped ? ", reading stopped at the first" : "");
  if (r.dots_clipped > 0) std::printf("%zu black dots fell outside their page\n", r.dots_clipped);
  if (pages_dir != nullptr) {
    if (!write_pages(r.pages, pages_dir, max_pages)) return 1;
    if (r.pages_dropped > 0)
      std::fprintf(stderr, "klprint show: %zu pages not written (too large to keep)\n", r.pages_dropped);
  }
  // 1 for any walk problem or a read that is not ok; page-writing failures already returned 1
  // above.
  return bad || !r.ok() ? 1 : 0;
}
