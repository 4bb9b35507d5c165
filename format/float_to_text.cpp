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
// The encoding's fields, for the paths that work on it (not every target takes one).
[[maybe_unused]] constexpr uint32_t kExponentBias = 127;
[[maybe_unused]] constexpr uint32_t kSignificandBits = 23;  // stored; normal singles have one more
[[maybe_unused]] constexpr uint32_t kSignificandMask = 0x007FFFFFu;
[[maybe_unused]] constexpr uint32_t kImplicitBit = 0x00800000u;

// The 32-bit encoding of a single-precision value. The values read so here are singles exactly (the
// argument, and its fraction, which is exact), so on x87 the store from a wider register rounds
// nothing, whatever the rounding mode and precision control.
inline uint32_t SingleBits(float value) { return __builtin_bit_cast(uint32_t, value); }

// A single-precision value in [0, 2^32) truncated toward zero: the low 32 bits of its conversion
// to a signed 64-bit integer.
#if (defined(__LP64__) && __FLT_EVAL_METHOD__ == 0) || defined(_WIN64)
// 64-bit targets (x86-64, AArch64, RISC-V, POWER, z) convert in one instruction that truncates
// whatever the rounding mode, and their floats carry no excess precision.
inline uint32_t Truncate(float value) { return static_cast<uint32_t>(static_cast<int64_t>(value)); }
#else
// 32-bit targets would switch the x87 control word or call a run-time helper for the 64-bit
// conversion: the truncation is worked on the encoding instead, which never touches the
// floating-point environment.
inline uint32_t Truncate(float value) {
  const uint32_t bits = SingleBits(value);
  const uint32_t exponent = bits >> kSignificandBits;  // biased; the sign bit is clear here
  if (exponent < kExponentBias) return 0;              // below 1, subnormals included
  const uint32_t significand = (bits & kSignificandMask) | kImplicitBit;
  const uint32_t point = kExponentBias + kSignificandBits;
  return exponent >= point ? significand << (exponent - point) : significand >> (point - exponent);
}
#endif

// The fraction digits for a scale of 10 to 10^9: scale times fraction (in [0, 1)) rounded to
// single precision, nearest, ties to even, then truncated toward zero. The caller's rounding mode
// must not decide that rounding, and with it the last digit: no floating-point operation here
// rounds, and the one rounding is done with integer operations.
#if defined(__i386__) || defined(_M_IX86) || \
    (defined(__FLT_EVAL_METHOD__) && __FLT_EVAL_METHOD__ != 0)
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

// 32-bit x86 may compute on the x87, whose precision control (24 bits under Direct3D, for one)
// would round even a double-precision product. The product is formed exactly as the integer
// significand * scale (below 2^54) over a power of two, and rounded to 24 significant bits.
inline uint32_t FractionDigits(float fraction, uint32_t scale) {
  const uint32_t bits = SingleBits(fraction);
  // The sign is dropped: an integer's fraction is -0 when the caller rounds downward.
  const uint32_t exponent = (bits >> kSignificandBits) & 0xFFu;
  // Below 2^-30 the product stays below 10^9 * 2^-30 < 1 however it rounds: no digit. That takes in
  // zero and the subnormals.
  if (exponent < kExponentBias - 30) return 0;
  const uint64_t product = uint64_t{(bits & kSignificandMask) | kImplicitBit} * scale;
  const uint32_t places = kExponentBias + kSignificandBits - exponent;  // binary: 24 to 53
  const uint32_t dropped = BitLength(product) - 24;                     // 3 or more: scale >= 10
  const uint64_t unit = uint64_t{1} << dropped;
  // Adding half a unit less one, plus the lowest kept bit, carries into the kept bits exactly when
  // the dropped ones are above half, or at half with an odd kept part: nearest, ties to even.
  const uint64_t rounded = (product + (unit / 2 - 1) + ((product >> dropped) & 1)) & ~(unit - 1);
  return static_cast<uint32_t>(rounded >> places);
}
#else
// Elsewhere floating point has no excess precision: the double-precision product of scale and
// fraction is exact in any rounding mode (10^9 has 21 significant bits, the fraction 24). Its
// significand is rounded to the 24 bits of a single at a fixed place, 29 bits up, and shifted down
// to the integer part, all on its encoding.
inline uint32_t FractionDigits(float fraction, uint32_t scale) {
  const uint64_t bits =
      __builtin_bit_cast(uint64_t, static_cast<double>(scale) * static_cast<double>(fraction));
  constexpr uint64_t kImplicit = uint64_t{1} << 52;       // the product is significand / 2^places
  constexpr uint64_t kDropped = (uint64_t{1} << 29) - 1;  // the 52 - 23 bits a single lacks
  const uint64_t significand = (bits & (kImplicit - 1)) | kImplicit;
  // Far below 1 the shift would pass the width; 63 leaves 0 as well. A zero product, or the -0 of
  // an integer's fraction when the caller rounds downward, lands there too (the sign makes the
  // difference wrap).
  uint32_t places = 1023 + 52 - static_cast<uint32_t>(bits >> 52);
  if (places > 63) places = 63;
  // Adding half of the dropped bits less one, plus the lowest kept bit, carries into the kept bits
  // exactly when the dropped ones are above half, or at half with an odd kept part: nearest, ties
  // to even. A carry out of the 53 bits is the next power of two, as the rounding must give.
  const uint64_t rounded = (significand + (kDropped >> 1) + ((bits >> 29) & 1)) & ~kDropped;
  return static_cast<uint32_t>(rounded >> places);
}
#endif

}  // namespace

char* FloatToText(float value, char* dest, uint32_t decimals) {
  const uint32_t bits = SingleBits(value);
  uint32_t integer = 0;
  float fraction = 0.0f;
  if (bits < kTwoTo32Bits) {
    integer = Truncate(value);
    // Exact in every rounding mode: the fraction is the value's low significand bits, which a
    // single always holds; from 2^24 up there are none and it is 0 (or -0, rounding downward).
    fraction = value - static_cast<float>(integer);
  } else if (bits <= kInfinityBits) {
    integer = 0xFFFFFFFFu;  // 2^32 and above, +infinity: saturate
  }                         // negative and NaN encodings lie above +infinity's: 0

  char* const point = decimal_text::WriteDigits(integer, dest);
  if (decimals == 0) return dest;
  if (decimals > kMaxDecimals) decimals = kMaxDecimals;

  const uint32_t scale = decimal_text::Power(10, decimals);
  const uint32_t digits = FractionDigits(fraction, scale);  // below scale

  // Exactly `decimals` digits after the point, leading zeros included: scale + digits has one
  // digit more, a 1, which lands where the point goes and is then overwritten by it. No loop
  // counts the zeros, and the sum stays below 2 * 10^9.
  decimal_text::WriteDigits(scale + digits, point);
  *point = '.';
  return dest;
}
