#include "decimal_text.h"

// value / 10 for every 32-bit value: the upper half of value * ceil(2^35 / 10), shifted by 3.
// Spelled out so that no compiler falls back to a division helper on 32-bit targets.
static inline uint32_t DivideByTen(uint32_t value) {
  return static_cast<uint32_t>((static_cast<uint64_t>(value) * 0xCCCCCCCDu) >> 35);
}

char* UIntToText(uint32_t value, char* dest) {
  // Digits come out least significant first, straight into dest, and are turned round in place
  // afterwards: no scratch buffer and no need to know the length up front. A zero value still
  // takes one pass and so writes its single digit 0.
  char* back = dest;
  do {
    const uint32_t quotient = DivideByTen(value);
    *back++ = static_cast<char>('0' + (value - quotient * 10));
    value = quotient;
  } while (value != 0);
  *back = '\0';
  char* const end = back;

  for (char* front = dest; front < --back; ++front) {
    const char digit = *front;
    *front = *back;
    *back = digit;
  }
  return end;
}
