// A sample model's printer for the graphics driver's tests.
#include "model_printer.h"

#include <gtest/gtest.h>

#include "common/model/model_loader.h"
#include "common/settings/devmode_defaults.h"
#include "engine/eng_modules.h"
#include "entry/process_state.h"
#include "file_text.h"
#include "test_printer.h"

namespace {

std::u16string widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The model lock, module handle and glyph set that DllMain and
// DrvEnableDriver would have set up in a loaded driver.
void prepare_process_state() {
  static bool done = [] {
    GraphicsProcessState& state = graphics_process_state();
    InitializeCriticalSection(&state.modelDataLock);
    // The driver's own resources (the font metrics device contexts load)
    // come from the built module, loaded for the whole process.
    const std::string path = KLGR64_PATH;
    std::u16string wide(path.begin(), path.end());
    state.module = static_cast<HINSTANCE>(EngLoadModule(wide.data()));
    EXPECT_NE(state.module, nullptr);
    state.deviceGlyphSet = EngComputeGlyphSet(0, 0, 256);
    return true;
  }();
  (void)done;
}

}  // namespace

ModelPrinter install_model_printer(TempSystemRoot& root, const std::string& model, const WCHAR* port,
                                   const std::string& extra) {
  prepare_process_state();
  const std::string file = model + ".KMD";
  root.write_file("Windows/System32/spool/drivers/x64/3/" + file,
                  read_file_text(std::string(KL_MODELS_DIR) + "/" + file).value_or("") + extra);
  const std::u16string dataFile = widen(file);
  TestPrinter spec;
  spec.dataFile = dataFile.c_str();
  spec.port = port;
  install_test_printer(spec);
  ModelPrinter result;
  result.printer = open_test_printer(u"Office", PRINTER_ACCESS_USE);
  const std::u16string path = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\" + dataFile;
  result.model = load_model_for_graphics(path.c_str(), nullptr);
  EXPECT_NE(result.model, nullptr);
  return result;
}

DriverDevmode model_default_record(ModelData* model, HANDLE printer) {
  DriverDevmode record{};
  DevmodeDefaultsInput in{};
  in.deviceName = u"Office";
  in.model = model;
  in.printer = printer;
  in.graphicsVariant = TRUE;
  EXPECT_EQ(build_default_devmode(&record, in), 1);
  return record;
}
