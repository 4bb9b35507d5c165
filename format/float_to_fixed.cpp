// SPDX-License-Identifier: BSL-1.0
// FloatToFixed and FloatBitsToFixed: the exact decimal value of a single in fixed notation,
// rounded in one of four directions and bounded by the caller's capacity, with integer operations
// only: no floating-point instruction, so no flag, no trap and no dependence on the environment.
//
// Switches (each overridable with -D):
//   DECIMAL_TEXT_FIXED_METHOD: 0, the compact method: the general conversion alone, the smallest
//     code (for microcontrollers and boot code), on the value in decimal; 1, the fast method:
//     the same conversion behind three shortcuts, for values below 2^23 at up to nine decimals (one
//     64-bit product gives all the fraction's digits), for the same at more decimals (sixteen
//     digits a multiplication where the compiler has a 128-bit product, GCC and Clang on 64-bit
//     processors, eight elsewhere), and there for integers (every single from 2^23 up). Default:
//     compact when the build optimises for size (__OPTIMIZE_SIZE__), but for 64-bit x86 Windows
//     (see below), fast otherwise. Both give the same text for every argument.
//   DECIMAL_TEXT_FIXED_BITS_ONLY: defined, FloatBitsToFixed alone, without FloatToFixed, whose
//     float argument comes in a floating-point register on most processors: for builds that have
//     none (-mgeneral-regs-only, soft-float kernels). Not defined by default.
//
// The methods, each an internal header of its own: float_fixed_compact.h (the general conversion)
// and float_fixed_fast.h (its shortcuts), on what every format's conversion shares,
// binary_format.h (the layout of an encoding), fixed_rounding.h (the rounding decision) and
// fixed_digits.h (the capacity check and the digit writers).
#include "decimal_text.h"
#include "digits.h"

// In the x64 calling convention of Windows every call reserves 32 bytes for its arguments and a
// routine saves up to eight registers: the compact method's 159-byte buffer then brings its
// deepest chain of calls to 336 bytes (GCC 14: 352), over the 256 the fast method stays within.
// There the fast method is the default in size-optimised builds too.
#ifndef DECIMAL_TEXT_FIXED_METHOD
#if defined(__OPTIMIZE_SIZE__) && !(defined(_WIN64) && (defined(__x86_64__) || defined(_M_X64)))
#define DECIMAL_TEXT_FIXED_METHOD 0
#else
#define DECIMAL_TEXT_FIXED_METHOD 1
#endif  // __OPTIMIZE_SIZE__ && not the x64 calling convention of Windows
#endif  // DECIMAL_TEXT_FIXED_METHOD

#if DECIMAL_TEXT_FIXED_METHOD == 0
#include "float_fixed_compact.h"
#elif DECIMAL_TEXT_FIXED_METHOD == 1
#include "float_fixed_fast.h"
#else
#error "DECIMAL_TEXT_FIXED_METHOD is 0 (the compact method) or 1 (the fast method)"
#endif  // DECIMAL_TEXT_FIXED_METHOD

