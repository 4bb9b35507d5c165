// SPDX-License-Identifier: BSL-1.0
// What DoubleBitsToFixed must write, computed from the encoding with integer arithmetic alone and
// by another road than the routine's: the whole exact decimal expansion once (ExpandDouble), in
// base 10^9, the integer part as the significand times powers of two, the fraction
// numerator / 2^places as the `places` digits of numerator * 5^places; then the text at any number
// of decimals in any rounding direction (WriteDoubleFixed: a copy and at most one carry, the
// single-precision reference's WriteExpansion). Shares no code with the routine under test.
#ifndef SWEEP_DOUBLE_REFERENCE_H
#define SWEEP_DOUBLE_REFERENCE_H

#include <stdint.h>

#include "fixed_reference.h"

// Every digit of a double: at most 309 before the point (DBL_MAX) and 1074 after it (2^-1074),
// the last fraction digit never 0.
struct DoubleExpansion {
  static constexpr uint32_t kIntegerDigitsMax = 309;
  static constexpr uint32_t kFractionDigitsMax = 1074;
  ExpansionKind kind;
  bool negative;             // the sign bit, whatever the kind
  uint16_t integer_digits;   // 1 to 309 (0 itself is the digit 0); 0 for the non-finite
  uint16_t fraction_digits;  // 0 to 1074
  char digits[kIntegerDigitsMax + kFractionDigitsMax];  // as characters, the integer's first
};

// The most bytes WriteDoubleFixed writes: a sign, 309 digits, one more from a carry, the point,
// the decimals and the terminator.
constexpr uint32_t DoubleFixedMaxBytes(uint32_t decimals) {
  return 1 + DoubleExpansion::kIntegerDigitsMax + 1 + 1 + decimals + 1;
}

// Expands the double whose IEEE 754 encoding is bits.
void ExpandDouble(uint64_t bits, DoubleExpansion* expansion);

// Writes the text and a terminator at out (at most DoubleFixedMaxBytes(decimals) bytes) as
// printf("%.*f") does in the rounding direction `rounding` (0 toward zero, 1 nearest with ties to
// even, 2 upward, 3 downward); returns the address of the terminator.
char* WriteDoubleFixed(const DoubleExpansion& expansion, uint32_t decimals, uint32_t rounding,
                       char* out);

#endif
