/* SPDX-License-Identifier: BSL-1.0 */
/* Decimal text of unsigned integers and of single- and double-precision values, written into
   caller-owned buffers. Freestanding: no C run-time, no heap, no platform calls.

   Thread safety: every routine is thread safe and reentrant. The library keeps no state: a call
   reads nothing but its arguments, writes nothing but the caller's buffer, takes no lock and
   allocates nothing, so calls on any number of threads, or from a signal handler that interrupts
   one, need no coordination (unless they share a buffer).

   Buffers: a call writes nothing past its terminator. UIntToText and FloatToText take no length:
   they write at most DECIMAL_TEXT_UINT_MAX_BYTES and DECIMAL_TEXT_FLOAT_MAX_BYTES bytes from dest
   on, the terminator included, and the caller supplies that room. The fixed-notation routines
   (FloatToFixed, DoubleToFixed and their Bits forms) take the buffer's capacity and never write at
   or past its end.

   Languages and compilers: this header is C99 or C++ of any standard, and needs only <stdint.h>.
   The library's sources are C++17 and use __builtin_bit_cast: GCC 11, Clang 9 or Microsoft's cl
   19.27 (Visual Studio 2019 16.7) or newer; built and tested with GCC 12 and Clang 14 to 19. The
   library needs no run-time library, C or C++, and a C program links it with the C compiler's
   driver. MSVC-style compilers refer to _fltused from every object that uses floating point: a
   program linked without the C run-time, which defines it, must define it itself.

   Switches of the library's own build (-D when it is compiled; its callers need none):
     DECIMAL_TEXT_FIXED_METHOD     the fixed-notation routines' method: 0, the compact one, the
                                   smallest code; 1, the fast one. Both write the same text.
                                   Default: compact where the build optimises for size (but for
                                   64-bit x86 Windows, whose calling convention would take its
                                   stack over 256 bytes), fast otherwise.
     DECIMAL_TEXT_FIXED_BITS_ONLY  defined: FloatToFixed and DoubleToFixed are left out and
                                   FloatBitsToFixed and DoubleBitsToFixed stay, for builds with
                                   no floating-point registers (-mgeneral-regs-only, soft-float
                                   kernels).

   The floating-point environment: a call leaves it exactly as it found it and never traps. No
   control bit changes (rounding mode, x87 precision, exception masks, flush-to-zero and
   denormals-are-zero) and no status flag is raised or cleared (x87 status word, MXCSR, AArch64
   FPSR and the like), for every argument, subnormals and signalling NaNs included, whatever
   exceptions the caller has unmasked. The text does not depend on the environment either. Most
   builds use integer instructions alone; size-optimised builds for 32-bit x86 by GCC or Clang
   compute FloatToText on the x87 between saving the environment (which masks every exception)
   and loading it back, so that there too the caller's state is as it was. That x87 method
   assumes the x87 register stack empty on entry, as every calling convention requires (with seven
   or eight registers in use, the result is wrong). */
#ifndef DECIMAL_TEXT_H
#define DECIMAL_TEXT_H

#include <stdint.h>

#define DECIMAL_TEXT_VERSION_MAJOR 1
#define DECIMAL_TEXT_VERSION_MINOR 3
#define DECIMAL_TEXT_VERSION_PATCH 0

/* The most bytes each routine writes, the terminator included: buffers of these sizes hold the
   text of any argument. */
#define DECIMAL_TEXT_UINT_MAX_BYTES 11
#define DECIMAL_TEXT_FLOAT_MAX_BYTES 21
/* The capacity that always suffices for FloatToFixed's text with `decimals` digits after the
   point: a sign, 39 integer digits (FLT_MAX's), the point, the digits and the terminator. It holds
   for decimals up to 4294967253 (2^32 - 43): past that no capacity a uint32_t can give suffices,
   and the sum wraps in 32-bit unsigned arithmetic. */
#define DECIMAL_TEXT_FIXED_MAX_BYTES(decimals) (42 + (decimals))
/* The same for DoubleToFixed: a sign, 309 integer digits (DBL_MAX's), the point, the digits and
   the terminator. It holds for decimals up to 4294966983 (2^32 - 313), as the one above does. */
