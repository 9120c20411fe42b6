// Each driver module exports exactly the names of its export list: the
// built file's dynamic symbol table (nm -D --defined-only) is compared with
// the list, so a stray or a missing export fails.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "run_command.h"

namespace {

std::set<std::string> listed_exports(const std::string& path) {
  std::set<std::string> names;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || !(std::isalpha(static_cast<unsigned char>(line[0])) || line[0] == '_'))
      continue;
    names.insert(line.substr(0, line.find_first_of(" \t\r")));
  }
  return names;
}

// The defined names of the module's dynamic symbol table, without version
// suffixes.
std::set<std::string> dynamic_symbols(const std::string& module, bool& ok) {
  std::set<std::string> names;
  const CommandOutput nm = run_command("nm -D --defined-only '" + module + "'");
  ok = nm.status == 0;
  std::istringstream lines(nm.out);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string address, kind, name;
    if (!(fields >> address >> kind >> name)) continue;
    names.insert(name.substr(0, name.find('@')));
  }
  return names;
}

struct ModuleCase {
  const char* name;
  const char* module;
  const char* exports;
};

TEST(ExportLists, EachModuleExportsExactlyItsList) {
  const ModuleCase cases[] = {
      {"KLGR64", KLGR64_PATH, KLGR64_EXPORTS},
      {"KLUI64", KLUI64_PATH, KLUI64_EXPORTS},
      {"KLSPOOL", KLSPOOL_PATH, KLSPOOL_EXPORTS},
      {"compstui", COMPSTUI_PATH, COMPSTUI_EXPORTS},
  };
  for (const ModuleCase& c : cases) {
    bool ok = false;
    std::set<std::string> actual = dynamic_symbols(c.module, ok);
    ASSERT_TRUE(ok) << c.name << ": nm failed on " << c.module;
    std::set<std::string> expected = listed_exports(c.exports);
    for (const std::string& n : actual)
      EXPECT_TRUE(expected.count(n)) << c.name << " exports " << n << ", which is not listed";
    for (const std::string& n : expected)
      EXPECT_TRUE(actual.count(n)) << c.name << " does not export listed " << n;
  }
}

TEST(ExportLists, SecondPassProgramIsBuilt) {
  struct stat st {};
  ASSERT_EQ(stat(KLDUPLEX_PATH, &st), 0) << KLDUPLEX_PATH;
  EXPECT_TRUE(st.st_mode & S_IXUSR);
}

}  // namespace
