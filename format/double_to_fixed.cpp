// SPDX-License-Identifier: BSL-1.0
// DoubleToFixed and DoubleBitsToFixed: the exact decimal value of a double in fixed notation,
// rounded in one of four directions and bounded by the caller's capacity, with integer operations
// only: no floating-point instruction, so no flag, no trap and no dependence on the environment.
//
// Switches (each overridable with -D), the float routines' (float_to_fixed.cpp):
//   DECIMAL_TEXT_FIXED_METHOD: 0, the compact method: every double through the general conversion
//     (fixed_general.h), the smallest code; 1, the fast method: the paths of double_fixed_fast.h
//     for the finite doubles (a short one for values below 2^53 at up to 19 decimals, a long one
//     for them at more, and two for integers, below 2^64 and above; where the compiler has no
//     128-bit product, the short one for values below 2^29 at up to nine decimals and the one below
//     2^64), the general conversion for the rest; on Thumb-1 the general conversion alone. Default:
//     the float routines'. Both give the same text for every argument.
//   DECIMAL_TEXT_FIXED_BITS_ONLY: defined, DoubleBitsToFixed alone, without DoubleToFixed, whose
//     double argument comes in a floating-point register on most processors: for builds that have
//     none (-mgeneral-regs-only, soft-float kernels).
#include "decimal_text.h"

// The float routines' default (float_to_fixed.cpp says why), so that one switch chooses the
// method of both. Not in a header both include: a header of directives alone gives the compact
// float method's translation unit, which its sweep's record holds, a file without tokens, which
// the record's own tests do not copy.
#ifndef DECIMAL_TEXT_FIXED_METHOD
#if defined(__OPTIMIZE_SIZE__) && !(defined(_WIN64) && (defined(__x86_64__) || defined(_M_X64)))
#define DECIMAL_TEXT_FIXED_METHOD 0
#else
#define DECIMAL_TEXT_FIXED_METHOD 1
#endif  // __OPTIMIZE_SIZE__ && not the x64 calling convention of Windows
#endif  // DECIMAL_TEXT_FIXED_METHOD
#if DECIMAL_TEXT_FIXED_METHOD != 0 && DECIMAL_TEXT_FIXED_METHOD != 1
#error "DECIMAL_TEXT_FIXED_METHOD is 0 (the compact method) or 1 (the fast method)"
#endif

// The fast method's paths compute in 64-bit words, with products of 64 by 64 bits. Thumb-1 has no
// product of 32 by 32 bits to 64, and each of those would be four calls of __aeabi_lmul: the
// general conversion, whose 16-bit limbs take 32-bit products, is the fast method there too, where
// the paths would take 9.9 KB at -O2 and a chain of calls of 544 bytes of stack.
#if DECIMAL_TEXT_FIXED_METHOD == 1 && !(defined(__thumb__) && !defined(__thumb2__))
#define DECIMAL_TEXT_DOUBLE_FAST_PATHS 1
#include "double_fixed_fast.h"
#else
#include "fixed_general.h"
#endif  // the fast method where it has 64-bit products

namespace {

// The conversion of both routines, in each of them: a call of a routine of their own would put
// its frame below theirs, where 32-bit x86 passes the arguments again on the stack (Clang makes
// no jump of it). What it calls is there once: the general conversion's steps, or the fast
// method's paths, which it enters with a jump. Where the two routines are one code under two
// names (soft-float ARM, below), it is there once too.
#if defined(__GNUC__) || defined(__clang__)
__attribute__((always_inline))
#endif
inline char* Fixed(uint64_t bits, char* dest, uint32_t capacity, uint32_t decimals,
                   uint32_t rounding) noexcept {
#ifdef DECIMAL_TEXT_DOUBLE_FAST_PATHS
  using namespace decimal_text;
  using namespace decimal_text::double_fast;
  if (rounding > DECIMAL_TEXT_DOWNWARD) return Fail(dest, capacity);
  const uint32_t exponent = BiasedExponent<Binary64>(bits);
  if (exponent < kShortExponentEnd && decimals <= kShortDecimalsMax)
    return ShortText(bits, dest, capacity, decimals, rounding);
  const bool has_places = exponent < Binary64::kIntegerExponent;  // below 2^53, with places
  if (!has_places && exponent < kWordExponentEnd)
    return WordText(bits, dest, capacity, decimals, rounding);
#ifdef DECIMAL_TEXT_DOUBLE_LIMB_PATHS
  if (has_places) return LongText(bits, dest, capacity, decimals, rounding);
  if (exponent != Binary64::kExponentMax) return WideText(bits, dest, capacity, decimals, rounding);
#endif  // DECIMAL_TEXT_DOUBLE_LIMB_PATHS
  return GeneralText(bits, dest, capacity, decimals, rounding);
#else
  return decimal_text::GeneralFixed<decimal_text::Binary64>(bits, dest, capacity, decimals,
                                                            rounding);
#endif  // DECIMAL_TEXT_DOUBLE_FAST_PATHS
}

}  // namespace

