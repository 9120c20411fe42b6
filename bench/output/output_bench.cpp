// Writes of one size, repeated until 1 MiB has gone through the stream to
// a spooler job on a "NUL" port: the cost of gathering small writes and
// of sending long ones in pieces.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "output/output_stream.h"
#include "pdev/driver_pdev.h"
#include "registry/store.h"
#include "spooler/winspool.h"
#include "temp_system_root.h"

namespace {

// Each iteration sends 1 MiB whatever the write size.
constexpr std::size_t kTotal = 1 << 20;

void BM_OutputWrites(benchmark::State& state) {
  TempSystemRoot root;
  kl::store::close();
  DRIVER_INFO_3W d{};
  d.pName = const_cast<LPWSTR>(u"Bench Driver");
  d.pDriverPath = const_cast<LPWSTR>(u"KLGR64.DLL");
  d.pDataFile = const_cast<LPWSTR>(u"KL600D.KMD");
  d.pConfigFile = const_cast<LPWSTR>(u"KLUI64.DLL");
  AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d));
  PRINTER_INFO_2W p{};
  p.pPrinterName = const_cast<LPWSTR>(u"Bench");
  p.pPortName = const_cast<LPWSTR>(u"NUL");
  p.pDriverName = const_cast<LPWSTR>(u"Bench Driver");
  p.pPrintProcessor = const_cast<LPWSTR>(u"KvPrint");
  // The handle AddPrinterW returns is closed at once; the benchmark uses the one OpenPrinterW
  // gives, and skips when that open fails.
  if (HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p))) ClosePrinter(added);
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
  if (!OpenPrinterW(u"Bench", &printer, &defaults)) {
    state.SkipWithError("no printer");
    return;
  }
  DOC_INFO_1W doc{const_cast<LPWSTR>(u"bench"), nullptr, const_cast<LPWSTR>(u"RAW")};
  StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&doc));

  auto pdev = std::make_unique<DriverPdev>();
  pdev->printer = printer;
  output_reset(pdev.get());
  pdev->out.target = OUTPUT_TARGET_SPOOLER;
  pdev->out.outputEnabled = 1;
  const std::size_t size = static_cast<std::size_t>(state.range(0));
  std::vector<unsigned char> chunk(size, 0x55);
  for (auto _ : state) {
    // 1 MiB is not a multiple of 1025: 1023 writes reach 1048575 bytes, one short, so a 1024th is
    // made and 1049600 bytes go out, 1024 more than the counted kTotal; the other sizes divide it
    // evenly.
    for (std::size_t sent = 0; sent < kTotal; sent += size)
      output_write(pdev.get(), chunk.data(), static_cast<DWORD>(size));
    // The flush is inside the timed loop, so the bytes still gathered at the end of each MiB are
    // sent and timed as well.
    output_flush(pdev.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kTotal);
  EndDocPrinter(printer);
  ClosePrinter(printer);
  kl::store::close();
}
BENCHMARK(BM_OutputWrites)->Arg(16)->Arg(256)->Arg(1024)->Arg(1025)->Arg(4096)->Arg(65536);

}  // namespace

BENCHMARK_MAIN();
