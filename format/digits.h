// SPDX-License-Identifier: BSL-1.0
// The methods that UIntToText and IntPow stand for, and the reading of a float's encoding, written
// once here and compiled into every object that needs them with internal linkage. FloatToText and
// FloatToFixed use these copies, not the public routines: its results can then not be changed by a
// program or another library that defines a routine of the same name (the names are short and
// global), a shared library binds them internally with no symbol to interpose, and a static link
// pulls only the routines a program calls. Internal to the library: not installed.
#ifndef DECIMAL_TEXT_DIGITS_H
#define DECIMAL_TEXT_DIGITS_H

#include <stdint.h>

// Loop unrolling where it pays: in the speed-optimised builds of GCC and Clang. It lets the
// processor predict the loops' exits far better; size-optimised builds (the program's) skip it.
#if defined(__GNUC__) && !defined(__OPTIMIZE_SIZE__)
#define DECIMAL_TEXT_PRAGMA(text) _Pragma(#text)
#define DECIMAL_TEXT_UNROLL(count) DECIMAL_TEXT_PRAGMA(GCC unroll count)
#else
#define DECIMAL_TEXT_UNROLL(count)
#endif

namespace decimal_text {
namespace {

// The decimal digits of value and a zero byte at dest; returns the address of the zero byte.
inline char* WriteDigits(uint32_t value, char* dest) noexcept {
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

// The 32-bit encoding of a single-precision value, read as an integer: no floating-point load,
// which on the x87 would raise the denormal flag for a subnormal and the invalid flag for a
// signalling NaN (and quiet it). On 32-bit x86 the argument lies on the stack, and Clang would
// copy it through the x87 (flds, fstps) to reinterpret it: one integer load from its place instead.
#if defined(__i386__) && (defined(__GNUC__) || defined(__clang__))
inline uint32_t SingleBits(const float& value) noexcept {
  uint32_t bits;
  __asm__("movl %1, %0" : "=r"(bits) : "m"(value));  // the four bytes of value into a register
  return bits;
}
#else
inline uint32_t SingleBits(const float& value) noexcept {
  return __builtin_bit_cast(uint32_t, value);
}
#endif

// base to the power exponent, each product wrapping modulo 2^32; 1 for exponent 0.
inline uint32_t Power(uint32_t base, uint32_t exponent) noexcept {
  // Unsigned arithmetic wraps modulo 2^32 by definition; signed overflow would be undefined.
  if (exponent == 0) return 1;
  uint32_t result = base;
  for (; exponent > 1; --exponent) result *= base;
  return result;
}

}  // namespace
}  // namespace decimal_text

#endif
