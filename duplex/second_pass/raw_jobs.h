// Sending the planned jobs (pass_plan.h) to the printer with the spooler's
// raw-data calls. Every WritePrinter is checked: a failed or short write
// aborts the job (AbortPrinter) and stops the run with the reason, so no
// pass is delivered with pages missing.
#pragma once

#include <string>
#include <vector>

#include "dialog_library.h"
#include "pass_plan.h"
#include "spool_reader.h"

namespace second_pass {

enum class RunResult { Printed, Cancelled, Failed };

struct RunTarget {
  std::u16string printer, document, port;
  const DialogLibrary* dialogs = nullptr;  // null: no dialogs (port "NulPort")
};

// Prints `jobs` from `file` in order; *error says why it failed.
RunResult run_jobs(const SpoolFile& file, const std::vector<PassJob>& jobs, const RunTarget& target,
                   std::string* error);

}  // namespace second_pass
