// SPDX-License-Identifier: BSL-1.0
// A DoubleBitsToFixed with faults that the double sweeps and the fuzz target must each see, linked
// in place of the library's by the tests that prove they can fail (tools/sweep/CMakeLists.txt):
// right everywhere, it being the reference's text, but at three structured values, each the fault
// of one check:
//   1e23 (0x44B52D02C7E14AF6), 7 decimals, nearest:        a byte written at dest + capacity
//   9.995 (0x4023FD70A3D70A3D), 3 decimals, upward:        the last digit one too low
//   0.9999999999999999 (0x3FEFFFFFFFFFFFFF), 3 decimals,   one byte short of room, the text cut
//     toward zero:                                         short instead of a failure
#include <string.h>

#include "decimal_text.h"
#include "double_reference.h"
#include "planted.h"

char* DoubleBitsToFixed(uint64_t bits, char* dest, uint32_t capacity, uint32_t decimals,
                        uint32_t rounding) noexcept {
  static thread_local char text[DoubleFixedMaxBytes(20000)];
  static thread_local DoubleExpansion expansion;
  ExpandDouble(bits, &expansion);
  // Enough for the sweeps and the fuzz target, which ask for 16,383 decimals at most below the
  // huge counts, whose texts take more than 2^32 bytes.
  const bool huge = expansion.kind == ExpansionKind::kFinite && decimals > 20000;
  if (rounding > 3 || huge) {
    return PlantedText(nullptr, 0, dest, capacity, PlantedFault::kNone);
  }
  const uint32_t length =
      static_cast<uint32_t>(WriteDoubleFixed(expansion, decimals, rounding, text) - text);
  PlantedFault fault = PlantedFault::kNone;
  if (bits == 0x44B52D02C7E14AF6u && decimals == 7 && rounding == DECIMAL_TEXT_NEAREST_EVEN)
    fault = PlantedFault::kPastRoom;
  if (bits == 0x4023FD70A3D70A3Du && decimals == 3 && rounding == DECIMAL_TEXT_UPWARD)
    fault = PlantedFault::kWrongDigit;
  if (bits == 0x3FEFFFFFFFFFFFFFu && decimals == 3 && rounding == DECIMAL_TEXT_TOWARD_ZERO)
    fault = PlantedFault::kCutShort;
  return PlantedText(text, length, dest, capacity, fault);
}

char* DoubleToFixed(double value, char* dest, uint32_t capacity, uint32_t decimals,
                    uint32_t rounding) noexcept {
  uint64_t bits;
  memcpy(&bits, &value, sizeof bits);
  return DoubleBitsToFixed(bits, dest, capacity, decimals, rounding);
}
