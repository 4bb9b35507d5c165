// SPDX-License-Identifier: BSL-1.0
// ParseNumber against the values and bounds that the sweep's options meet, above all a maximum
// below 10 (--threads on a small machine), where max - digit must not wrap.
#include "parse_number.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct Case {
  const char* text;
  uint64_t min, max;
  bool taken;
  uint64_t value;  // when taken
};

constexpr uint64_t kMax = UINT64_MAX;
const Case kCases[] = {
    {"1", 1, 1, true, 1},
    {"5", 1, 1, false, 0},  // one thread here: a digit above the maximum
    {"9", 1, 8, false, 0},
    {"0x9", 1, 8, false, 0},
    {"0xF", 1, 8, false, 0},
    {"8", 1, 8, true, 8},
    {"10", 1, 9, false, 0},
    {"0", 1, 9, false, 0},
    {"16", 1, 15, false, 0},
    {"15", 1, 15, true, 15},
    {"0x10", 0, 16, true, 16},
    {"18446744073709551615", 0, kMax, true, kMax},
    {"18446744073709551616", 0, kMax, false, 0},
    {"0xFFFFFFFFFFFFFFFF", 0, kMax, true, kMax},
    {"0x10000000000000000", 0, kMax, false, 0},
    {"4294967296", 0, 4294967296, true, 4294967296},
    {"4294967297", 0, 4294967296, false, 0},
    {"", 0, kMax, false, 0},
    {"0x", 0, kMax, false, 0},
    {"+5", 0, kMax, false, 0},
    {"5 ", 0, kMax, false, 0},
    {"1e3", 0, kMax, false, 0},
};

TEST(ParseNumber, TakesTheNumbersInItsBoundsOnly) {
  for (const Case& c : kCases) {
    uint64_t value = 12345;
    EXPECT_EQ(ParseNumber(c.text, c.min, c.max, &value), c.taken)
        << "\"" << c.text << "\" in [" << c.min << ", " << c.max << "]";
    EXPECT_EQ(value, c.taken ? c.value : 12345) << "\"" << c.text << "\"";
  }
}

}  // namespace
