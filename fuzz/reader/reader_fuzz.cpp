// Fuzz target: every input goes through the job reader once (through the
// spool-file walk first when it looks like a spool file); none may crash,
// hang or read outside the input. A page has no more rows than the input
// has bytes, since each row an input fills takes at least one of its bytes:
// whole 600-dpi pages, allocated and cleared for every input, would
// otherwise take most of the time. The input's length chooses the error
// policy, so both are fuzzed without decoding twice.
#include <cstddef>
#include <cstdint>
#include <span>

#include "reader/duplex_spool.h"
#include "reader/job_reader.h"

namespace {

constexpr int kMinPageRows = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> in(data, size);
  kl::reader::DecodeOptions options;
  options.page_budget = 6u << 20;  // one 600-dpi page
  options.max_page_rows = size < static_cast<std::size_t>(kMinPageRows) ? kMinPageRows
                          : size > (1u << 16)                           ? 1 << 16
                                                                        : static_cast<int>(size);
  options.on_error = size % 2 == 0 ? kl::reader::ErrorPolicy::Resync : kl::reader::ErrorPolicy::Stop;
  if (!kl::reader::looks_like_spool_file(in)) {
    (void)kl::reader::read_job(in, options);
    return 0;
  }
  kl::reader::Listing listing;
  const kl::reader::SpoolWalk walk = kl::reader::walk_spool_file(in, listing);
  if (!walk.job.empty()) (void)kl::reader::read_job(walk.job, options);
  return 0;
}
