// SPDX-License-Identifier: BSL-1.0
// What FloatBitsToFixed must write, computed from the encoding with integer arithmetic alone: the
// whole exact decimal expansion of the value once (ExpandExactly), then from it the text at any
// number of decimals in any rounding direction (WriteFixed), which costs a copy and at most one
// carry. Shares no code with the routine under test.
#ifndef SWEEP_FIXED_REFERENCE_H
#define SWEEP_FIXED_REFERENCE_H

#include <stdint.h>

// What an encoding is: a number, whose digits an expansion holds, an infinity or a NaN.
enum class ExpansionKind : uint8_t { kFinite, kInfinity, kNan };

// The parts of an IEEE 754 encoding of `width` bits, `stored` of them the significand's (its
// implicit bit not counted): for a number, significand * 2^exponent.
struct EncodingParts {
  ExpansionKind kind;
  bool negative;  // the sign bit, whatever the kind
  uint64_t significand;
  int exponent;
};
EncodingParts Decompose(uint64_t bits, uint32_t width, uint32_t stored);

// Every digit of a single-precision value: at most 39 before the point (FLT_MAX) and 149 after
// it (2^-149), the last fraction digit never 0.
struct FixedExpansion {
  ExpansionKind kind;
  bool negative;            // the sign bit, whatever the kind
  uint8_t integer_digits;   // 1 to 39 (0 itself is the digit 0); 0 for the non-finite
  uint8_t fraction_digits;  // 0 to 149
  char digits[39 + 149];    // the integer digits, then the fraction digits, as characters
};

// Expands the value whose IEEE 754 encoding is bits.
void ExpandExactly(uint32_t bits, FixedExpansion* expansion);

// The single-precision encoding of the half-precision value whose encoding is bits: every half
// is a single exactly (infinities, and NaNs with their payload and sign, included).
uint32_t SingleOfHalf(uint16_t bits);

// Writes the text and a terminator at out (at most 43 + decimals bytes) as printf("%.*f") does with
// the rounding direction `rounding` (0 toward zero, 1 nearest with ties to even, 2 upward, 3
// downward); returns the address of the terminator.
char* WriteFixed(const FixedExpansion& expansion, uint32_t decimals, uint32_t rounding, char* out);

// The same from the parts of any format's expansion: its kind and sign, and for a number the
// integer digits and then the fraction digits at digits (1 or more integer digits, the last
// fraction digit not 0); writes at most 5 + integer_digits + decimals bytes.
char* WriteExpansion(ExpansionKind kind, bool negative, const char* digits, uint32_t integer_digits,
                     uint32_t fraction_digits, uint32_t decimals, uint32_t rounding, char* out);

#endif
