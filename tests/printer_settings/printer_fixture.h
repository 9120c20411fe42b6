// A fresh system root with one printer, "Office", whose driver's data file
// is a sample model (or a model text given by the test), and helpers to
// read and write its printer data.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "common/model/model_data.h"
#include "common/model/model_loader.h"
#include "kernel/windef.h"
#include "temp_system_root.h"

struct ModelFree {
  void operator()(ModelData* md) const { free_model_data(md); }
};
using ModelHandle = std::unique_ptr<ModelData, ModelFree>;

// The text of a sample model in models/.
std::string sample_model_text(const char* file);
// A compiled model from text.
ModelHandle compile_model(std::string_view text);

// The driver folder, relative to the system root.
inline constexpr char kDriverFolder[] = "Windows/System32/spool/drivers/x64/3/";

class PrinterFixture : public ::testing::Test {
 protected:
  PrinterFixture();
  ~PrinterFixture() override;

  // Installs the model text as "KLTEST.KMD" with the file list KLTEST.DAT
  // (`fileList`, empty: none) and adds the printer; `defaults` becomes the
  // model defaults file QEK52E.DAT when not empty.
  void install(std::string_view modelText, std::string_view defaults = "",
               std::string_view fileList = "");
  void install_sample(const char* file, std::string_view defaults = "") {
    install(sample_model_text(file), defaults);
  }

  HANDLE printer() const { return printer_; }
  const ModelData* model() const { return model_.get(); }

  // Printer data helpers (an absent DWORD reads as `absent`).
  DWORD dword(const char16_t* name, DWORD absent = 0xDEADBEEF) const;
  bool has(const char16_t* name) const;
  void set_dword(const char16_t* name, DWORD value) const;
  void set_binary(const char16_t* name, const void* data, DWORD size) const;

  TempSystemRoot root_;
  ModelHandle model_;
  HANDLE printer_ = nullptr;
};
