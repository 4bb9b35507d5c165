// SPDX-License-Identifier: BSL-1.0
#include "decimal_text.h"
#include "digits.h"

#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>  // _BitScanReverse
#endif

namespace {

constexpr uint32_t kMaxDecimals = 9;             // 10^9 is the largest power of ten below 2^32
constexpr uint32_t kTwoTo32Bits = 0x4F800000u;   // encoding of 2^32
constexpr uint32_t kInfinityBits = 0x7F800000u;  // encoding of +infinity

using decimal_text::SingleBits;

// The integer part of a value in [0, 2^32) and its fraction digits for a scale of 10^0 to 10^9:
// scale times the fraction, rounded to single precision (nearest, ties to even), truncated.
struct Parts {
  uint32_t integer;
  uint32_t digits;  // below scale
};

// One method per build, chosen here. Size-optimised builds for 32-bit x86 by GCC or Clang (the
// program's image: mingw-w64 -Oz, clang-cl /O1) compute on the x87 the way the steps are written,
// inside a saved and restored floating-point environment: that is a third of the integer method's
// code, but takes about 100 ns a call against 20 to 40 (the environment's save and restore, and
// the control word loads, are slow instructions). Every other build (speed-optimised
// ones, other processors, Microsoft's cl, which takes no GNU assembly) works on the encoding with
// integer operations alone. Neither touches the caller's floating-point state: no control or status
// bit changes, no exception is raised, whatever is unmasked, and DAZ and FTZ change nothing.
#if (defined(__i386__) || defined(_M_IX86)) && defined(__OPTIMIZE_SIZE__) && \
    (defined(__GNUC__) || defined(__clang__))
// x87 control words for the method: every exception masked, 64-bit precision (so the product of
// the fraction, at most 24 bits, and the scale, at most 30, is exact), rounding to nearest for the
// one rounding to single precision, toward zero for the truncations.
constexpr uint16_t kNearest = 0x037F, kTowardZero = 0x0F7F;

inline Parts SplitValue(const float& value, uint32_t scale) {
  static const uint16_t control[2] = {kNearest, kTowardZero};
  uint32_t environment[7];  // the x87 environment in 32-bit protected mode: 28 bytes
  uint64_t integer;         // the conversion's 64-bit result; its low half is the integer part
  float scaled;
  uint32_t digits;
  __asm__(
      "fnstenv %[env]\n\t"          // save the caller's environment; masks every exception
      "fldcw %[zero]\n\t"           // 64-bit precision, round toward zero
      "flds %[value]\n\t"           // st0 = value
      "fld %%st(0)\n\t"             // st0 = st1 = value
      "frndint\n\t"                 // st0 = integer part (toward zero), st1 = value
      "fsubr %%st(0), %%st(1)\n\t"  // st1 = value - integer part: the fraction, exact (AT&T
                                    // names Intel's fsub st(1), st(0) so)
      "fistpll %[integer]\n\t"      // integer = the integer part; st0 = fraction
      "fimull %[scale]\n\t"         // st0 = fraction * scale (signed, below 2^31), exact
      "fldcw %[nearest]\n\t"        // round to nearest, ties to even
      "fstps %[scaled]\n\t"         // the product rounded once to single precision
      "fldcw %[zero]\n\t"           // round toward zero again
      "flds %[scaled]\n\t"          // st0 = the rounded product (exact)
      "fistpl %[digits]\n\t"        // digits = its integer part (below 2^30); stack empty again
      "fldenv %[env]"               // the caller's environment back: control, status and tags
      :
      [env] "=m"(environment), [integer] "=m"(integer), [scaled] "=m"(scaled), [digits] "=m"(digits)
      : [value] "m"(value), [scale] "m"(scale), [nearest] "m"(control[0]), [zero] "m"(control[1])
      // Two x87 registers of its own: the compiler keeps nothing of its own in them meanwhile.
      : "st", "st(1)");
  return {static_cast<uint32_t>(integer), digits};
}

#else

// The number of significant bits of a non-zero value.
inline uint32_t BitLength(uint64_t value) {
#if defined(_MSC_VER) && !defined(__clang__)
  unsigned long top;
  if (_BitScanReverse(&top, static_cast<uint32_t>(value >> 32))) return top + 33;
  _BitScanReverse(&top, static_cast<uint32_t>(value));
  return top + 1;
#else
  return 64 - static_cast<uint32_t>(__builtin_clzll(value));
#endif
}

constexpr uint32_t kExponentBias = 127;
constexpr uint32_t kSignificandBits = 23;  // stored; normal singles have one more, implicit
constexpr uint32_t kSignificandMask = 0x007FFFFFu;
constexpr uint32_t kImplicitBit = 0x00800000u;
constexpr uint32_t kIntegerExponent = kExponentBias + kSignificandBits;  // from 2^23: no fraction

// The value is significand * 2^(exponent - 150): its integer part and its fraction (numerator over
// 2^places) come from shifts, and the scaled fraction is the integer product numerator * scale
// over 2^places, exact in 64 bits, rounded once to 24 significant bits and shifted down.
inline Parts SplitValue(const float& value, uint32_t scale) {
  const uint32_t bits = SingleBits(value);
  const uint32_t exponent = bits >> kSignificandBits;  // biased; the sign bit is clear here
  const uint32_t significand = (bits & kSignificandMask) | kImplicitBit;
  if (exponent >= kIntegerExponent) return {significand << (exponent - kIntegerExponent), 0};
  // Below 2^-30 the scaled fraction stays below 10^9 * 2^-30 < 1 however it rounds: no digit. That
  // takes in zero and the subnormals.
  if (exponent < kExponentBias - 30) return {0, 0};
  const uint32_t places = kIntegerExponent - exponent;  // 1 to 53
  // Split by shifts in the processor's word: a 64-bit word takes every count, and a 32-bit target
  // tests for 1 and above (24 places or fewer) instead, as a 64-bit shift by a variable count takes
  // several instructions there. Below 1 the whole significand is fraction.
  uint32_t integer, numerator;
  if constexpr (sizeof(void*) >= sizeof(uint64_t)) {
    integer = static_cast<uint32_t>(uint64_t{significand} >> places);
    numerator = static_cast<uint32_t>(significand & ((uint64_t{1} << places) - 1));
  } else {
    const bool below_one = places > kSignificandBits;
    integer = below_one ? 0 : significand >> places;
    numerator = below_one ? significand : significand & ((1u << places) - 1);
  }
  const uint64_t product = uint64_t{numerator} * scale;  // below 2^24 * 10^9 < 2^54
  const uint64_t truncated = product >> places;

  // The rounding moves the product by at most half a unit in its 24th significant bit, which is at
  // most product / 2^24. Below 2^24, where every integer is a single, the digits change only if
  // that carries the product to the next multiple of 2^places. Mostly it does not, and then the
  // truncation is the answer: a shift after the multiplication, where the rounding below puts a
  // bit scan and four variable shifts (on x86-64 the exact rounding on every call took a third
  // more time at 2 decimals).
  if (truncated < kImplicitBit * 2 && ((product + (product >> 24)) >> places) == truncated)
    return {integer, static_cast<uint32_t>(truncated)};

  // 10^decimals is a multiple of 2^decimals, so the product is even for a scale of 10 and up:
  // dropping its lowest bit when it has 25 significant bits or fewer drops a 0, and the rounding
  // below always drops at least one bit. (A scale of 1 gives digits that are not written.)
  const uint32_t length = BitLength(product | 1);
  const uint32_t dropped = length > 25 ? length - 24 : 1;
  const uint64_t unit = uint64_t{1} << dropped;
  // Adding half a unit less one, plus the lowest kept bit, carries into the kept bits exactly when
  // the dropped ones are above half, or at half with an odd kept part: nearest, ties to even.
  const uint64_t rounded = (product + (unit / 2 - 1) + ((product >> dropped) & 1)) & ~(unit - 1);
  return {integer, static_cast<uint32_t>(rounded >> places)};
}

#endif

}  // namespace

char* FloatToText(float value, char* dest, uint32_t decimals) noexcept {
  if (decimals > kMaxDecimals) decimals = kMaxDecimals;
  const uint32_t scale = decimal_text::Power(10, decimals);
  // The range is decided on the encoding, before any conversion: negative and NaN encodings lie
  // above +infinity's.
  const uint32_t bits = SingleBits(value);
  Parts parts = {0, 0};
  if (bits < kTwoTo32Bits)
    parts = SplitValue(value, scale);
  else if (bits <= kInfinityBits)
    parts.integer = 0xFFFFFFFFu;  // 2^32 and above, +infinity: saturate

  char* const point = decimal_text::WriteDigits(parts.integer, dest);
  if (decimals == 0) return dest;
  // Exactly `decimals` digits after the point, leading zeros included: scale + digits has one
  // digit more, a 1, which lands where the point goes and is then overwritten by it. No loop
  // counts the zeros, and the sum stays below 2 * 10^9.
  decimal_text::WriteDigits(scale + parts.digits, point);
  *point = '.';
  return dest;
}