#define DECIMAL_TEXT_DOUBLE_MAX_BYTES(decimals) (312 + (decimals))

/* The rounding directions of FloatToFixed and DoubleToFixed, those of the C library's
   fesetround. */
#define DECIMAL_TEXT_TOWARD_ZERO 0
#define DECIMAL_TEXT_NEAREST_EVEN 1 /* to nearest, ties to even: printf's default */
#define DECIMAL_TEXT_UPWARD 2       /* toward +infinity */
#define DECIMAL_TEXT_DOWNWARD 3     /* toward -infinity */

/* DECIMAL_TEXT_SHARED: the library is a shared one (its CMake target and pkg-config file define
   it for the callers); DECIMAL_TEXT_BUILDING: this is the library's own build. A shared library
   exports the header's routines and nothing else. */
#if defined(DECIMAL_TEXT_SHARED) && (defined(_WIN32) || defined(__CYGWIN__))
#ifdef DECIMAL_TEXT_BUILDING
#define DECIMAL_TEXT_API __declspec(dllexport)
#else
#define DECIMAL_TEXT_API __declspec(dllimport)
#endif
#elif defined(DECIMAL_TEXT_SHARED) && defined(__GNUC__)
#define DECIMAL_TEXT_API __attribute__((visibility("default")))
#else
#define DECIMAL_TEXT_API
#endif

/* C++ callers see the routines as throwing nothing (they are C code in effect: no exception can
   leave them). */
#if defined(__cplusplus) && \
    (__cplusplus >= 201103L || (defined(_MSVC_LANG) && _MSVC_LANG >= 201103L))
#define DECIMAL_TEXT_NOEXCEPT noexcept
#elif defined(__cplusplus)
#define DECIMAL_TEXT_NOEXCEPT throw()
#else
#define DECIMAL_TEXT_NOEXCEPT
#endif

