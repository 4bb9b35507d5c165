// SPDX-License-Identifier: BSL-1.0
// The sweep's number parser, shared with its test:
//   ParseNumber(text, min, max, &value)  the whole of text as a number from min to max
#ifndef SWEEP_PARSE_NUMBER_H
#define SWEEP_PARSE_NUMBER_H

#include <cstdint>

// Parses the whole of text as an unsigned number, decimal or hexadecimal with 0x, from min to max:
// no sign, no space, no exponent, nothing after the digits.
inline bool ParseNumber(const char* text, uint64_t min, uint64_t max, uint64_t* value) {
  unsigned base = 10;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text += 2;
  }
  if (*text == '\0') return false;
  uint64_t result = 0;
  for (; *text != '\0'; ++text) {
    const char c = *text;
    unsigned digit;
    if (c >= '0' && c <= '9')
      digit = static_cast<unsigned>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = static_cast<unsigned>(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = static_cast<unsigned>(c - 'A' + 10);
    else
      return false;
    // digit > max: max - digit would wrap, and a one-digit value above a small max pass.
    if (digit > max || result > (max - digit) / base) return false;
    result = result * base + digit;
  }
  if (result < min || result > max) return false;
  *value = result;
  return true;
}

#endif  // SWEEP_PARSE_NUMBER_H
