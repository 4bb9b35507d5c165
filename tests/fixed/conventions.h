// SPDX-License-Identifier: BSL-1.0
// The calls of decimal_text_fixed_conventions: the fixed-notation routines, FloatToFixed and
// DoubleToFixed and their Bits forms, on a table of arguments, from code compiled in one of 32-bit
// x86's calling conventions (-mregparm=3, -msseregparm, -mrtd) against the library compiled alike
// (conventions_calls.cpp), for a main in the default one (conventions_main.cpp) that prints the
// texts: the same as the default build's.
#ifndef TESTFLOAT_CONVENTIONS_H
#define TESTFLOAT_CONVENTIONS_H

#include <stdint.h>

#include "decimal_text.h"

namespace conventions {

constexpr uint32_t kRoundings = DECIMAL_TEXT_DOWNWARD + 2;  // the four, and an unknown one

// A format's routines and table: every path of both methods, integers to the largest, fractions
// to the smallest subnormal, carries, the names, both signs. OfValue and OfBits are compiled only
// where they are called, in the convention under test.
struct Single {
  using Bits = uint32_t;
  using Value = float;
  static constexpr const char* kNames[] = {"FloatToFixed", "FloatBitsToFixed"};
  static constexpr Bits kValues[] = {
      0x00000000u, 0x80000000u, 0x3FC00000u, 0x3DCCCCCDu, 0x411FEB85u, 0xC11FEB85u,
      0xBF7FFFFFu, 0x4AFFFFFFu, 0x4B7FFFFFu, 0x4F800000u, 0x60AD78ECu, 0x7F7FFFFFu,
      0x00800000u, 0x007FFFFFu, 0x00000001u, 0x7F800000u, 0xFF800000u, 0xFFC00001u,
  };
  static constexpr uint32_t kDecimals[] = {0, 2, 9, 10, 20, 45, 150};
  static constexpr uint32_t kRoom = DECIMAL_TEXT_FIXED_MAX_BYTES(150);
  static char* OfValue(Value value, char* dest, uint32_t capacity, uint32_t decimals,
                       uint32_t rounding) {
    return FloatToFixed(value, dest, capacity, decimals, rounding);
  }
  static char* OfBits(Bits bits, char* dest, uint32_t capacity, uint32_t decimals,
                      uint32_t rounding) {
    return FloatBitsToFixed(bits, dest, capacity, decimals, rounding);
  }
};
struct Double {
  using Bits = uint64_t;
  using Value = double;
  static constexpr const char* kNames[] = {"DoubleToFixed", "DoubleBitsToFixed"};
  static constexpr Bits kValues[] = {
      0x0000000000000000u, 0x8000000000000000u, 0x3FF8000000000000u, 0x3FB999999999999Au,
      0x4023FD70A3D70A3Du, 0xBFEFFFFFFFFFFFFFu, 0x4340000000000000u, 0x44B52D02C7E14AF6u,
      0x7FEFFFFFFFFFFFFFu, 0x000FFFFFFFFFFFFFu, 0x0000000000000001u, 0x7FF0000000000000u,
      0xFFF8000000000001u,
  };
  static constexpr uint32_t kDecimals[] = {0, 2, 17, 20, 340, 1074};
  static constexpr uint32_t kRoom = DECIMAL_TEXT_DOUBLE_MAX_BYTES(1074);
  static char* OfValue(Value value, char* dest, uint32_t capacity, uint32_t decimals,
                       uint32_t rounding) {
    return DoubleToFixed(value, dest, capacity, decimals, rounding);
  }
  static char* OfBits(Bits bits, char* dest, uint32_t capacity, uint32_t decimals,
                      uint32_t rounding) {
    return DoubleBitsToFixed(bits, dest, capacity, decimals, rounding);
  }
};

// The calls of a format: both routines, at two capacities, enough and one byte short (the call
// then fails).
template <typename Format>
constexpr uint32_t Calls() {
  return sizeof Format::kValues / sizeof Format::kValues[0] *
         (sizeof Format::kDecimals / sizeof Format::kDecimals[0]) * kRoundings * 2 * 2;
}

}  // namespace conventions

// Writes each call's text and a newline (a '-' for a failure) at out, below out + size, the
// singles' then the doubles'; returns the bytes written, or 0 when out is too small. In the
// default convention whatever the flags of the code that defines it.
extern "C"
#if defined(__i386__) && (defined(__GNUC__) || defined(__clang__))
    __attribute__((cdecl, regparm(0)))
#endif
    uint32_t
    ConventionTexts(char* out, uint32_t size);

#endif
