// SPDX-License-Identifier: BSL-1.0
// The stack FloatToFixed and FloatBitsToFixed take as their caller sees it, on a painted stack
// (stack_paint.h), over the arguments that reach every path of both methods: the largest
// integers, the longest fractions, a carry into a new digit, the names of infinities and NaNs, at
// every capacity that decides (enough, exactly enough, one byte less, none) and in every
// direction, an unknown one too. float_stack LIMIT
#include <stdint.h>

#include "decimal_text.h"
#include "stack_paint.h"

namespace {

const uint32_t kValues[] = {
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
const uint32_t kDecimals[] = {0, 1, 2, 9, 10, 17, 20, 45, 100, 149, 150, 160};
constexpr uint32_t kRoom = DECIMAL_TEXT_FIXED_MAX_BYTES(160);
char text[kRoom];

using Bits = char* (*)(uint32_t, char*, uint32_t, uint32_t, uint32_t) noexcept;
using Float = char* (*)(float, char*, uint32_t, uint32_t, uint32_t) noexcept;

// Each argument through `call`, which takes the encoding.
template <typename Call>
void Every(Call call) {
  for (uint32_t bits : kValues)
    for (uint32_t decimals : kDecimals)
      for (uint32_t rounding = 0; rounding <= DECIMAL_TEXT_DOWNWARD + 1; ++rounding) {
        char* const end = call(bits, kRoom, decimals, rounding);
        const uint32_t length = end != nullptr ? static_cast<uint32_t>(end - text) : 1;
        call(bits, length + 1, decimals, rounding);
        call(bits, length, decimals, rounding);
        call(bits, 0, decimals, rounding);
      }
}

void CallBits(const volatile Bits& routine) {
  Every([&](uint32_t bits, uint32_t capacity, uint32_t decimals, uint32_t rounding) {
    return routine(bits, text, capacity, decimals, rounding);
  });
}

void CallFloat(const volatile Float& routine) {
  Every([&](uint32_t bits, uint32_t capacity, uint32_t decimals, uint32_t rounding) {
    return routine(__builtin_bit_cast(float, bits), text, capacity, decimals, rounding);
  });
}

const stack_paint::Measure kMeasures[] = {
    {"FloatBitsToFixed", stack_paint::Of<Bits, CallBits, FloatBitsToFixed>},
#ifndef DECIMAL_TEXT_FIXED_BITS_ONLY
    {"FloatToFixed", stack_paint::Of<Float, CallFloat, FloatToFixed>},
#endif
};

}  // namespace

int main(int argc, char** argv) { return stack_paint::Main(argc, argv, kMeasures); }
