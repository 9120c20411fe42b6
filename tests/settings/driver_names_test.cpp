// The own-print-processor test.
#include <gtest/gtest.h>

#include "common/settings/driver_names.h"

namespace {

// The processor name matches regardless of case but must match whole, so KvPrint2 fails. A null
// processor fails and a null port passes, while the ports FILE: and file are refused and FILE:x is
// not.
TEST(DriverNames, OwnPrintProcessor) {
  const struct {
    const char16_t* processor;
    const char16_t* port;
    BOOL expected;
  } cases[] = {
      {u"KvPrint", u"LPT1:", TRUE},   {u"kvprint", u"IP_10.0.0.5", TRUE},
      {u"KVPRINT", nullptr, TRUE},    {u"KvPrint", u"FILE:", FALSE},
      {u"KvPrint", u"file", FALSE},   {u"KvPrint", u"FILE:x", TRUE},
      {u"winprint", u"LPT1:", FALSE}, {nullptr, u"LPT1:", FALSE},
      {u"KvPrint2", u"LPT1:", FALSE},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(is_own_print_processor(cases[i].processor, cases[i].port), cases[i].expected)
        << "case " << i;
}

}  // namespace
