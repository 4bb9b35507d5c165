// SPDX-License-Identifier: BSL-1.0
// The calls of decimal_text_fixed_conventions: FloatToFixed and FloatBitsToFixed on a table of
// arguments, from code compiled in one of 32-bit x86's calling conventions (-mregparm=3,
// -msseregparm, -mrtd) against the library compiled alike (conventions_calls.cpp), for a main in
// the default one (conventions_main.cpp) that prints the texts: the same as the default build's.
#ifndef TESTFLOAT_CONVENTIONS_H
#define TESTFLOAT_CONVENTIONS_H

#include <stdint.h>

#include "decimal_text.h"

namespace conventions {

// Every path of both methods: integers to FLT_MAX, fractions to the smallest subnormal, carries,
// the names, both signs.
constexpr uint32_t kValues[] = {
    0x00000000u, 0x80000000u, 0x3FC00000u, 0x3DCCCCCDu, 0x411FEB85u, 0xC11FEB85u,
    0xBF7FFFFFu, 0x4AFFFFFFu, 0x4B7FFFFFu, 0x4F800000u, 0x60AD78ECu, 0x7F7FFFFFu,
    0x00800000u, 0x007FFFFFu, 0x00000001u, 0x7F800000u, 0xFF800000u, 0xFFC00001u,
};
constexpr uint32_t kDecimals[] = {0, 2, 9, 10, 20, 45, 150};
constexpr uint32_t kRoundings = DECIMAL_TEXT_DOWNWARD + 2;  // the four, and an unknown one
constexpr uint32_t kRoom = DECIMAL_TEXT_FIXED_MAX_BYTES(150);
// Two capacities a call: enough, and too little by one byte (the call then fails).
constexpr uint32_t kCalls = sizeof kValues / sizeof kValues[0] *
                            (sizeof kDecimals / sizeof kDecimals[0]) * kRoundings * 2 * 2;

}  // namespace conventions

// Writes each call's text and a newline (a '-' for a failure) at out, below out + size; returns
// the bytes written, or 0 when out is too small. In the default convention whatever the flags of
// the code that defines it.
extern "C"
#if defined(__i386__) && (defined(__GNUC__) || defined(__clang__))
    __attribute__((cdecl, regparm(0)))
#endif
    uint32_t
    ConventionTexts(char* out, uint32_t size);

#endif
