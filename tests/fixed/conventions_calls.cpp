// SPDX-License-Identifier: BSL-1.0
// ConventionTexts (conventions.h), compiled in the calling convention under test: it calls
// nothing but the two routines, so that no call of the C library (compiled in the default one)
// comes from it.
#include "conventions.h"

namespace {

// Appends text (or '-' for none) and a newline; false when out is full.
bool Append(const char* text, char*& out, const char* end) {
  if (text == nullptr) text = "-";
  for (; *text != '\0'; ++text) {
    if (out == end) return false;
    *out++ = *text;
  }
  if (out == end) return false;
  *out++ = '\n';
  return true;
}

}  // namespace

uint32_t ConventionTexts(char* out, uint32_t size) {
  using namespace conventions;
  char* const start = out;
  const char* const end = out + size;
  char text[kRoom];
  for (const uint32_t bits : kValues)
    for (const uint32_t decimals : kDecimals)
      for (uint32_t rounding = 0; rounding < kRoundings; ++rounding) {
        const float value = __builtin_bit_cast(float, bits);
        // FloatToFixed, with the float in its convention's place, then FloatBitsToFixed.
        for (uint32_t routine = 0; routine < 2; ++routine) {
          char* last = routine == 0 ? FloatToFixed(value, text, kRoom, decimals, rounding)
                                    : FloatBitsToFixed(bits, text, kRoom, decimals, rounding);
          if (!Append(last != nullptr ? text : nullptr, out, end)) return 0;
          const uint32_t short_by_one = last != nullptr ? static_cast<uint32_t>(last - text) : 1;
          last = routine == 0 ? FloatToFixed(value, text, short_by_one, decimals, rounding)
                              : FloatBitsToFixed(bits, text, short_by_one, decimals, rounding);
          if (!Append(last != nullptr ? text : nullptr, out, end)) return 0;
        }
      }
  return static_cast<uint32_t>(out - start);
}
