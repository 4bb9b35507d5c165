// SPDX-License-Identifier: BSL-1.0
// A FloatToText with a fault the sweep must see although every text is right: after one input it
// leaves the rounding mode changed, as a routine that switches the mode for a conversion and
// forgets to switch it back would. Linked in place of the library's FloatToText by the test that
// proves the sweep's check of the floating-point state (tools/sweep/CMakeLists.txt).
#include <cfenv>
#include <cstring>

#include "decimal_text.h"
#include "reference.h"

char* FloatToText(float value, char* dest, uint32_t decimals) noexcept {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const ExactSplit split = SplitExactly(bits);
  *WriteFraction(split, decimals > 9 ? 9 : decimals, WriteDecimal(split.integer, 0, dest)) = '\0';
  if (bits == 0x3F800123u && decimals == 5) std::fesetround(FE_UPWARD);
  return dest;
}
