// SPDX-License-Identifier: BSL-1.0
// The stack DoubleToFixed and DoubleBitsToFixed take as their caller sees it, on a painted stack
// (stack_paint.h), over the arguments that reach every path: the largest integers, the longest
// fractions, a carry into a new digit, the names of infinities and NaNs, capacities that fail, in
// every direction and an unknown one. double_stack LIMIT
#include <stdint.h>

#include "decimal_text.h"
#include "stack_paint.h"

namespace {

const uint64_t kValues[] = {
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
const uint32_t kDecimals[] = {0, 2, 9, 17, 20, 340, 767, 1074, 1100};
constexpr uint32_t kRoom = 1500;  // DECIMAL_TEXT_DOUBLE_MAX_BYTES(1100) and more
char text[kRoom];

using Bits = char* (*)(uint64_t, char*, uint32_t, uint32_t, uint32_t) noexcept;
using Double = char* (*)(double, char*, uint32_t, uint32_t, uint32_t) noexcept;

// Each argument through `call`, which takes the encoding: at enough capacity, at one byte less,
// and at 1.
template <typename Call>
void Every(Call call) {
  for (const uint64_t bits : kValues)
    for (const uint32_t decimals : kDecimals)
      for (uint32_t rounding = 0; rounding <= DECIMAL_TEXT_DOWNWARD + 1; ++rounding) {
        char* const end = call(bits, kRoom, decimals, rounding);
        const uint32_t length = end != nullptr ? static_cast<uint32_t>(end - text) : 1;
        call(bits, length, decimals, rounding);
        call(bits, 1, decimals, rounding);
      }
}

void CallBits(const volatile Bits& routine) {
  Every([&](uint64_t bits, uint32_t capacity, uint32_t decimals, uint32_t rounding) {
    return routine(bits, text, capacity, decimals, rounding);
  });
}

void CallDouble(const volatile Double& routine) {
  Every([&](uint64_t bits, uint32_t capacity, uint32_t decimals, uint32_t rounding) {
    return routine(__builtin_bit_cast(double, bits), text, capacity, decimals, rounding);
  });
}

const stack_paint::Measure kMeasures[] = {
    {"DoubleBitsToFixed", stack_paint::Of<Bits, CallBits, DoubleBitsToFixed>},
#ifndef DECIMAL_TEXT_FIXED_BITS_ONLY
    {"DoubleToFixed", stack_paint::Of<Double, CallDouble, DoubleToFixed>},
#endif
};

}  // namespace

int main(int argc, char** argv) { return stack_paint::Main(argc, argv, kMeasures); }
