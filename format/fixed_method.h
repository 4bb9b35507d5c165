// SPDX-License-Identifier: BSL-1.0
// DECIMAL_TEXT_FIXED_METHOD, the method of every fixed-notation routine, floats' and doubles'
// alike (float_to_fixed.cpp says what each is): its default, and the refusal of any value but the
// two. Internal to the library: not installed.
#ifndef DECIMAL_TEXT_FIXED_METHOD_H
#define DECIMAL_TEXT_FIXED_METHOD_H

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

#if DECIMAL_TEXT_FIXED_METHOD != 0 && DECIMAL_TEXT_FIXED_METHOD != 1
#error "DECIMAL_TEXT_FIXED_METHOD is 0 (the compact method) or 1 (the fast method)"
#endif

#endif
