// Printing the jobs of the second pass (raw_jobs.h).
#include "raw_jobs.h"

#include "kernel/errors.h"
#include "kernel/strings.h"
#include "spooler/winspool.h"

namespace second_pass {

namespace {

// Payloads go out in pieces of at most 4096 bytes; 10000 bytes are sent as 4096, 4096 and 1808.
constexpr DWORD kPiece = 4096;

// This must run straight after the failing call so that GetLastError still holds that call's code.
std::string why(const char* call) {
  return std::string(call) + " failed (error " + std::to_string(GetLastError()) + ")";
}

// A short write counts as a failure, just like a failed call.
bool send_chunk(HANDLE printer, const SpoolFile& file, DWORD type, std::string* error) {
  const ChunkRecord* r = file.find(type);
  if (!r) return true;  // a job without that chunk sends nothing for it
  const BYTE* p = file.payload(*r);
  for (DWORD at = 0; at < r->length;) {
    const DWORD n = r->length - at < kPiece ? r->length - at : kPiece;
    DWORD written = 0;
    if (!WritePrinter(printer, const_cast<BYTE*>(p + at), n, &written)) {
      *error = why("WritePrinter");
      return false;
    }
    if (written != n) {
      *error = "WritePrinter wrote " + std::to_string(written) + " of " + std::to_string(n) + " bytes";
      return false;
    }
    at += n;
  }
  return true;
}

bool end_job(HANDLE printer, std::string* error) {
  // EndDocPrinter is called even when EndPagePrinter fails, so the document is always closed. The
  // first failure's reason is the one kept.
  const bool page = EndPagePrinter(printer) != FALSE;
  if (!page) *error = why("EndPagePrinter");
  if (!EndDocPrinter(printer)) {
    if (page) *error = why("EndDocPrinter");
    return false;
  }
  return page;
}

RunResult run_job(HANDLE printer, const SpoolFile& file, const PassJob& job, const RunTarget& t,
                  std::string* error) {
  // The strings are copied because DOC_INFO_1W takes non-const pointers. An empty port is passed
  // as null.
  std::u16string document = t.document, port = t.port, datatype = u"RAW";
  DOC_INFO_1W doc{document.data(), port.empty() ? nullptr : port.data(), datatype.data()};
  if (!StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&doc))) {
    *error = why("StartDocPrinterW");
    return RunResult::Failed;
  }
  StartPagePrinter(printer);
  // The dialog appears only after the document and page have started, so a declined dialog still
  // ends an empty document normally. With no dialog library the job prints without asking.
  if (job.dialog && t.dialogs && !t.dialogs->ask(job.dialog, job.picture, *file.find(job.dialogPage))) {
    return end_job(printer, error) ? RunResult::Cancelled : RunResult::Failed;
  }
  for (DWORD type : job.chunks) {
    if (!send_chunk(printer, file, type, error)) {
      // A failed write abandons the document instead of ending it, so no partial job is delivered.
      AbortPrinter(printer);
      *error = "the job was abandoned: " + *error;
      return RunResult::Failed;
    }
  }
  return end_job(printer, error) ? RunResult::Printed : RunResult::Failed;
}

}  // namespace

RunResult run_jobs(const SpoolFile& file, const std::vector<PassJob>& jobs, const RunTarget& target,
                   std::string* error) {
  HANDLE printer = nullptr;
  std::u16string name = target.printer;
  PRINTER_DEFAULTSW use{nullptr, nullptr, PRINTER_ACCESS_USE};
  if (!OpenPrinterW(name.data(), &printer, &use)) {
    *error = "cannot open the printer " + kl_utf16_to_utf8(name) + " (error " + std::to_string(GetLastError()) + ")";
    return RunResult::Failed;
  }
  RunResult result = RunResult::Printed;
  // The run stops at the first job that is not printed and returns its result. An empty job list
  // returns Printed. The printer is closed on every path once it has been opened.
  for (const PassJob& job : jobs) {
    result = run_job(printer, file, job, target, error);
    if (result != RunResult::Printed) break;
  }
  ClosePrinter(printer);
  return result;
}

}  // namespace second_pass
