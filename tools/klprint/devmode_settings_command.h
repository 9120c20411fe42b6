// klprint devmode defaults and merge: a printer's effective default record
// and what a given record becomes when merged over it.
#pragma once

// argv[0] is "defaults" or "merge".
int run_devmode_defaults(int argc, char** argv);
int run_devmode_merge(int argc, char** argv);
