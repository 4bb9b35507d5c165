// SPDX-License-Identifier: BSL-1.0
// decimal_text_fixed_conventions' program: prints every text ConventionTexts writes, one line a
// call, with the call's arguments, and fails when a line is missing or a call that must fail (one
// byte short) did not. The test compares its output with the default build's.
#include <stdio.h>

#include "conventions.h"

namespace {

const char* const kCapacities[] = {"enough", "one short"};

// Prints a format's lines from line on; false when one is missing. Counts the calls, and the
// ones that must fail and did not.
template <typename Format>
bool Print(const char*& line, const char* end, uint32_t& calls, uint32_t& failures) {
  for (const typename Format::Bits bits : Format::kValues)
    for (const uint32_t decimals : Format::kDecimals)
      for (uint32_t rounding = 0; rounding < conventions::kRoundings; ++rounding)
        for (const char* routine : Format::kNames)
          for (const char* capacity : kCapacities) {
            const char* next = line;
            while (next != end && *next != '\n') ++next;
            if (next == end) return false;
            const int length = static_cast<int>(next - line);
            printf("%s(%llx, %u, %u) %s: %.*s\n", routine, static_cast<unsigned long long>(bits),
                   static_cast<unsigned>(decimals), static_cast<unsigned>(rounding), capacity,
                   length, line);
            if (capacity[0] == 'o' && !(length == 1 && line[0] == '-')) ++failures;
            ++calls;
            line = next + 1;
          }
  return true;
}

}  // namespace

int main() {
  using namespace conventions;
  static char texts[4 << 20];
  const uint32_t size = ConventionTexts(texts, sizeof texts);
  if (size == 0) {
    printf("the texts do not fit %u bytes\n", static_cast<unsigned>(sizeof texts));
    return 1;
  }
  const char* line = texts;
  const char* const end = texts + size;
  uint32_t calls = 0, failures = 0;
  const uint32_t expected = Calls<Single>() + Calls<Double>();
  if (!Print<Single>(line, end, calls, failures) || !Print<Double>(line, end, calls, failures)) {
    printf("%u lines, %u expected\n", static_cast<unsigned>(calls),
           static_cast<unsigned>(expected));
    return 1;
  }
  printf("%u calls, %u that must fail and did not\n", static_cast<unsigned>(calls),
         static_cast<unsigned>(failures));
  return calls == expected && line == end && failures == 0 ? 0 : 1;
}
