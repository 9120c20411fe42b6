// klprint's part in a manual two-sided job (two-sided settings on a printer
// without a duplex unit). The driver keeps the job in a spool file; at the
// end of the document the interface module starts the second pass
// (KLDUPLEX), which prints the first side, asks for the stack to be turned
// over, and prints the second side, as two jobs.
//   before: how the dialogs are answered (--yes: their defaults at once; a
//           terminal on standard input: offered there; otherwise the
//           window system's own rule), and the output emptied and set to
//           take jobs one after another (KL_PORT_APPEND), so it ends up
//           holding both passes in order;
//   after:  klprint waits for the second pass and fails when it failed.
#pragma once

#include <string>

#include "common/settings/driver_devmode.h"

bool asks_manual_duplex(const DriverDevmode& settings);
bool prepare_manual_duplex(bool yes, const std::string& output, std::string* error);
bool finish_manual_duplex(std::string* error);
// The reason a manual two-sided job could not start, for the message.
const char* manual_duplex_start_note();
