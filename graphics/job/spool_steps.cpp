// Placeholders for the spool-file steps (spool_steps.h). Without a temp
// file none of them has anything to write: the job prints straight to the
// spooler, and copies come from the printer's own copies command.
#include "job/spool_steps.h"

#include "output/temp_file_target.h"
#include "pdev/driver_pdev.h"

BOOL spool_create_temp_file(DriverPdev*) { return FALSE; }

void spool_delete_temp_file(DriverPdev* pdev) { temp_file_drop(pdev); }

void spool_reset_duplex_bookkeeping(DriverPdev*) {}
void spool_prepare_manual_duplex(DriverPdev*) {}
void spool_sheet_bookkeeping(DriverPdev*) {}
void spool_duplex_page_preamble(DriverPdev*) {}
void spool_header_end_record(DriverPdev*) {}
void spool_page_end(DriverPdev*) {}
void spool_replay_document(DriverPdev*) {}
void spool_end_document_record(DriverPdev*) {}
void spool_printer_info_record(DriverPdev*, const WCHAR*) {}
void spool_file_name_record(DriverPdev*) {}
bool spool_write_failed(const DriverPdev*) { return false; }
