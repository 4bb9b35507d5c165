// SPDX-License-Identifier: BSL-1.0
// The text side of the fixed-notation conversions, written for any format and method: the
// capacity check, the failure, and the writers of digits, of zeros and of a carry into a text.
// Internal to the library: not installed.
#ifndef DECIMAL_TEXT_FIXED_DIGITS_H
#define DECIMAL_TEXT_FIXED_DIGITS_H

#include <stdint.h>

#include "binary_format.h"

// Thumb-1 (the Cortex-M0, M0+ and M1): eight registers, of which a routine keeps four across a
// call, and no 32-bit by 32-bit product of 64 bits (libgcc's __aeabi_lmul makes one). The code
// is shaped for it where it says so.
#if (defined(__GNUC__) || defined(__clang__)) && defined(__thumb__) && !defined(__thumb2__)
#define DECIMAL_TEXT_FIXED_THUMB1 1
#endif  // (__GNUC__ || __clang__) && Thumb-1

// Each path of a fast method is a routine of its own, which the dispatch enters with a jump: no
// path then saves registers that only another needs, and no path's frame comes on top of
// another's (an inlined one would make the dispatch's frame the largest path's, and a call from
// it add another).
#if defined(__GNUC__) || defined(__clang__)
#define DECIMAL_TEXT_FIXED_APART __attribute__((noinline))
#else
#define DECIMAL_TEXT_FIXED_APART
#endif  // __GNUC__ || __clang__