namespace decimal_text {
namespace {

// FloatBitsToFixed's conversion, which both routines call directly: not through the exported
// symbol, which a program could interpose. The fast method's dispatch is a few comparisons, in
// each entry point, so that each enters a path with a jump (on 32-bit x86 at -Os, called, it took
// a frame of 48 bytes above the path's); the compact method is one routine that both jump to.
#if DECIMAL_TEXT_FIXED_METHOD == 1
#if defined(__GNUC__) || defined(__clang__)
__attribute__((always_inline))
#endif  // __GNUC__ || __clang__
inline char* Fixed(uint32_t bits, char* dest, uint32_t capacity, uint32_t decimals,
                   uint32_t rounding) noexcept {
  if (rounding > DECIMAL_TEXT_DOWNWARD) return Fail(dest, capacity);
  const uint32_t exponent = BiasedExponent<Binary32>(bits);
  if (exponent < Binary32::kIntegerExponent) {
    if (decimals <= kFastDecimalsMax) return SmallText(bits, dest, capacity, decimals, rounding);
    return LongText(bits, dest, capacity, decimals, rounding);
  }
#ifdef DECIMAL_TEXT_FIXED_WIDE_DIVISION
  if (exponent != Binary32::kExponentMax)
    return IntegerText(bits, dest, capacity, decimals, rounding);
#endif  // DECIMAL_TEXT_FIXED_WIDE_DIVISION
  return GeneralText(bits, dest, capacity, decimals, rounding);
}
#else
// Clang gives a routine of internal linkage that only calls reach a calling convention of its own
// (on 32-bit x86 two arguments in registers), and the entry points then call it, 36 bytes above
// its frame; marked used, it keeps the standard one, where the entry points' arguments already
// lie, and they jump to it. (GCC, which does the same, still jumps; elsewhere the one entry point
// takes the routine in.)
#if defined(__clang__) && defined(__i386__)
__attribute__((used))
#endif  // __clang__ && __i386__
char* Fixed(uint32_t bits, char* dest, uint32_t capacity, uint32_t decimals,
            uint32_t rounding) noexcept {
  return General<kGeneralBytes>(bits, dest, capacity, decimals, rounding);
}
#endif  // DECIMAL_TEXT_FIXED_METHOD == 1

}  // namespace
}  // namespace decimal_text

char* FloatBitsToFixed(uint32_t bits, char* dest, uint32_t capacity, uint32_t decimals,
                       uint32_t rounding) noexcept {
  return decimal_text::Fixed(bits, dest, capacity, decimals, rounding);
}

#ifndef DECIMAL_TEXT_FIXED_BITS_ONLY
// x86-64 code without SSE registers (-mgeneral-regs-only, -mno-sse) passes a float argument on
// the stack, where every other caller passes it in xmm0: a FloatToFixed built so would read what
// no caller wrote. AArch64 compilers refuse a float there themselves.
#if defined(__x86_64__) && !defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#error "FloatToFixed takes its float in an SSE register: define DECIMAL_TEXT_FIXED_BITS_ONLY"
#endif  // __x86_64__ without SSE2
#if defined(__GNUC__) && defined(__arm__) && defined(__SOFTFP__)
// Soft-float ARM passes a float exactly as a uint32_t, in a general register, in its one calling
// convention (a hard-float caller does not link with it): FloatToFixed is FloatBitsToFixed's code
// under a second name, no bytes of its own. Elsewhere the float has a way of its own, or one
// that a convention changes (on 32-bit x86 the stack by default, but xmm0 with -msseregparm, and
// the integers in registers with -mregparm): a routine of its own takes it.
#ifndef __clang__
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattribute-alias"  // the float and uint32_t parameters
#endif                                              // __clang__
extern "C" char* FloatToFixed(float value, char* dest, uint32_t capacity, uint32_t decimals,
                              uint32_t rounding) noexcept
    __attribute__((alias("FloatBitsToFixed")));
#ifndef __clang__
#pragma GCC diagnostic pop
#endif  // __clang__
#else
// The float's bits by __builtin_bit_cast, which GCC and Clang make integer loads of the argument's
// place (32-bit x86) or a move from its register (movd, fmov, vmov): a data move, no
// floating-point operation. (digits.h's SingleBits reads the place through an assembly operand,
// which makes GCC treat the argument as addressed and call the conversion instead of jumping.)
char* FloatToFixed(float value, char* dest, uint32_t capacity, uint32_t decimals,
                   uint32_t rounding) noexcept {
  const uint32_t bits = __builtin_bit_cast(uint32_t, value);
  return decimal_text::Fixed(bits, dest, capacity, decimals, rounding);
}
#endif  // __GNUC__ && __arm__ && __SOFTFP__
#endif  // DECIMAL_TEXT_FIXED_BITS_ONLY
