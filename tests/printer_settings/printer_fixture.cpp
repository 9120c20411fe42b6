/*
 * Backs the printer tests. sample_model_text reads a file from the models folder, giving empty
 * text when it cannot be read, and compile_model loads text into a ModelHandle.
 * PrinterFixture::install writes the driver files into the fixture's system root, compiles the
 * same text for model() and adds the printer whose handle printer() returns. The data helpers call
 * GetPrinterDataW and SetPrinterDataW on that handle. Fault points are disarmed and the store is
 * closed both on construction and on destruction, so no test inherits another's state.
 */
#include "printer_fixture.h"

#include "file_text.h"
#include "kernel/errors.h"
#include "kernel/fault.h"
#include "registry/store.h"
#include "registry/winreg.h"
#include "spooler/winspool.h"
#include "test_printer.h"

std::string sample_model_text(const char* file) {
  return read_file_text(std::string(KL_MODELS_DIR) + "/" + file).value_or("");
}

ModelHandle compile_model(std::string_view text) {
  ModelError error = ModelError::None;
  // Every model is compiled under the path C:\KLTEST.KMD whatever its source. A failure is
  // reported through a non-fatal expectation with the loader's error text, and a null handle is
  // returned.
  ModelHandle md(load_model_from_text(text.data(), text.size(), u"C:\\KLTEST.KMD", &error));
  EXPECT_NE(md, nullptr) << model_error_text(error);
  return md;
}

PrinterFixture::PrinterFixture() {
  KlFaultDisarmAll();
  kl::store::close();
}

PrinterFixture::~PrinterFixture() {
  if (printer_ != nullptr) ClosePrinter(printer_);
  KlFaultDisarmAll();
  kl::store::close();
}

void PrinterFixture::install(std::string_view modelText, std::string_view defaults, std::string_view fileList) {
  const std::string folder = kDriverFolder;
  root_.write_file(folder + "KLTEST.KMD", modelText);
  if (!fileList.empty()) root_.write_file(folder + "KLTEST.DAT", fileList);
  if (!defaults.empty()) root_.write_file(folder + "QEK52E.DAT", defaults);
  root_.write_file("ports/.keep", "");
  model_ = compile_model(modelText);
  TestPrinter spec;
  spec.driver = u"KL Test";
  spec.dataFile = u"KLTEST.KMD";
  // This is a multi-string list: the embedded 0 and the literal's own terminator end it with two
  // zeros.
  spec.dependentFiles = u"KLTEST.DAT\0QEK52E.DAT\0";
  printer_ = add_test_printer(spec);
  // ASSERT in a void helper returns only from install, so the calling test goes on unless it
  // checks for a fatal failure.
  ASSERT_NE(printer_, nullptr) << GetLastError();
}

DWORD PrinterFixture::dword(const char16_t* name, DWORD absent) const {
  DWORD value = 0, type = 0, needed = 0;
  // Reads into four bytes. Any failure, including a value too large for them, returns absent.
  if (GetPrinterDataW(printer_, name, &type, reinterpret_cast<LPBYTE>(&value), 4, &needed) != ERROR_SUCCESS)
    return absent;
  return value;
}

bool PrinterFixture::has(const char16_t* name) const {
  DWORD type = 0, needed = 0;
  // Asks with an empty buffer. Success means a value of zero length, and ERROR_MORE_DATA means a
  // longer one; both count as present.
  const DWORD rc = GetPrinterDataW(printer_, name, &type, nullptr, 0, &needed);
  return rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA;
}

void PrinterFixture::set_dword(const char16_t* name, DWORD value) const {
  ASSERT_EQ(SetPrinterDataW(printer_, name, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), ERROR_SUCCESS);
}

void PrinterFixture::set_binary(const char16_t* name, const void* data, DWORD size) const {
  ASSERT_EQ(SetPrinterDataW(printer_, name, REG_BINARY, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
}
