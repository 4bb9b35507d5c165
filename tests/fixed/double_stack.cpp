// SPDX-License-Identifier: BSL-1.0
// The stack DoubleToFixed and DoubleBitsToFixed take as their caller sees it, on a painted stack
// (stack_paint.h), over the arguments that reach every path: the largest integers, the longest
// fractions, a carry into a new digit, the names of infinities and NaNs, at the capacities that
// decide and in every direction, an unknown one too. double_stack LIMIT
#include <stdint.h>

#include "decimal_text.h"
#include "stack_paint.h"

namespace {

struct Table {
  static constexpr uint64_t kValues[] = {
      0x0000000000000000u, 0x8000000000000000u,  // 0, -0
      0x3FF0000000000000u, 0x3FB999999999999Au,  // 1, 0.1
      0x4023FD70A3D70A3Du, 0xBFEFFFFFFFFFFFFFu,  // 9.995, -0.9999999999999999
      0x4340000000000000u, 0x43F0000000000000u,  // 2^53, 2^64
      0x44B52D02C7E14AF6u, 0x7E37E43C8800759Cu,  // 1e23, 1e300
      0x7FEFFFFFFFFFFFFFu, 0xFFEFFFFFFFFFFFFFu,  // DBL_MAX, -DBL_MAX
      0x0010000000000000u, 0x000FFFFFFFFFFFFFu,  // DBL_MIN, the largest subnormal
      0x0000000000000001u, 0x01A56E1FC2F8F359u,  // DBL_TRUE_MIN, 1e-300
      0x7FF0000000000000u, 0xFFF8000000000001u,  // inf, -nan
  };
  static constexpr uint32_t kDecimals[] = {0, 2, 9, 17, 20, 340, 767, 1074, 1100};
  static constexpr uint32_t kRoom = 1500;  // DECIMAL_TEXT_DOUBLE_MAX_BYTES(1100) and more
  static inline char text[kRoom];
};
using Calls = stack_paint::FixedCalls<Table, uint64_t, double>;

const stack_paint::Measure kMeasures[] = {
    {"DoubleBitsToFixed", stack_paint::Of<Calls::Bits, Calls::OfBits, DoubleBitsToFixed>},
#ifndef DECIMAL_TEXT_FIXED_BITS_ONLY
    {"DoubleToFixed", stack_paint::Of<Calls::OfValue, Calls::OfValues, DoubleToFixed>},
#endif
};

}  // namespace

int main(int argc, char** argv) { return stack_paint::Main(argc, argv, kMeasures); }