char* DoubleBitsToFixed(uint64_t bits, char* dest, uint32_t capacity, uint32_t decimals,
                        uint32_t rounding) noexcept {
  return Fixed(bits, dest, capacity, decimals, rounding);
}

#ifndef DECIMAL_TEXT_FIXED_BITS_ONLY
// x86-64 code without SSE registers passes a double on the stack, where every other caller passes
// it in xmm0 (float_to_fixed.cpp refuses FloatToFixed so too).
#if defined(__x86_64__) && !defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#error "DoubleToFixed takes its double in an SSE register: define DECIMAL_TEXT_FIXED_BITS_ONLY"
#endif  // __x86_64__ without SSE2
#if defined(__GNUC__) && defined(__arm__) && defined(__SOFTFP__)
// Where a double argument is passed exactly as a uint64_t is (soft-float ARM: in r0 and r1, the
// Cortex-M0's case), DoubleToFixed is DoubleBitsToFixed's code under a second name, as
// FloatToFixed is FloatBitsToFixed's: no bytes of its own.
#ifndef __clang__
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattribute-alias"  // the double and uint64_t parameters
#endif                                              // __clang__
extern "C" char* DoubleToFixed(double value, char* dest, uint32_t capacity, uint32_t decimals,
                               uint32_t rounding) noexcept
    __attribute__((alias("DoubleBitsToFixed")));
#ifndef __clang__
#pragma GCC diagnostic pop
#endif  // __clang__
#else
namespace {

// The 64-bit encoding of a double, read as an integer: no floating-point load, which on the x87
// would raise the invalid flag for a signalling NaN (and quiet it). On 32-bit x86 the argument lies
// on the stack, and the compilers copy it through the x87 (fldl, fstpl) where the bits go on to
// memory again, as the fast method's jumps to its paths pass them (GCC at -O2, Clang at every
// level): an empty assembly statement that takes the bits in general registers makes both load
// them with integer moves (decimal_text_double_objects checks it). An assembly load from the
// argument's place, as SingleBits (digits.h) takes a float's, would make Clang copy it to an
// aligned slot through the x87 first, where the stack is aligned to 4 bytes (32-bit Windows).
inline uint64_t DoubleBits(double value) noexcept {
  uint64_t bits = __builtin_bit_cast(uint64_t, value);
#if defined(__i386__) && (defined(__GNUC__) || defined(__clang__))
  __asm__("" : "+r"(bits));
#endif  // __i386__ && (__GNUC__ || __clang__)
  return bits;
}

}  // namespace

// A routine of its own in every other calling convention (-mregparm=3 and -msseregparm on i386
// pass a double and a uint64_t differently): no alias of DoubleBitsToFixed.
char* DoubleToFixed(double value, char* dest, uint32_t capacity, uint32_t decimals,
                    uint32_t rounding) noexcept {
  return Fixed(DoubleBits(value), dest, capacity, decimals, rounding);
}
#endif  // __GNUC__ && __arm__ && __SOFTFP__
#endif  // DECIMAL_TEXT_FIXED_BITS_ONLY
