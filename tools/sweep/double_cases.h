// SPDX-License-Identifier: BSL-1.0
// The doubles DoubleBitsToFixed's sweeps check, and at which decimals:
//   MakeDoubleCases(seed)  the structured values and the table the random draws need, made once
//                          before any worker starts (it converts text to doubles, which raises
//                          floating-point flags; the workers run with every exception unmasked)
//   DrawDouble             the index-th random value of a seed, and the calls to make with it:
//                          each draw stands alone, so any one of them can be run again by itself
#ifndef SWEEP_DOUBLE_CASES_H
#define SWEEP_DOUBLE_CASES_H

#include <stdint.h>

#include <vector>

// One call's arguments but the value and the capacity.
struct DecimalsAndRounding {
  uint32_t decimals;
  uint32_t rounding;
};

// ---- The structured values ----
// Each value is checked at the decimals of kStructuredDecimals and at three more that its expansion
// gives: the last digit but one (a tie: the last digit is a 5), the whole expansion and one past
// it; in each of the four directions, with exactly the room and one byte less; then the calls of
// kDoubleExtraCalls: capacities 0 and 1, a huge decimals with a small and a huge capacity, and
// unknown directions. The values (MakeDoubleCases says which) are the special ones, those around
// every power of ten, the ties at every decimals, and every biased exponent with chosen and
// seeded significands, each with both signs.
constexpr uint32_t kStructuredDecimals[] = {0,  1,  2,  3,  4,  5,   6,   7,    8,    9,
                                            10, 11, 12, 13, 14, 15,  16,  17,   18,   19,
                                            20, 30, 50, 100, 340, 767, 1074, 1075, 1100};
constexpr uint32_t kExpansionDecimals = 3;  // the last digit but one, the whole, one past it
constexpr uint32_t kStructuredCounts =
    sizeof kStructuredDecimals / sizeof *kStructuredDecimals + kExpansionDecimals;
constexpr uint32_t kDoubleExtraCalls = 6;
// The calls each structured value takes.
constexpr uint32_t kStructuredCalls = kStructuredCounts * 4 * 2 + kDoubleExtraCalls;
constexpr uint32_t kDoubleDecimalsMax = 1100;  // the most any text of the sweeps has
// Seeded random significands per biased exponent, besides 0, 1, 2^51 and 2^52 - 1.
constexpr uint32_t kRandomSignificands = 12;

// The decimals at which a value is checked in every direction: kStructuredDecimals, then the three
// from its expansion's fraction digits.
void StructuredDecimals(uint32_t fraction_digits, uint32_t decimals[kStructuredCounts]);

// ---- Random draws ----
constexpr uint32_t kDrawCalls = 12;  // calls per drawn value, each at two capacities
struct DoubleDraw {
  uint64_t bits;
  uint64_t state;  // the generator's, for the decimals, which depend on the expansion
};

struct DoubleCases {
  std::vector<uint64_t> structured;  // the structured values' encodings
  uint64_t powers_of_ten[308 + 323 + 1];  // the doubles nearest 10^-323 to 10^308
  uint64_t seed;

  // The value of the index-th draw.
  DoubleDraw Draw(uint64_t index) const;
  // Its calls, given the fraction digits of its expansion; their directions do not depend on
  // them.
  static void DrawCalls(DoubleDraw draw, uint32_t fraction_digits,
                        DecimalsAndRounding calls[kDrawCalls]);
};

DoubleCases MakeDoubleCases(uint64_t seed);

#endif
