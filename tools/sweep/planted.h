// SPDX-License-Identifier: BSL-1.0
// What the planted fixed-notation routines (fixed_planted.cpp, double_planted.cpp) share: the
// reference's text, with the fault that each chosen input has, handed out under the routines'
// contract.
//   PlantedFault  which fault, if any, a call is to have
//   PlantedText   the text at dest as the contract says (or a failure), with that fault
#ifndef SWEEP_PLANTED_H
#define SWEEP_PLANTED_H

#include <stdint.h>
#include <string.h>

enum class PlantedFault {
  kNone,
  kWrongDigit,  // the last digit one too low
  kPastRoom,    // a byte written at dest + capacity
  kCutShort,    // one byte short of room, the text cut short where the call must fail
  kLeftBehind,  // one byte short of room, a failure that leaves the text it began behind dest[0]
};

// text holds the reference's text, `length` bytes and its terminator (null: the call fails
// whatever the room); returns what the routine returns.
inline char* PlantedText(char* text, uint32_t length, char* dest, uint32_t capacity,
                         PlantedFault fault) {
  if (text != nullptr && fault == PlantedFault::kWrongDigit) --text[length - 1];
  if (text != nullptr && fault == PlantedFault::kCutShort && capacity == length && length > 0)
    text[--length] = '\0';
  if (text == nullptr || length >= capacity) {
    if (text != nullptr && fault == PlantedFault::kLeftBehind) memcpy(dest, text, capacity);
    if (capacity > 0) dest[0] = '\0';
    return nullptr;
  }
  memcpy(dest, text, length + 1);
  if (fault == PlantedFault::kPastRoom) dest[capacity] = '!';
  return dest + length;
}

#endif
