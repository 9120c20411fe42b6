// The resource compiler's command line and its refusals: a malformed source
// stops the build with "file:line: message" and a non-zero exit; a good one
// lists every file it read in the dependency file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "file_text.h"
#include "run_command.h"
#include "temp_system_root.h"

namespace {

struct RunResult {
  int exit_code;
  std::string output;
};

// The binary's path is single-quoted for the shell, and 2>&1 merges standard error into the
// captured output, where the "file:line: message" texts are searched for.
RunResult run(const std::string& arguments) {
  std::string command = std::string("'") + RESCOMP_PATH + "' " + arguments + " 2>&1";
  CommandOutput ran = run_command(command);
  return RunResult{ran.status, std::move(ran.out)};
}

// A file that cannot be read gives an empty string, so a missing output fails a check instead of
// stopping the test.
std::string read(const std::string& path) { return read_file_text(path).value_or(""); }

TEST(ResourceCompiler, RefusesMalformedSources) {
  TempSystemRoot root;
  // part.bin and text.bmp serve the cases that read files. Each case rewrites src.krc, so every
  // message's line number counts from that case's own source.
  root.write_file("src/part.bin", "xy");
  root.write_file("src/text.bmp", "not a bitmap");
  struct Case {
    const char* source;
    const char* message;
  } cases[] = {
      {"frobnicate 1\n", "src.krc:1: unknown statement"},
      {"strings\n  1 \"a\"\n", "src.krc:2: \"end\" of the string table is missing"},
      {"strings\n  1 \"a\"\n  1 \"b\"\nend\n", "src.krc:3: string 1 defined twice"},
      {"strings\n  70000 \"a\"\nend\n", "src.krc:2: number 70000 is out of range"},
      {"strings\n  1 \"a\\q\"\nend\n", "src.krc:2: unknown escape \\q"},
      {"strings\n  1 \"open\nend\n", "src.krc:2: unterminated text"},
      {"rcdata 5\n  byte 256\nend\n", "src.krc:2: number 256 is out of range"},
      {"rcdata 5 file \"none.bin\"\n", "src.krc:1: cannot read"},
      {"rcdata 5 file \"part.bin\"\nrcdata 5\n  byte 1\nend\n",
       "src.krc:4: resource defined twice (first at"},
      {"bitmap 1 \"text.bmp\"\n", "src.krc:1: not a BMP file"},
      {"dialog 1\n  style WS_BOGUS\nend\n", "src.krc:2: unknown style name WS_BOGUS"},
      {"dialog 1\n  control 1 \"Button\" \"OK\" 1 2 3\nend\n", "src.krc:2: a number is expected"},
      {"menu 1\n  item 1 \"a\" sparkly\nend\n", "src.krc:2: unknown menu item flag"},
      {"menu 1\nend\n", "src.krc:2: a menu or popup needs at least one item"},
      {"data STRING 1\n  byte 1\nend\n", "src.krc:1: string tables are written with"},
      {"rcdata 0\n  byte 1\nend\n", "src.krc:1: number 0 is out of range"},
      {"include \"src.krc\"\n", "includes nested too deeply"},
  };
  // Every malformed source must exit with 1, distinct from the usage exit 2 tested below. The
  // self-including case ends only at the nesting limit, so its expected text carries no line
  // prefix.
  for (const Case& c : cases) {
    root.write_file("src/src.krc", c.source);
    RunResult r = run(root.posix("src/src.krc") + " --cpp " + root.posix("out.cpp"));
    EXPECT_EQ(r.exit_code, 1) << c.source;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.source << "\ngot: " << r.output;
  }
}

TEST(ResourceCompiler, CommandLineAndDependencies) {
  TempSystemRoot root;
  // Command-line mistakes exit with 2: no source, no output, or --cpp without a file. An unknown
  // option prints the usage text.
  EXPECT_EQ(run("").exit_code, 2);
  EXPECT_EQ(run("a.krc").exit_code, 2) << "no output named";
  EXPECT_EQ(run("a.krc --cpp").exit_code, 2);
  EXPECT_NE(run("a.krc --cpp x.cpp --bogus").output.find("usage: klrescomp"), std::string::npos);

  // The include path and the file name are resolved from the directory of the file that names
  // them: sub/more.krc and data.bin sit under src, beside main.krc.
  root.write_file("src/main.krc", "include \"sub/more.krc\"\nrcdata 1 file \"data.bin\"\n");
  root.write_file("src/sub/more.krc", "strings\n  1 \"x\"\nend\n");
  root.write_file("src/data.bin", "abc");
  RunResult r = run(root.posix("src/main.krc") + " --cpp " + root.posix("out.cpp") + " --table " +
              root.posix("out.bin") + " --depfile " + root.posix("out.d"));
  ASSERT_EQ(r.exit_code, 0) << r.output;
  std::string dep = read(root.posix("out.d"));
  // The dependency file must name out.cpp as its target and list all three inputs, including the
  // included source.
  for (const char* file : {"out.cpp:", "main.krc", "sub/more.krc", "data.bin"})
    EXPECT_NE(dep.find(file), std::string::npos) << file << " in\n" << dep;
  // The table output begins with the same KLRS magic that the damage test searches the module for.
  EXPECT_EQ(read(root.posix("out.bin")).substr(0, 4), "KLRS");
  EXPECT_NE(read(root.posix("out.cpp")).find(".klrsrc"), std::string::npos);
}

}  // namespace
