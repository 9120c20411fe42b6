// EngQueryLocalTime: a fixed clock is reported as set, with the weekday
// worked out from the date; impossible times are refused; without a fixed
// time the real local time is reported.
#include <cstring>
#include <ctime>

#include "engine/clock_control.h"
#include "engine_test_util.h"
#include "kernel/errors.h"

namespace {

using engine_test::EngineTest;
using engine_test::kJunkError;

class EngineTime : public EngineTest {
 protected:
  ~EngineTime() override { kl_engine_set_local_time(nullptr); }
};

TEST_F(EngineTime, FixedClockReportsTheTimeAndItsWeekday) {
  struct Case {
    ENG_TIME_FIELDS set;
    USHORT weekday;  // 0 = Sunday
  } cases[] = {
      {{2026, 12, 14, 5, 48, 30, 123, 0}, 1},   // a Monday
      {{2024, 2, 29, 23, 59, 59, 999, 6}, 4},   // leap day, a Thursday; given weekday ignored
      {{2000, 1, 1, 0, 0, 0, 0, 0}, 6},         // a Saturday
      {{2100, 3, 1, 12, 0, 0, 0, 0}, 1},        // 2100 is no leap year
      {{1601, 1, 1, 0, 0, 0, 0, 0}, 1},         // the first day Windows counts from
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    ASSERT_TRUE(kl_engine_set_local_time(&cases[i].set)) << "case " << i;
    ENG_TIME_FIELDS got{};
    EngQueryLocalTime(&got);
    ENG_TIME_FIELDS want = cases[i].set;
    want.usWeekday = cases[i].weekday;
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0)
        << "case " << i << ": got " << got.usYear << "-" << got.usMonth << "-" << got.usDay
        << " weekday " << got.usWeekday << ", expected weekday " << want.usWeekday;
  }
}

TEST_F(EngineTime, ImpossibleTimesAreRefusedAndTheClockKept) {
  ENG_TIME_FIELDS good{2025, 6, 30, 8, 0, 0, 0, 0};
  ASSERT_TRUE(kl_engine_set_local_time(&good));
  ENG_TIME_FIELDS bad[] = {
      {2023, 2, 29, 0, 0, 0, 0, 0}, {2025, 13, 1, 0, 0, 0, 0, 0}, {2025, 4, 31, 0, 0, 0, 0, 0},
      {2025, 1, 0, 0, 0, 0, 0, 0},  {2025, 1, 1, 24, 0, 0, 0, 0}, {2025, 1, 1, 0, 60, 0, 0, 0},
      {2025, 1, 1, 0, 0, 60, 0, 0}, {2025, 1, 1, 0, 0, 0, 1000, 0}, {1600, 12, 31, 0, 0, 0, 0, 0},
  };
  for (size_t i = 0; i < std::size(bad); ++i) {
    SetLastError(kJunkError);
    EXPECT_FALSE(kl_engine_set_local_time(&bad[i])) << "case " << i;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << "case " << i;
  }
  ENG_TIME_FIELDS got{};
  EngQueryLocalTime(&got);
  EXPECT_EQ(got.usYear, 2025);
  EXPECT_EQ(got.usMonth, 6);
  EXPECT_EQ(got.usDay, 30);
  EXPECT_EQ(got.usWeekday, 1);
}

TEST_F(EngineTime, RealClockIsTheLocalTime) {
  ENG_TIME_FIELDS fixed{2001, 1, 1, 0, 0, 0, 0, 0};
  ASSERT_TRUE(kl_engine_set_local_time(&fixed));
  ASSERT_TRUE(kl_engine_set_local_time(nullptr));
  // Read the clock between two readings of the C library's local time;
  // retry in the rare case that a minute turned over in between.
  for (int attempt = 0; attempt < 3; ++attempt) {
    time_t before = time(nullptr);
    ENG_TIME_FIELDS got{};
    EngQueryLocalTime(&got);
    time_t after = time(nullptr);
    tm a{}, b{};
    localtime_r(&before, &a);
    localtime_r(&after, &b);
    if (a.tm_min != b.tm_min) continue;
    EXPECT_EQ(got.usYear, a.tm_year + 1900);
    EXPECT_EQ(got.usMonth, a.tm_mon + 1);
    EXPECT_EQ(got.usDay, a.tm_mday);
    EXPECT_EQ(got.usHour, a.tm_hour);
    EXPECT_EQ(got.usMinute, a.tm_min);
    EXPECT_EQ(got.usWeekday, a.tm_wday);
    EXPECT_LT(got.usMilliseconds, 1000);
    return;
  }
  FAIL() << "the minute kept turning over";
}

}  // namespace
