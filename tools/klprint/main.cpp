// klprint: manages the printers of the system root, renders documents
// through the driver, and shows models, settings records and printer
// language. Each subcommand lives in its own file; this table names them.
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

#include "commands.h"
#include "host/build_modules.h"

namespace {

struct Command {
  const char* name;
  int (*run)(int argc, char** argv);  // argv[0] is the subcommand's name
  const char* summary;
};

const Command kCommands[] = {
    {"help", run_help, "show this help"},
    {"model", run_model, "show a compiled model description (default: the built-in one)"},
    {"show", run_show, "list a printer job stream and decode its pages"},
    {"printer", run_printer, "add, list, show and remove the printers of the system root"},
    {"caps", run_caps, "show what a printer's driver offers applications (papers, trays, resolutions, ...)"},
    {"devmode", run_devmode, "show a stored settings record, or write a default one"},
    {"watermark", run_watermark, "list, add and remove the watermark definitions (KLWMARK.INI)"},
    {"print", run_print, "print pictures, or the test page, through the driver (the default command)"},
};

void print_usage(std::FILE* out) {
  std::fprintf(out, "usage: klprint [--help] [--version] COMMAND [ARGS...]\n\ncommands:\n");
  for (const Command& c : kCommands) std::fprintf(out, "  %-10s %s\n", c.name, c.summary);
}

}  // namespace

int run_help(int, char**) {
  print_usage(stdout);
  return 0;
}

namespace {

int run(int argc, char** argv) {
  if (argc < 2) {
    // No command: print the test page on the default printer.
    char name[] = "print";
    char* args[] = {name, nullptr};
    return run_print(1, args);
  }
  const char* name = argv[1];
  if (std::strcmp(name, "--help") == 0 || std::strcmp(name, "-h") == 0) return run_help(0, nullptr);
  if (std::strcmp(name, "--version") == 0) {
    std::printf("klprint %s\n", KL_VERSION);
    return 0;
  }
  for (const Command& c : kCommands)
    if (std::strcmp(c.name, name) == 0) return c.run(argc - 1, argv + 1);
  std::fprintf(stderr, "klprint: unknown command '%s'\n", name);
  print_usage(stderr);
  return 2;
}

}  // namespace

// The commands report their own errors; an exception reaching here is a
// fault of klprint, reported as one line rather than an abort.
int main(int argc, char** argv) {
  use_build_interface_module();
  use_build_graphics_module();
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "klprint: out of memory\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "klprint: internal error: %s\n", e.what());
  }
  return 1;
}
