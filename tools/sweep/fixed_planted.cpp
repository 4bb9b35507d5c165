// SPDX-License-Identifier: BSL-1.0
// A FloatToFixed with faults the fixed sweep must each see, linked in place of the library's by
// the test that proves the sweep can fail (tools/sweep/CMakeLists.txt): right everywhere, it being
// the reference's text, but at four neighbouring encodings, each the fault of one check:
//   1.23 (0x3F9D70A4), 5 decimals, upward:             the last digit one too low
//   the next one up (0x3F9D70A5), 7 decimals, nearest:  a byte written at dest + capacity
//   the next again (0x3F9D70A6), 3 decimals, toward zero: one byte short of room, the text cut
//                                                         short instead of a failure
//   the next again (0x3F9D70A7), 9 decimals, downward:    one byte short of room, a failure
//                                                         that leaves the text it began behind
#include <string.h>

#include "decimal_text.h"
#include "fixed_reference.h"
#include "planted.h"

char* FloatBitsToFixed(uint32_t bits, char* dest, uint32_t capacity, uint32_t decimals,
                       uint32_t rounding) noexcept {
  char text[DECIMAL_TEXT_FIXED_MAX_BYTES(200)];
  // Enough for the sweep, which asks for 160 decimals at most.
  if (rounding > 3 || decimals > 200) {
    return PlantedText(nullptr, 0, dest, capacity, PlantedFault::kNone);
  }
  FixedExpansion expansion;
  ExpandExactly(bits, &expansion);
  const uint32_t length =
      static_cast<uint32_t>(WriteFixed(expansion, decimals, rounding, text) - text);
  PlantedFault fault = PlantedFault::kNone;
  if (bits == 0x3F9D70A4u && decimals == 5 && rounding == DECIMAL_TEXT_UPWARD)
    fault = PlantedFault::kWrongDigit;
  if (bits == 0x3F9D70A5u && decimals == 7 && rounding == DECIMAL_TEXT_NEAREST_EVEN)
    fault = PlantedFault::kPastRoom;
  if (bits == 0x3F9D70A6u && decimals == 3 && rounding == DECIMAL_TEXT_TOWARD_ZERO)
    fault = PlantedFault::kCutShort;
  if (bits == 0x3F9D70A7u && decimals == 9 && rounding == DECIMAL_TEXT_DOWNWARD)
    fault = PlantedFault::kLeftBehind;
  return PlantedText(text, length, dest, capacity, fault);
}

char* FloatToFixed(float value, char* dest, uint32_t capacity, uint32_t decimals,
                   uint32_t rounding) noexcept {
  uint32_t bits;
  memcpy(&bits, &value, sizeof bits);
  return FloatBitsToFixed(bits, dest, capacity, decimals, rounding);
}
