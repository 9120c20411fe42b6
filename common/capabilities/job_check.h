// DevQueryPrintEx: whether a queued job's settings record fits the printer.
//
// Checks, in order: the job's paper against the model's papers and the
// paper source against the printer's trays and forms; the option
// selections (from the record's public fields) against the model's
// constraints and the printer's installed options; the resolution. The
// first failure writes its message into the query's error buffer
// (truncated to it, always terminated; cchNeeded gets the whole length).
#pragma once

#include "kernel/windef.h"
#include "spooler/winddiui.h"

// Message numbers, string resources of the interface module.
constexpr UINT IDS_JOB_RESOLUTION = 40043;     // resolution not offered
constexpr UINT IDS_JOB_NOT_MERGED = 40047;     // defaults or merge failed
constexpr UINT IDS_JOB_SOURCE_PAPER = 40048;   // manual source, paper not a PageSize
constexpr UINT IDS_JOB_UNKNOWN_PAPER = 40049;  // paper the model does not know
constexpr UINT IDS_JOB_CONFLICT = 40054;       // options in conflict
constexpr UINT IDS_JOB_NO_MODEL = 40055;       // model cannot be loaded
constexpr UINT IDS_JOB_NO_MEMORY = 40056;      // working record cannot be allocated
constexpr UINT IDS_JOB_TRAY_FORM = 40057;      // a format: the job's paper, then an empty text
constexpr UINT IDS_JOB_USER_SIZE = 40058;      // user-defined size

// `strings` is the module whose string table holds the messages.
BOOL check_job(DEVQUERYPRINT_INFO* query, HMODULE strings);
