// SPDX-License-Identifier: BSL-1.0
// The stack a routine takes as its caller sees it, measured on a painted stack, for any routine
// and any arguments: a program gives a function that calls the routine on every argument to be
// measured, and takes the limit on its command line (stack_paint.cpp does the rest).
//
// The calls run on a stack of their own (makecontext), painted with a pattern; the lowest byte no
// longer holding it is how far they reached. The same calls of an idle routine, which touches
// only the bytes just below its caller's stack pointer (on x86 its return address, elsewhere the
// byte below the stack pointer), reach exactly as far as the callers' frames and the call take:
// the difference, with those bytes, is the routine's own. Two runs with two patterns each, so
// that a byte written with the pattern's own value shows in one of them. Writes only: a byte read
// below the stack pointer and never written does not show, and needs no room either.
//
//   using Bits = char* (*)(uint32_t, char*, uint32_t, uint32_t, uint32_t) noexcept;
//   void CallBits(const volatile Bits& routine) { /* routine(bits, ...) on every argument */ }
//   const stack_paint::Measure kMeasures[] = {
//       {"FloatBitsToFixed", stack_paint::Of<Bits, CallBits, FloatBitsToFixed>}};
//   int main(int argc, char** argv) { return stack_paint::Main(argc, argv, kMeasures); }
//
// (FixedCalls below gives such calls for a fixed-notation format's routines from its tables.)
//
// The program prints "NAME: N bytes of stack" for each routine and "stack: at most N bytes (limit
// LIMIT)", and fails when N is above LIMIT. Routines that return a pointer or an integer (the
// idle routine returns 0).
#ifndef TESTFLOAT_STACK_PAINT_H
#define TESTFLOAT_STACK_PAINT_H

#include <stddef.h>
#include <stdint.h>

namespace stack_paint {

// The calls of the routine in `routine` that a run makes, and the bytes from its stack's top
// that a run of them touched: the routine's name aside, all a measure needs.
using Calls = void (*)();
size_t Reach(Calls calls);

// The idle routine (stack_paint.cpp), which returns 0, and the bytes below its caller's stack
// pointer it touches. Declared without its parameters, as a void (*)(void), the type a routine's
// is cast from without a warning.
extern "C" void stack_paint_idle();
extern const size_t kIdleBytes;

// The routine a run calls: its calls read it from here at every call, so that the same code
// calls the routine measured and the idle one.
template <typename Routine>
inline volatile Routine routine;

template <typename Routine, void (*CallEvery)(const volatile Routine&)>
void CallsOf() {
  CallEvery(routine<Routine>);
}

// The stack `Measured` takes, as its caller sees it, over the calls CallEvery makes of it.
template <typename Routine, void (*CallEvery)(const volatile Routine&), Routine Measured>
size_t Of() {
  routine<Routine> = Measured;
  const size_t reach = Reach(CallsOf<Routine, CallEvery>);
  routine<Routine> = reinterpret_cast<Routine>(&stack_paint_idle);
  return reach - (Reach(CallsOf<Routine, CallEvery>) - kIdleBytes);
}

// The calls of a fixed-notation format's two routines, f(value, dest, capacity, decimals,
// rounding) and its Bits form, on the tables of Table (kValues, the encodings; kDecimals; kRoom,
// a capacity every text fits, and text, a buffer of it): each value and decimals, in the four
// directions and an unknown one, at kRoom and then at the capacities that decide, exactly enough,
// one byte short, and 1. Value is the format's type, Encoding its encoding's.
template <typename Table, typename Encoding, typename Value>
struct FixedCalls {
  using Bits = char* (*)(Encoding, char*, uint32_t, uint32_t, uint32_t) noexcept;
  using OfValue = char* (*)(Value, char*, uint32_t, uint32_t, uint32_t) noexcept;

  template <typename Call>
  static void Every(Call call) {
    for (const Encoding bits : Table::kValues)
      for (const uint32_t decimals : Table::kDecimals)
        for (uint32_t rounding = 0; rounding <= 4; ++rounding) {
          const char* const end = call(bits, Table::kRoom, decimals, rounding);
          const uint32_t length = end != nullptr ? static_cast<uint32_t>(end - Table::text) : 0;
          call(bits, length + 1, decimals, rounding);
          call(bits, length, decimals, rounding);
          call(bits, 1, decimals, rounding);
        }
  }
  static void OfBits(const volatile Bits& routine) {
    Every([&](Encoding bits, uint32_t capacity, uint32_t decimals, uint32_t rounding) {
      return routine(bits, Table::text, capacity, decimals, rounding);
    });
  }
  static void OfValues(const volatile OfValue& routine) {
    Every([&](Encoding bits, uint32_t capacity, uint32_t decimals, uint32_t rounding) {
      return routine(__builtin_bit_cast(Value, bits), Table::text, capacity, decimals, rounding);
    });
  }
};

// A measure: the routine's name and what measures it.
struct Measure {
  const char* name;
  size_t (*bytes)();
};

// main of a program: PROGRAM LIMIT. Measures each, prints the figures, fails above LIMIT.
int Main(int argc, char** argv, const Measure* measures, size_t count);
template <size_t kCount>
int Main(int argc, char** argv, const Measure (&measures)[kCount]) {
  return Main(argc, argv, measures, kCount);
}

}  // namespace stack_paint

#endif
