#include "decimal_text.h"

namespace {

constexpr uint32_t kMaxDecimals = 9;             // 10^9 is the largest power of ten below 2^32
constexpr uint32_t kTwoTo32Bits = 0x4F800000u;   // encoding of 2^32
constexpr uint32_t kInfinityBits = 0x7F800000u;  // encoding of +infinity
constexpr uint32_t kExponentBias = 127;
constexpr uint32_t kSignificandBits = 23;

// The 32-bit encoding of a single-precision value. On x87 a float may live in an 80-bit register
// with excess precision; its encoding is the value rounded to single precision (nearest, ties to
// even), so reading it is where every result of this file is rounded, whatever the compiler's
// excess-precision policy or flags.
inline uint32_t SingleBits(float value) { return __builtin_bit_cast(uint32_t, value); }

// Truncation toward zero of a single-precision encoding below 2^32. Worked on the bits, so it
// needs no run-time helper on 32-bit targets and never touches the floating-point control word:
// the caller's rounding mode stays as it was, for every operation around it.
inline uint32_t TruncateBits(uint32_t bits) {
  const uint32_t exponent = bits >> kSignificandBits;  // biased; the sign bit is clear here
  if (exponent < kExponentBias) return 0;              // below 1, subnormals included
  const uint32_t significand = (bits & 0x007FFFFFu) | 0x00800000u;
  const uint32_t point = kExponentBias + kSignificandBits;
  return exponent >= point ? significand << (exponent - point) : significand >> (point - exponent);
}

}  // namespace

char* FloatToText(float value, char* dest, uint32_t decimals) {
  const uint32_t bits = SingleBits(value);
  uint32_t integer = 0;
  float fraction = 0.0f;
  if (bits < kTwoTo32Bits) {
    integer = TruncateBits(bits);
    // Exact: the fraction is the value's low significand bits, which a single always holds; from
    // 2^24 up there are none and it is 0.
    fraction = value - static_cast<float>(integer);
  } else if (bits <= kInfinityBits) {
    integer = 0xFFFFFFFFu;  // 2^32 and above, +infinity: saturate
  }                         // negative and NaN encodings lie above +infinity's: 0

  char* const point = UIntToText(integer, dest);
  if (decimals == 0) return dest;
  if (decimals > kMaxDecimals) decimals = kMaxDecimals;

  const uint32_t scale = static_cast<uint32_t>(IntPow(10, decimals));
  // The product of a 21-bit odd part of 10^decimals and a 24-bit significand is exact in double;
  // the one rounding that decides the last digit is the one to single precision. scale is at
  // most 10^9, so its conversion from a signed 32-bit integer is exact.
  const float scaled = static_cast<float>(static_cast<double>(static_cast<int32_t>(scale)) *
                                          static_cast<double>(fraction));
  const uint32_t digits = TruncateBits(SingleBits(scaled));  // below scale: 0 <= scaled < scale

  // Exactly `decimals` digits after the point, leading zeros included: scale + digits has one
  // digit more, a 1, which lands where the point goes and is then overwritten by it. No loop
  // counts the zeros, and the sum stays below 2 * 10^9.
  UIntToText(scale + digits, point);
  *point = '.';
  return dest;
}
