// SPDX-License-Identifier: BSL-1.0
// What every fixed-notation conversion writes its text with, for every format: the failure, the
// capacity check, and the pointer that keeps compilers from calling memset or memcpy. Internal to
// the library: not installed.
#ifndef DECIMAL_TEXT_FIXED_TEXT_H
#define DECIMAL_TEXT_FIXED_TEXT_H

#include <stdint.h>

namespace decimal_text {
namespace {

// The compiler sees p as an unknown address from here on: in a loop it then finds no store
// pattern to turn into a call of memset or memcpy, which a program without a C run-time does not
// have.
inline void Opaque(char*& p) noexcept {
#if defined(__GNUC__) || defined(__clang__)
  __asm__("" : "+r"(p));
#else
  static_cast<void>(p);
#endif  // __GNUC__ || __clang__
}

// Fails: a zero byte at dest when there is room for one, nothing else; a null pointer.
inline char* Fail(char* dest, uint32_t capacity) noexcept {
  if (capacity > 0) *dest = '\0';
  return nullptr;
}

// Whether a text of `length` bytes besides `decimals` fraction digits fits with its terminator:
// compared so, nothing can overflow, whatever decimals is.
inline bool Fits(uint32_t length, uint32_t decimals, uint32_t capacity) noexcept {
  return decimals < capacity && length <= capacity - 1 - decimals;
}

}  // namespace
}  // namespace decimal_text

#endif