/* C linkage: C programs, and every C++ compiler alike, link the routines by their plain names. */
#ifdef __cplusplus
extern "C" {
#endif

/* Writes the decimal digits of value and a zero byte at dest (at most DECIMAL_TEXT_UINT_MAX_BYTES,
   11 bytes); returns the address of that zero byte, so that a caller can append behind the
   digits. */
DECIMAL_TEXT_API char* UIntToText(uint32_t value, char* dest) DECIMAL_TEXT_NOEXCEPT;

/* base raised to exponent, each product wrapping modulo 2^32; 1 for exponent 0, whatever the
   base. Its time grows linearly with exponent: exponent - 1 multiplications, one after another. */
DECIMAL_TEXT_API int32_t IntPow(int32_t base, uint32_t exponent) DECIMAL_TEXT_NOEXCEPT;

/* Writes value with exactly `decimals` digits after the point, truncated, not rounded, and a zero
   byte at dest (at most DECIMAL_TEXT_FLOAT_MAX_BYTES, 21 bytes); returns dest. No point when
   decimals is 0.
   The fraction digits are those of the product of 10^decimals and the fraction, rounded to single
   precision (nearest, ties to even) and then truncated.
   Accepted: 0 <= value < 2^32 and decimals <= 9. Outside that, the result saturates:
     negative values (-0 included) and NaN give the integer part 0 with zero fraction digits;
     2^32 and above, +infinity included, give 4294967295 with zero fraction digits;
     decimals above 9 count as 9. */
DECIMAL_TEXT_API char* FloatToText(float value, char* dest,
                                   uint32_t decimals) DECIMAL_TEXT_NOEXCEPT;

/* Writes the exact value of `value` in fixed notation with exactly `decimals` digits after the
   point (none, and no point, for 0), rounded in the direction `rounding` names (one of the
   DECIMAL_TEXT_ rounding macros above, never the floating-point environment's), and a zero byte,
   as glibc's printf("%.*f", decimals, (double)value) writes it in that rounding mode: a '-' for
   every value whose sign bit is set (-0 too), "inf", "-inf", "nan" and "-nan" for the
   non-finite. Every decimals value is accepted. capacity is the size of the buffer at dest, the
   terminator included: when the text and its terminator fit, returns the address of the
   terminator (the length is the difference); otherwise, or for an unknown rounding, returns a null
   pointer and writes only a zero byte at dest, and that only when capacity is above 0. Never
   writes at or past dest + capacity. Integer operations only: no floating-point instruction.
   At most 256 bytes of stack as the caller sees it (more only in the x64 calling convention of
   Windows and on IBM Z, whose every frame holds a save area; docs/fixed.md gives the figures). */
/* x86-64 code without SSE registers (-mgeneral-regs-only, -mno-sse) would pass a float or a
   double on the stack, where the library takes it from xmm0: there a call of FloatToFixed or
   DoubleToFixed is refused at compile time (GCC and Clang), and a build of the library without
   DECIMAL_TEXT_FIXED_BITS_ONLY is an #error. (AArch64 compilers refuse such arguments themselves.)
   Such code calls FloatBitsToFixed and DoubleBitsToFixed. */
#if defined(__x86_64__) && !defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#if defined(__has_attribute)
#if __has_attribute(unavailable)
#define DECIMAL_TEXT_FIXED_REFUSED(instead) \
  __attribute__((unavailable("no SSE register for the argument: call " #instead)))
#endif
#endif
#ifndef DECIMAL_TEXT_FIXED_REFUSED
#define DECIMAL_TEXT_FIXED_REFUSED(instead) \
  __attribute__((error("no SSE register for the argument: call " #instead)))
#endif
#else
#define DECIMAL_TEXT_FIXED_REFUSED(instead)
#endif
DECIMAL_TEXT_API char* FloatToFixed(float value, char* dest, uint32_t capacity, uint32_t decimals,
                                    uint32_t rounding) DECIMAL_TEXT_NOEXCEPT
    DECIMAL_TEXT_FIXED_REFUSED(FloatBitsToFixed);

/* FloatToFixed of the single-precision value whose IEEE 754 encoding is `bits`: for callers built
   without floating-point registers. */
DECIMAL_TEXT_API char* FloatBitsToFixed(uint32_t bits, char* dest, uint32_t capacity,
                                        uint32_t decimals, uint32_t rounding) DECIMAL_TEXT_NOEXCEPT;

/* Writes the exact value of `value` in fixed notation with exactly `decimals` digits after the
   point (none, and no point, for 0), rounded in the direction `rounding` names (one of the
   DECIMAL_TEXT_ rounding macros above, never the floating-point environment's), and a zero byte,
   as glibc's printf("%.*f", decimals, value) writes it in that rounding mode: a '-' for every
   value whose sign bit is set (-0 too), "inf", "-inf", "nan" and "-nan" for the non-finite, and
   past the exact expansion (DBL_MAX has 309 integer digits, the smallest subnormal 1074
   decimals), zeros. Every decimals value is accepted. capacity is the size of the buffer at dest,
   the terminator included: when the text and its terminator fit, returns the address of the
   terminator (the length is the difference); otherwise, or for an unknown rounding, returns a null
   pointer and writes only a zero byte at dest, and that only when capacity is above 0. Never
   writes at or past dest + capacity. Integer operations only: no floating-point instruction. At
   most 320 bytes of stack. */
DECIMAL_TEXT_API char* DoubleToFixed(double value, char* dest, uint32_t capacity, uint32_t decimals,
                                     uint32_t rounding) DECIMAL_TEXT_NOEXCEPT
    DECIMAL_TEXT_FIXED_REFUSED(DoubleBitsToFixed);

/* DoubleToFixed of the double-precision value whose IEEE 754 encoding is `bits`: for callers
   built without floating-point registers. */
DECIMAL_TEXT_API char* DoubleBitsToFixed(uint64_t bits, char* dest, uint32_t capacity,
                                         uint32_t decimals,
                                         uint32_t rounding) DECIMAL_TEXT_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
