// SPDX-License-Identifier: BSL-1.0
// The stack DoubleToFixed and DoubleBitsToFixed take, as their caller sees it: each runs over the
// arguments that reach every path (the largest integers, the longest fractions, a carry into a
// new digit, the names of infinities and NaNs, capacities that fail) on a stack of its own
// (makecontext) painted with a pattern; the deepest byte no longer holding the pattern is how far
// the call reached below its caller's stack pointer. Fails above the limit it is given; prints
// the figure. double_stack LIMIT
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <ucontext.h>

#include "decimal_text.h"

namespace {

using Routine = char* (*)(uint64_t, char*, uint32_t, uint32_t, uint32_t);
using DoubleRoutine = char* (*)(double, char*, uint32_t, uint32_t, uint32_t) noexcept;

// Touch nothing of the stack but what the call itself does (on x86 its return address): the
// measures of their callers' frames. The empty assembly is a side effect, for which the calls
// stay as they are, not inlined, nor their results taken as known.
__attribute__((noinline)) char* Nothing(uint64_t, char*, uint32_t, uint32_t, uint32_t) noexcept {
  __asm__ volatile("" ::: "memory");
  return nullptr;
}
__attribute__((noinline)) char* NothingOfDouble(double, char*, uint32_t, uint32_t,
                                                uint32_t) noexcept {
  __asm__ volatile("" ::: "memory");
  return nullptr;
}

// The routine that takes a double, called with the double passed as a double, through a pointer
// as every routine here is: the same call, whichever routine it is.
DoubleRoutine volatile double_routine;
char* OfBits(uint64_t bits, char* dest, uint32_t capacity, uint32_t decimals, uint32_t rounding) {
  double value;
  memcpy(&value, &bits, sizeof value);
  return double_routine(value, dest, capacity, decimals, rounding);
}

const uint64_t kValues[] = {
    0x0000000000000000u, 0x8000000000000000u,  // 0, -0
    0x3FF0000000000000u, 0x3FB999999999999Au,  // 1, 0.1
    0x4023FD70A3D70A3Du, 0xBFEFFFFFFFFFFFFFu,  // 9.995, -0.9999999999999999
    0x4340000000000000u, 0x43F0000000000000u,  // 2^53, 2^64
    0x44B52D02C7E14AF6u, 0x7E37E43C8800759Cu,  // 1e23, 1e300
    0x7FEFFFFFFFFFFFFFu, 0xFFEFFFFFFFFFFFFFu,  // DBL_MAX, -DBL_MAX
    0x0010000000000000u, 0x000FFFFFFFFFFFFFu,  // DBL_MIN, the largest subnormal
    0x0000000000000001u, 0x01A56E1FC2F8F359u,  // DBL_TRUE_MIN, 1e-300
    0x7FF0000000000000u, 0xFFF8000000000001u,  // inf, -nan
};
const uint32_t kDecimals[] = {0, 2, 9, 17, 20, 340, 767, 1074, 1100};
constexpr uint32_t kRoom = 1500;  // DECIMAL_TEXT_DOUBLE_MAX_BYTES(1100) and more
char text[kRoom];

constexpr size_t kStackBytes = 64 * 1024;
alignas(64) unsigned char stack[kStackBytes];
unsigned char paint;
size_t lowest;  // the lowest byte a run touched, from the stack's bottom

Routine routine;
ucontext_t caller, callee;

// Runs the routine on every argument, in every direction, one more, at enough capacity, at one
// byte less, and at 1; then finds the lowest byte that no longer holds the paint, before anything
// else runs on this stack (the return to the caller's context does, in the C library).
void RunAll() {
  for (uint64_t bits : kValues)
    for (uint32_t decimals : kDecimals)
      for (uint32_t rounding = 0; rounding <= 4; ++rounding) {
        char* const end = routine(bits, text, kRoom, decimals, rounding);
        const auto length = end != nullptr ? static_cast<uint32_t>(end - text) : 1;
        routine(bits, text, length, decimals, rounding);
        routine(bits, text, 1, decimals, rounding);
      }
  // In this frame, calling nothing: each byte read as a volatile, which no compiler makes a call
  // of a library routine.
  const volatile unsigned char* const bytes = stack;
  size_t at = 0;
  while (at < sizeof stack && bytes[at] == paint) ++at;
  lowest = at;
}

// The deepest reach of a run of every call through `measured` (and through `measured_double`,
// when it is OfBits), with the stack painted with `with`: bytes from the stack's top.
size_t Reach(Routine measured, DoubleRoutine measured_double, unsigned char with) {
  memset(stack, with, sizeof stack);
  paint = with;
  routine = measured;
  double_routine = measured_double;
  if (getcontext(&callee) != 0) abort();
  callee.uc_stack.ss_sp = stack;
  callee.uc_stack.ss_size = sizeof stack;
  callee.uc_link = &caller;
  makecontext(&callee, RunAll, 0);
  if (swapcontext(&caller, &callee) != 0) abort();
  return sizeof stack - lowest;
}

// The larger of two runs with two patterns: a byte written with the pattern's own value shows in
// one of them.
size_t DeepestReach(Routine measured, DoubleRoutine measured_double) {
  const size_t first = Reach(measured, measured_double, 0xA5);
  const size_t second = Reach(measured, measured_double, 0x5A);
  return first > second ? first : second;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: double_stack LIMIT\n");
    return 2;
  }
  const size_t limit = strtoul(argv[1], nullptr, 10);
  // What the caller's frame takes, with what the call itself takes below its stack pointer (the
  // return address on x86), which belongs to the callee's reach.
#if defined(__x86_64__) || defined(__i386__)
  const size_t call = sizeof(void*);
#else
  const size_t call = 0;
#endif
  const struct {
    const char* name;
    Routine measured, nothing;  // nothing: the same call of a routine that does nothing
    DoubleRoutine measured_double, nothing_double;
  } routines[] = {
      {"DoubleBitsToFixed", DoubleBitsToFixed, Nothing, NothingOfDouble, NothingOfDouble},
      {"DoubleToFixed", OfBits, OfBits, DoubleToFixed, NothingOfDouble}};
  size_t most = 0;
  for (const auto& r : routines) {
    const size_t reach = DeepestReach(r.measured, r.measured_double) -
                         (DeepestReach(r.nothing, r.nothing_double) - call);
    printf("%s: %zu bytes of stack\n", r.name, reach);
    if (reach > most) most = reach;
  }
  int failures = 0;
  if (most > limit) {
    printf("FAIL: %zu bytes, above %zu\n", most, limit);
    ++failures;
  }
  printf("stack: at most %zu bytes (limit %zu)\n", most, limit);
  return failures == 0 ? 0 : 1;
}
