// Fuzz target: every input goes through the job reader under both error
// policies and through the spool-file walk; none may crash, hang or read
// outside the input. Page memory is capped so that long runs stay small.
#include <cstddef>
#include <cstdint>
#include <span>

#include "reader/duplex_spool.h"
#include "reader/job_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> in(data, size);
  kl::reader::DecodeOptions options;
  options.page_budget = 6u << 20;  // one 600-dpi page
  (void)kl::reader::read_job(in, options);
  options.on_error = kl::reader::ErrorPolicy::Stop;
  options.listing = false;
  options.render = false;
  (void)kl::reader::read_job(in, options);
  kl::reader::Listing listing;
  const kl::reader::SpoolWalk walk = kl::reader::walk_spool_file(in, listing);
  if (!walk.job.empty()) {
    options.on_error = kl::reader::ErrorPolicy::Resync;
    (void)kl::reader::read_job(walk.job, options);
  }
  return 0;
}
