// SPDX-License-Identifier: BSL-1.0
// The rounding decision of the fixed-notation conversions, written once for every method and
// format: from what lies below the last digit kept, the direction and the sign, whether the
// magnitude goes up by one unit of that digit. Internal to the library: not installed.
#ifndef DECIMAL_TEXT_FIXED_ROUNDING_H
#define DECIMAL_TEXT_FIXED_ROUNDING_H

#include <stdint.h>

#include "decimal_text.h"

namespace decimal_text {

// What lies below the last digit kept, against half a unit of it.
enum class Below : uint32_t {
  kNothing,    // exact: no direction rounds
  kUnderHalf,  // something, less than half a unit
  kHalf,       // exactly half a unit: a tie
  kOverHalf,   // more than half a unit
};

// Whether the magnitude goes up to the next unit of the last digit kept; odd is that digit's
// parity. To nearest, ties to even; toward zero never; upward for a positive value and downward
// for a negative one (away from zero) whenever anything lies below. rounding is one of the four
// DECIMAL_TEXT_ directions (the callers refuse any other before they round).
constexpr bool RoundsUp(uint32_t rounding, bool negative, Below below, bool odd) noexcept {
  if (below == Below::kNothing) return false;
  if (rounding == DECIMAL_TEXT_NEAREST_EVEN)
    return below == Below::kOverHalf || (below == Below::kHalf && odd);
  return rounding == (negative ? DECIMAL_TEXT_DOWNWARD : DECIMAL_TEXT_UPWARD);
}

}  // namespace decimal_text

#endif
