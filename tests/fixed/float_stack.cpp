// SPDX-License-Identifier: BSL-1.0
// The stack FloatToFixed and FloatBitsToFixed take as their caller sees it, on a painted stack
// (stack_paint.h), over the arguments that reach every path of both methods: the largest
// integers, the longest fractions, a carry into a new digit, the names of infinities and NaNs, at
// the capacities that decide and in every direction, an unknown one too. float_stack LIMIT
#include <stdint.h>

#include "decimal_text.h"
#include "stack_paint.h"

namespace {

struct Table {
  static constexpr uint32_t kValues[] = {
      0x00000000u, 0x80000000u,  // 0, -0
      0x3F800000u, 0x3DCCCCCDu,  // 1, 0.1
      0x411FEB85u, 0xBF7FFFFFu,  // 9.995, -0.99999994
      0x4AFFFFFFu, 0x4B000000u,  // 8388607.5, 2^23
      0x4B7FFFFFu, 0x4F800000u,  // 2^24 - 1, 2^32
      0x5F800000u, 0x60AD78ECu,  // 2^64, 1e20
      0x7F7FFFFFu, 0xFF7FFFFFu,  // FLT_MAX, -FLT_MAX
      0x00800000u, 0x007FFFFFu,  // FLT_MIN, the largest subnormal
      0x00000001u, 0x80000001u,  // the smallest subnormal, its negative
      0x7F800000u, 0xFFC00001u,  // inf, -nan
  };
  static constexpr uint32_t kDecimals[] = {0, 1, 2, 9, 10, 17, 20, 45, 100, 149, 150, 160};
  static constexpr uint32_t kRoom = DECIMAL_TEXT_FIXED_MAX_BYTES(160);
  static inline char text[kRoom];
};
using Calls = stack_paint::FixedCalls<Table, uint32_t, float>;

const stack_paint::Measure kMeasures[] = {
    {"FloatBitsToFixed", stack_paint::Of<Calls::Bits, Calls::OfBits, FloatBitsToFixed>},
#ifndef DECIMAL_TEXT_FIXED_BITS_ONLY
    {"FloatToFixed", stack_paint::Of<Calls::OfValue, Calls::OfValues, FloatToFixed>},
#endif
};

}  // namespace

int main(int argc, char** argv) { return stack_paint::Main(argc, argv, kMeasures); }
