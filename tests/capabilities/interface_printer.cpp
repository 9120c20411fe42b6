// The interface-module printer fixture; see interface_printer.h.
#include "interface_printer.h"

#include "file_text.h"
#include "kernel/paths.h"
#include "spooler/winspool.h"

// root_ is declared first, so it is built before module_env_ and module_path_. The body can
// therefore write the empty ports/.keep file that gives the root a ports folder.
InterfacePrinterTest::InterfacePrinterTest()
    : module_env_(KLUI64_PATH), module_path_(kl_windows_path_of(KLUI64_PATH)) {
  root_.write_file("ports/.keep", "");
}

// entry() loads the module lazily, so it is freed only if a test asked for an entry.
InterfacePrinterTest::~InterfacePrinterTest() {
  if (module_) FreeLibrary(module_);
}

void InterfacePrinterTest::install_sample(const std::string& name, const WCHAR* processor) {
  const auto text = read_file_text(std::string(KL_MODELS_DIR) + "/" + name + ".KMD");
  ASSERT_TRUE(text.has_value()) << name;
  install_text(*text, processor);
}

// Every model goes to the same MODEL.KMD in the x64 driver folder, so a later install in the same
// test overwrites the earlier description.
void InterfacePrinterTest::install_text(const std::string& text, const WCHAR* processor) {
  root_.write_file("Windows/System32/spool/drivers/x64/3/MODEL.KMD", text);
  TestPrinter spec;
  spec.dataFile = u"MODEL.KMD";
  spec.printProcessor = processor;
  ASSERT_TRUE(install_test_printer(spec));
}

HANDLE open_office(DWORD access) { return open_test_printer(u"Office", access); }
