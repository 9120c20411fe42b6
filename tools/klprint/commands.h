// The subcommands of klprint, each defined in its own file.
#pragma once

int run_help(int argc, char** argv);
int run_model(int argc, char** argv);
int run_show(int argc, char** argv);
int run_printer(int argc, char** argv);
int run_devmode(int argc, char** argv);
int run_devmode_derive(int argc, char** argv);
int run_print(int argc, char** argv);
int run_caps(int argc, char** argv);
int run_watermark(int argc, char** argv);