namespace decimal_text {
namespace {

// The compiler sees p as an unknown address from here on: in a loop it then finds no store
// pattern to turn into a call of memset or memcpy, which a program without a C run-time does not
// have.
template <typename T>
inline void Opaque(T*& p) noexcept {
#if defined(__GNUC__) || defined(__clang__)
  __asm__("" : "+r"(p));
#else
  static_cast<void>(p);
#endif  // __GNUC__ || __clang__
}

// Fails: a zero byte at dest when there is room for one, nothing else; a null pointer.
inline char* Fail(char* dest, uint32_t capacity) noexcept {
  if (capacity > 0) *dest = '\0';
  return nullptr;
}

// Whether a text of `length` bytes besides `decimals` fraction digits fits with its terminator:
// compared so, nothing can overflow, whatever decimals is.
inline bool Fits(uint32_t length, uint32_t decimals, uint32_t capacity) noexcept {
  return decimals < capacity && length <= capacity - 1 - decimals;
}

// Adds one to the last digit of the text that ends at end: nines become zeros up to the first
// other digit, which goes up by one; the point is passed over. There must be such a digit.
inline void CarryInto(char* end) noexcept {
  for (char* digit = end - 1;; --digit) {
    if (*digit == '.') continue;
    if (*digit != '9') {
      ++*digit;
      return;
    }
    *digit = '0';
  }
}

constexpr uint32_t kPowersOfTen[10] = {1,      10,      100,      1000,      10000,
                                       100000, 1000000, 10000000, 100000000, 1000000000};
constexpr uint32_t kChunkDigits = 9;  // 10^9 is the largest power of ten below 2^32
constexpr uint32_t kTen8 = kPowersOfTen[8];
static_assert(uint64_t{kPowersOfTen[kChunkDigits]} * 10 > UINT32_MAX, "10^10 needs 33 bits");

// n * log10(2) rounded down, or one less: 1233 / 2^12 = 0.3010253... lies just under log10(2) =
// 0.3010299..., so that it never errs high (the zeros a tiny value begins with rely on that:
// decimal_text_fixed_bounds), and up to 32 bits it is close enough for DigitCount's guess
// (DigitGuessHolds).
constexpr uint32_t kLog10Of2Scaled = 1233;
constexpr uint32_t kLog10Of2Shift = 12;
constexpr uint32_t Log10Of2Times(uint32_t n) noexcept {
  return (n * kLog10Of2Scaled) >> kLog10Of2Shift;
}

// The most integer digits a finite value of Format has, the largest one's: it lies below
// 2^(kExponentMax - kBias), and no power of ten lies between them in these formats.
template <typename Format>
constexpr uint32_t IntegerDigitsMax() noexcept {
  return Log10Of2Times(Format::kExponentMax - Format::kBias) + 1;
}
static_assert(IntegerDigitsMax<Binary16>() == 5 && IntegerDigitsMax<Binary32>() == 39 &&
                  IntegerDigitsMax<Binary64>() == 309,
              "65504, 3.4e38 and 1.8e308");

// Whether every value of `bits` bits (from 2^(bits - 1) up to 2^bits - 1; 0 counts as one bit)
// has Log10Of2Times(bits) digits or one more, for every bits from 1 to 32: DigitCount's guess
// and its one comparison.
constexpr bool DigitGuessHolds() noexcept {
  for (uint32_t bits = 1; bits <= 32; ++bits) {
    const uint32_t guess = Log10Of2Times(bits);
    const uint64_t smallest = uint64_t{1} << (bits - 1), largest = (uint64_t{1} << bits) - 1;
    uint64_t lower = 1, upper = 1;  // 10^(guess - 1) (1 for guess 0) and 10^(guess + 1)
    for (uint32_t i = 0; i + 1 < guess; ++i) lower *= 10;
    for (uint32_t i = 0; i <= guess; ++i) upper *= 10;
    if (guess > 9 || (guess > 0 && smallest < lower) || largest >= upper) return false;
  }
  return true;
}
static_assert(DigitGuessHolds(), "a value of b bits has floor(b * log10(2)) digits or one more");

// The number of decimal digits of value (one for 0).
inline uint32_t DigitCount(uint32_t value) noexcept {
#if (defined(__GNUC__) || defined(__clang__)) &&                         \
    (defined(__x86_64__) || defined(__i386__) || defined(__aarch64__) || \
     defined(__ARM_FEATURE_CLZ))
  // Where the processor counts leading zeros in one instruction: a number of `bits` bits has
  // floor(bits * log10(2)) digits or one more (DigitGuessHolds), and one comparison tells which,
  // without a loop.
  const uint32_t least = value | 1;  // 0 has one digit, as 1 has
  const uint32_t bits = 32 - static_cast<uint32_t>(__builtin_clz(least));
  const uint32_t guess = Log10Of2Times(bits);
  return guess + (least >= kPowersOfTen[guess] ? 1 : 0);
#else
  uint32_t count = 1;
  while (count < 10 && value >= kPowersOfTen[count]) ++count;
  return count;
#endif  // (__GNUC__ || __clang__) && a leading-zero count instruction
}

// WriteChunk's fixed point: value / 10^8 with 57 bits of fraction, the product of value and
// ceil(2^57 / 10^8) = (2^57 + e) / 10^8. It exceeds value / 10^8 by value * e / (10^8 * 2^57),
// and each step, which takes the digit above the point and multiplies what is below by ten,
// multiplies that excess by ten; after i steps the exact fraction below the point lies at least
// 10^(i - 8) below one (the value's digits past the i-th make a multiple of 10^(i - 8)). So every
// digit is exact while value * e < 2^57: for every value below 10^9.
constexpr uint32_t kChunkPointBits = 57;
constexpr uint64_t kChunkPoint = uint64_t{1} << kChunkPointBits;
constexpr uint64_t kChunkScale = (kChunkPoint + kTen8 - 1) / kTen8;  // ceil(2^57 / 10^8)
static_assert(kChunkScale == 1441151881, "ceil(2^57 / 10^8)");
static_assert(uint64_t{kPowersOfTen[kChunkDigits] - 1} * (kChunkScale * kTen8 - kChunkPoint) <
                  kChunkPoint,
              "every digit of every value below 10^9 exact");
static_assert(kPowersOfTen[kChunkDigits] - 1 <= UINT64_MAX / kChunkScale &&
                  kChunkPoint - 1 <= UINT64_MAX / 10,
              "the product, and ten times what lies below the point, within 64 bits");

// Writes the `count` (at most nine) lowest decimal digits of value, below 10^count, at p, leading
// zeros included; returns the address after them.
inline char* WriteChunk(uint32_t value, uint32_t count, char* p) noexcept {
  // The digits front to back from value / 10^8 in fixed point (kChunkScale): the digit is the
  // integer part, and ten times what is left gives the next one. Each step waits only on a
  // multiplication by ten, where a division by ten would wait on a full product. With fewer than
  // nine digits the first 9 - count are zeros, which leave the fixed-point number as it is but
  // for the factor ten: it starts there, from value * 10^(9 - count), below 10^9.
  constexpr uint64_t kMask = kChunkPoint - 1;
  uint64_t fixed = uint64_t{value * kPowersOfTen[kChunkDigits - count]} * kChunkScale;
  for (uint32_t i = 0; i < count; ++i, fixed = (fixed & kMask) * 10)
    p[i] = static_cast<char>('0' + (fixed >> kChunkPointBits));
  return p + count;
}

// WriteEight's quotients, each a product by a reciprocal and a shift: x * m >> s is x / d when m =
// ceil(2^s / d) and x * (m * d - 2^s) < 2^s (the excess, x * (m * d - 2^s) / (d * 2^s), then
// stays below the 1 / d that separates floor(x / d) from the next integer). A ten-thousandth of a
// value below 10^8 by 109951163 / 2^40, a 64-bit product (a division by 10000 is a call of a
// helper routine where the processor does not divide: ARMv7 at -Os, __aeabi_uidivmod; the
// Cortex-M0); then a hundredth of a value below 10^4 by 5243 / 2^19 and a tenth of one below 100
// by 103 / 2^10, each product within its lane (32 and 16 bits), and each quotient within the bits
// its lane's mask keeps (7 and 4).
constexpr uint64_t kTenThousandthScale = 109951163;
constexpr uint32_t kTenThousandthShift = 40;
constexpr uint32_t kHundredthScale = 5243, kHundredthShift = 19;
constexpr uint32_t kTenthScale = 103, kTenthShift = 10;
constexpr bool ReciprocalExact(uint64_t scale, uint32_t shift, uint32_t divisor,
                               uint64_t below) noexcept {
  const uint64_t unit = uint64_t{1} << shift;
  return scale == (unit + divisor - 1) / divisor && (below - 1) * (scale * divisor - unit) < unit;
}
static_assert(ReciprocalExact(kTenThousandthScale, kTenThousandthShift, 10000, kTen8) &&
                  uint64_t{kTen8 - 1} <= UINT64_MAX / kTenThousandthScale,
              "a ten-thousandth of every value below 10^8, its product within 64 bits");
static_assert(ReciprocalExact(kHundredthScale, kHundredthShift, 100, 10000) &&
                  uint64_t{9999} * kHundredthScale <= UINT32_MAX && 9999 / 100 < (1u << 7),
              "a hundredth of every value below 10^4, in a 32-bit lane");
static_assert(ReciprocalExact(kTenthScale, kTenthShift, 10, 100) &&
                  99 * kTenthScale <= UINT16_MAX && 99 / 10 < (1u << 4),
              "a tenth of every value below 100, in a 16-bit lane");

// The eight decimal digits of value, below 10^8, leading zeros included, as characters in the
// bytes of one 64-bit number, the first digit in the lowest byte. All eight at once in its lanes:
// two halves of four digits in 32-bit lanes, each split into two of two digits in 16-bit lanes,
// each of those into two digits in bytes, each quotient a product by a reciprocal that is exact
// in its range and that carries nothing into the next lane (decimal_text_fixed_bounds runs it on
// every value).
inline uint64_t EightDigits(uint32_t value) noexcept {
  const uint32_t high =
      static_cast<uint32_t>((uint64_t{value} * kTenThousandthScale) >> kTenThousandthShift);
  const uint64_t quarters = high | (uint64_t{value - high * 10000} << 32);
  const uint64_t hundreds = ((quarters * kHundredthScale) >> kHundredthShift) & 0x0000007F0000007Fu;
  const uint64_t pairs = hundreds | ((quarters - hundreds * 100) << 16);
  const uint64_t tens = ((pairs * kTenthScale) >> kTenthShift) & 0x000F000F000F000Fu;
  return tens | ((pairs - tens * 10) << 8) | 0x3030303030303030u;
}

// Writes the `count` (0 to 8) lowest bytes of characters at p, the lowest first; returns the
// address after them. Each a store of its own in the source, which compilers make one store of
// four or eight bytes where the byte order allows (a loop of byte stores they keep at -O2).
inline char* StoreCharacters(uint64_t characters, uint32_t count, char* p) noexcept {
  if (count == 8) {
    p[0] = static_cast<char>(characters);
    p[1] = static_cast<char>(characters >> 8);
    p[2] = static_cast<char>(characters >> 16);
    p[3] = static_cast<char>(characters >> 24);
    p[4] = static_cast<char>(characters >> 32);
    p[5] = static_cast<char>(characters >> 40);
    p[6] = static_cast<char>(characters >> 48);
    p[7] = static_cast<char>(characters >> 56);
    return p + 8;
  }
  if ((count & 4) != 0) {
    p[0] = static_cast<char>(characters);
    p[1] = static_cast<char>(characters >> 8);
    p[2] = static_cast<char>(characters >> 16);
    p[3] = static_cast<char>(characters >> 24);
    p += 4;
    characters >>= 32;
  }
  if ((count & 2) != 0) {
    p[0] = static_cast<char>(characters);
    p[1] = static_cast<char>(characters >> 8);
    p += 2;
    characters >>= 16;
  }
  if ((count & 1) != 0) *p++ = static_cast<char>(characters);
  return p;
}

// Writes the eight decimal digits of value, below 10^8, at p, leading zeros included; returns the
// address after them.
inline char* WriteEight(uint32_t value, char* p) noexcept {
  return StoreCharacters(EightDigits(value), 8, p);
}

// Writes count zeros at p, one at a time, through an address the compiler cannot follow (no call
// of memset); returns the address after them. The shortest code, where the build optimises for
// size, on Thumb-1 and in the general conversion.
inline char* ZerosOneByOne(char* p, uint32_t count) noexcept {
  for (; count != 0; --count) {
    Opaque(p);
    *p++ = '0';
  }
  return p;
}

// Writes count zeros at p; returns the address after them. In speed-optimised builds eight at a
// time, each eight stored as one word where the processor allows, then the rest as
// StoreCharacters stores them: no loop of byte stores, which compilers make a call of memset (GCC
// on Thumb-1 at -O2). On Thumb-1, which has no unaligned store of a word, and where the build
// optimises for size, one at a time: the eight stores and the rest's three cases took 156 bytes
// more of the Cortex-M0's code at -O2 (GCC; Clang 144).
inline char* Zeros(char* p, uint32_t count) noexcept {
#if defined(__OPTIMIZE_SIZE__) || defined(DECIMAL_TEXT_FIXED_THUMB1)
  return ZerosOneByOne(p, count);
#else
  constexpr uint64_t kEightZeros = 0x3030303030303030u;
  for (; count >= 8; count -= 8) {
    Opaque(p);
    p = StoreCharacters(kEightZeros, 8, p);
  }
  return StoreCharacters(kEightZeros, count, p);
#endif  // __OPTIMIZE_SIZE__ || DECIMAL_TEXT_FIXED_THUMB1
}

// The digits after the point of a long expansion, from a fraction that takes them `step` at a
// time (a Fraction of the fast methods: SkipZeros, NextDigits, IsZero, places), at p: `zeros`
// it certainly begins with (at most decimals) written as such, the fraction only multiplied past
// them; then its digits, step at a time and never more than its places, each piece written by
// write(digits, count, p); past its exact expansion zeros, and the terminator, whose address it
// returns. odd becomes the last digit's parity (even where no digit came).
template <typename Fraction, typename Write>
inline char* WriteFractionDigits(Fraction& fraction, uint32_t decimals, uint32_t zeros,
                                 uint32_t step, char* p, bool& odd, Write write) noexcept {
  if (zeros > decimals) zeros = decimals;
  fraction.SkipZeros(zeros);
  p = Zeros(p, zeros);
  uint32_t left = decimals - zeros;
  odd = false;
  while (left != 0 && !fraction.IsZero()) {
    uint32_t count = left < step ? left : step;
    if (count > fraction.places) count = fraction.places;
    const auto digits = fraction.NextDigits(count);
    odd = (digits & 1) != 0;
    p = write(digits, count, p);
    left -= count;
  }
  p = Zeros(p, left);  // past the exact expansion
  *p = '\0';
  return p;
}

}  // namespace
}  // namespace decimal_text

#endif
