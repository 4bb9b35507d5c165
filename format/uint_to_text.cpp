// SPDX-License-Identifier: BSL-1.0
#include "decimal_text.h"
#include "digits.h"

// Writes value in decimal, zero-terminated, and returns the terminator's address for appending.
char* UIntToText(uint32_t value, char* dest) noexcept {
  return decimal_text::WriteDigits(value, dest);
}
