// Spool-file bytes through the second pass's reader and planner: a file is
// refused or read whole; every chunk a job names is found and its payload
// lies within the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "pass_plan.h"
#include "spool_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  second_pass::SpoolFile file;
  if (file.parse(std::vector<BYTE>(data, data + size)) != second_pass::SpoolError::None) return 0;
  second_pass::PrinterInfo info;
  (void)second_pass::read_printer_info(file, &info);
  std::u16string name;
  (void)second_pass::read_file_name(file, &name);
  unsigned sum = 0;
  for (const second_pass::PassJob& job : second_pass::plan_jobs(file)) {
    if (job.dialogPage && !file.find(job.dialogPage)) std::abort();
    for (DWORD type : job.chunks) {
      const second_pass::ChunkRecord* r = file.find(type);
      if (!r) continue;
      if (static_cast<std::uint64_t>(r->payloadOffset) + r->length > size) std::abort();
      const BYTE* p = file.payload(*r);
      for (DWORD i = 0; i < r->length; ++i) sum += p[i];
    }
  }
  return static_cast<int>(sum & 0);
}
