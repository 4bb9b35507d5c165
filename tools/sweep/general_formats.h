// SPDX-License-Identifier: BSL-1.0
// The library's general fixed-notation conversion (format/fixed_general.h, one source generic over
// the format's widths) built for the narrow formats, compiled with the library's own options, for
// the sweeps that check it on every half and against FloatBitsToFixed on singles:
//   GeneralHalfToFixed    GeneralFixed<Binary16>
//   GeneralSingleToFixed  GeneralFixed<Binary32>
// Each takes FloatBitsToFixed's arguments and keeps its contract for that format's values.
#ifndef SWEEP_GENERAL_FORMATS_H
#define SWEEP_GENERAL_FORMATS_H

#include <stdint.h>

extern "C" {
char* GeneralHalfToFixed(uint16_t bits, char* dest, uint32_t capacity, uint32_t decimals,
                         uint32_t rounding) noexcept;
char* GeneralSingleToFixed(uint32_t bits, char* dest, uint32_t capacity, uint32_t decimals,
                           uint32_t rounding) noexcept;
}

#endif
