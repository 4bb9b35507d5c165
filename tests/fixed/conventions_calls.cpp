// SPDX-License-Identifier: BSL-1.0
// ConventionTexts (conventions.h), compiled in the calling convention under test: it calls
// nothing but the routines, so that no call of the C library (compiled in the default one) comes
// from it.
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

// A format's calls: the routine that takes the value, with the value in its convention's place,
// then the Bits form, each at enough capacity and at one byte less.
template <typename Format>
bool Texts(char*& out, const char* end) {
  static char text[Format::kRoom];
  for (const typename Format::Bits bits : Format::kValues)
    for (const uint32_t decimals : Format::kDecimals)
      for (uint32_t rounding = 0; rounding < conventions::kRoundings; ++rounding) {
        const auto value = __builtin_bit_cast(typename Format::Value, bits);
        for (uint32_t routine = 0; routine < 2; ++routine) {
          char* last = routine == 0
                           ? Format::OfValue(value, text, Format::kRoom, decimals, rounding)
                           : Format::OfBits(bits, text, Format::kRoom, decimals, rounding);
          if (!Append(last != nullptr ? text : nullptr, out, end)) return false;
          const uint32_t short_by_one = last != nullptr ? static_cast<uint32_t>(last - text) : 1;
          last = routine == 0 ? Format::OfValue(value, text, short_by_one, decimals, rounding)
                              : Format::OfBits(bits, text, short_by_one, decimals, rounding);
          if (!Append(last != nullptr ? text : nullptr, out, end)) return false;
        }
      }
  return true;
}

}  // namespace

uint32_t ConventionTexts(char* out, uint32_t size) {
  char* const start = out;
  const char* const end = out + size;
  if (!Texts<conventions::Single>(out, end) || !Texts<conventions::Double>(out, end)) return 0;
  return static_cast<uint32_t>(out - start);
}
