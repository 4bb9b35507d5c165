// UIntToText, IntPow and FloatToText in one translation unit, so that FloatToText's calls of the
// other two can be inlined: that, not any change to the algorithms, is most of its speed.
#include "decimal_text.h"

// Loop unrolling where it pays: in the speed-optimised builds of GCC and Clang. It lets the
// processor predict the loops' exits far better; size-optimised builds (the program's) skip it.
#if defined(__GNUC__) && !defined(__OPTIMIZE_SIZE__)
#define DECIMAL_TEXT_PRAGMA(text) _Pragma(#text)
#define DECIMAL_TEXT_UNROLL(count) DECIMAL_TEXT_PRAGMA(GCC unroll count)
#else
#define DECIMAL_TEXT_UNROLL(count)
#endif

namespace {

constexpr uint32_t kMaxDecimals = 9;             // 10^9 is the largest power of ten below 2^32
constexpr uint32_t kTwoTo32Bits = 0x4F800000u;   // encoding of 2^32
constexpr uint32_t kInfinityBits = 0x7F800000u;  // encoding of +infinity
constexpr uint32_t kExponentBias = 127;
constexpr uint32_t kSignificandBits = 23;

// The 32-bit encoding of a single-precision value. On x87 a float may live in an 80-bit register
// with excess precision; its encoding is the value rounded to single precision (nearest, ties to
// even), so reading the encoding is where x87 code rounds what the digits depend on, whatever the
// compiler's excess-precision policy or flags.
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

// A single-precision value in [0, 2^32) truncated toward zero: the low 32 bits of its conversion
// to a signed 64-bit integer.
inline uint32_t Truncate(float value) {
#if ((defined(__x86_64__) || defined(__aarch64__)) && __FLT_EVAL_METHOD__ == 0) || \
    defined(_M_X64) || defined(_M_ARM64)
  // 64-bit targets with SSE or NEON arithmetic convert in one instruction that truncates whatever
  // the rounding mode, and their floats carry no excess precision.
  return static_cast<uint32_t>(static_cast<int64_t>(value));
#else
  // 32-bit x86 would switch the x87 control word or call a run-time helper: read the bits.
  return TruncateBits(SingleBits(value));
#endif
}

}  // namespace

char* UIntToText(uint32_t value, char* dest) {
  // Digits come out least significant first, straight into dest, and are turned round in place
  // afterwards: no scratch buffer and no need to know the length up front. A zero value still
  // takes one pass and so writes its single digit 0.
  // value / 10 is the upper half of value * ceil(2^35 / 10), shifted by 3, for every 32-bit value:
  // spelled out so that no compiler falls back to a division helper on 32-bit targets.
  char* back = dest;
  DECIMAL_TEXT_UNROLL(10)
  do {
    const uint32_t quotient = static_cast<uint32_t>((uint64_t{value} * 0xCCCCCCCDu) >> 35);
    *back++ = static_cast<char>('0' + (value - quotient * 10));
    value = quotient;
  } while (value != 0);
  *back = '\0';
  char* const end = back;

  char* front = dest;
  --back;
  DECIMAL_TEXT_UNROLL(5)
  while (front < back) {
    const char digit = *front;
    *front++ = *back;
    *back-- = digit;
  }
  return end;
}

int32_t IntPow(int32_t base, uint32_t exponent) {
  if (exponent == 0) return 1;
  // Unsigned arithmetic wraps modulo 2^32 by definition; signed overflow would be undefined.
  const uint32_t factor = static_cast<uint32_t>(base);
  uint32_t result = factor;
  for (; exponent > 1; --exponent) result *= factor;
  return static_cast<int32_t>(result);
}

char* FloatToText(float value, char* dest, uint32_t decimals) {
  const uint32_t bits = SingleBits(value);
  uint32_t integer = 0;
  float fraction = 0.0f;
  if (bits < kTwoTo32Bits) {
    integer = Truncate(value);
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
  // scale (at most 10^9 = 2^9 * 5^9, exact as a single) times the fraction (24 significant bits)
  // is exact in 45 bits, so the product rounds once, to single precision: the same single as the
  // double-precision product rounded to single, without the two conversions. That one rounding
  // decides the last digit.
  const float scaled = static_cast<float>(static_cast<int32_t>(scale)) * fraction;
  const uint32_t digits = Truncate(scaled);  // below scale: 0 <= scaled < scale

  // Exactly `decimals` digits after the point, leading zeros included: scale + digits has one
  // digit more, a 1, which lands where the point goes and is then overwritten by it. No loop
  // counts the zeros, and the sum stays below 2 * 10^9.
  UIntToText(scale + digits, point);
  *point = '.';
  return dest;
}
