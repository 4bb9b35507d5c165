// SPDX-License-Identifier: BSL-1.0
// What FloatToText must write, computed from the encoding with integer arithmetic alone: no
// floating-point operation, so no code generation the routine under test depends on. The text is
// WriteDecimal of the integer part, then WriteFraction.
#ifndef SWEEP_REFERENCE_H
#define SWEEP_REFERENCE_H

#include <stdint.h>

// A single-precision value below 2^32, split exactly: integer + numerator / 2^shift.
struct ExactSplit {
  uint32_t integer;
  uint32_t numerator;  // below 2^24
  uint32_t shift;      // up to 149
};

// Splits an encoding; values outside [0, 2^32) saturate as FloatToText documents (negative and
// NaN to 0, 2^32 and above to 4294967295, both with no fraction).
ExactSplit SplitExactly(uint32_t bits);

// The fraction digits for `decimals` (0 to 9): numerator * 10^decimals / 2^shift, rounded once to
// 24 significant bits (nearest, ties to even), then truncated.
uint32_t FractionDigits(const ExactSplit& split, uint32_t decimals);

// Decimal digits of value, most significant first, zero-padded to `width` digits; returns the end.
char* WriteDecimal(uint32_t value, unsigned width, char* out);

// For decimals 1 to 9: the point and the fraction digits at `point`; returns the end. For 0: point.
char* WriteFraction(const ExactSplit& split, uint32_t decimals, char* point);

#endif
