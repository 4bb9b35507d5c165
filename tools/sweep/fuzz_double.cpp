// SPDX-License-Identifier: BSL-1.0
// A differential fuzz target (libFuzzer, with AddressSanitizer and UndefinedBehaviorSanitizer):
// DoubleBitsToFixed and DoubleToFixed against the double reference, on arguments the input's bytes
// give (missing bytes read as 0):
//   bytes 0 to 7   the encoding, little-endian
//   bytes 8, 9     d, little-endian: by its top two bits, the decimals are d & 0x7FF (0 to 2047),
//                  d & 0x3FFF (to 16,383) or 2^32 - 1 - d % 3 (a text longer than any capacity)
//   byte 10        r: below 0xFC, the direction r % 4; from 0xFC up an unknown one (4, 5, 2^31,
//                  2^32 - 1)
//   byte 11        c, signed: the capacity is the room the text needs plus c, at least 0;
//                  -128: 0; 127: 2^32 - 1
//   byte 12        bit 0: through DoubleToFixed (the value passed as a double)
// The buffer is a heap block of exactly the capacity (or, for a larger capacity, of the text's
// room and 16 bytes more, prefilled), so that AddressSanitizer stops any byte written at or past
// dest + capacity; the call must write the reference's text and its terminator and return the
// terminator's address, or return a null pointer and write only a zero at dest (none when the
// capacity is 0), and leave every other byte as it was. A mismatch prints the arguments and
// aborts, which libFuzzer reports with the input that caused it.
#include <stdint.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "decimal_text.h"
#include "double_reference.h"

namespace {

constexpr uint32_t kDecimalsMax = 0x3FFF;  // below the huge counts
constexpr char kMarker = '#';
constexpr uint32_t kSlack = 16;  // bytes past the text's room when the capacity is larger

// Reports a mismatch, with what the call wrote (up to its terminator, within the `room` bytes of
// dest) and what it should have, and aborts.
[[noreturn]] void Fail(const char* what, uint64_t bits, uint32_t capacity, uint32_t decimals,
                       uint32_t rounding, bool as_double, const char* dest, size_t room,
                       const char* expected) {
  size_t written = 0;
  while (written < room && dest[written] != '\0') ++written;
  std::fprintf(stderr,
               "mismatch: %s(0x%016" PRIx64 ", capacity %" PRIu32 ", %" PRIu32
               " decimals, rounding %" PRIu32 "): %s, \"%.*s\"; expected %s%s%s\n",
               as_double ? "DoubleToFixed" : "DoubleBitsToFixed", bits, capacity, decimals,
               rounding, what, static_cast<int>(written), dest, expected != nullptr ? "\"" : "",
               expected != nullptr ? expected : "a failure", expected != nullptr ? "\"" : "");
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t bytes[13] = {};
  std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = bits << 8 | bytes[i];
  const uint32_t d = static_cast<uint32_t>(bytes[8] | bytes[9] << 8);
  const uint32_t decimals = d >> 14 <= 1   ? d & 0x7FF
                            : d >> 14 == 2 ? d & 0x3FFF
                                           : 0xFFFFFFFFu - d % 3;
  static const uint32_t kUnknown[] = {4, 5, 0x80000000u, 0xFFFFFFFFu};
  const uint32_t rounding = bytes[10] < 0xFC ? bytes[10] % 4u : kUnknown[bytes[10] - 0xFC];
  const auto c = static_cast<int8_t>(bytes[11]);
  const bool as_double = (bytes[12] & 1) != 0;

  // The expected text: none where the call must fail whatever the room (an unknown direction, a
  // finite value at a count of decimals whose text takes more than 2^32 bytes).
  static DoubleExpansion expansion;
  static char expected[DoubleFixedMaxBytes(kDecimalsMax)];
  ExpandDouble(bits, &expansion);
  const bool text =
      rounding < 4 && (decimals <= kDecimalsMax || expansion.kind != ExpansionKind::kFinite);
  const uint32_t length =
      text ? static_cast<uint32_t>(WriteDoubleFixed(expansion, decimals, rounding, expected) -
                                   expected)
           : 16;
  const int64_t wanted = int64_t{length} + 1 + c;
  const uint32_t capacity = c == -128  ? 0
                            : c == 127 ? 0xFFFFFFFFu
                                       : static_cast<uint32_t>(wanted < 0 ? 0 : wanted);
  const bool fits = text && capacity > length;

  const size_t room = capacity < length + 1 + kSlack ? capacity : length + 1 + kSlack;
  // Exactly `room` bytes, which AddressSanitizer bounds (a block of none too: never written).
  char* const dest = static_cast<char*>(std::malloc(room));
  std::memset(dest, kMarker, room);
  char* result;
  if (as_double) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    result = DoubleToFixed(value, dest, capacity, decimals, rounding);
  } else {
    result = DoubleBitsToFixed(bits, dest, capacity, decimals, rounding);
  }
  auto fail = [&](const char* what) {
    Fail(what, bits, capacity, decimals, rounding, as_double, dest, room,
         fits ? expected : nullptr);
  };
  if (fits) {
    if (result != dest + length) fail("returned another pointer");
    if (std::memcmp(dest, expected, length + 1) != 0) fail("wrote another text");
  } else {
    if (result != nullptr) fail("did not fail");
    if (room > 0 && dest[0] != '\0') fail("left dest[0] without a zero");
  }
  const size_t written = fits ? length + 1 : room > 0 ? 1 : 0;
  for (size_t i = written; i < room; ++i)
    if (dest[i] != kMarker) fail("wrote past its text");
  std::free(dest);
  return 0;
}
