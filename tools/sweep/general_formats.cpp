// SPDX-License-Identifier: BSL-1.0
#include "general_formats.h"

#include "fixed_general.h"

char* GeneralHalfToFixed(uint16_t bits, char* dest, uint32_t capacity, uint32_t decimals,
                         uint32_t rounding) noexcept {
  return decimal_text::GeneralFixed<decimal_text::Binary16>(bits, dest, capacity, decimals,
                                                            rounding);
}

char* GeneralSingleToFixed(uint32_t bits, char* dest, uint32_t capacity, uint32_t decimals,
                           uint32_t rounding) noexcept {
  return decimal_text::GeneralFixed<decimal_text::Binary32>(bits, dest, capacity, decimals,
                                                            rounding);
}
