// SPDX-License-Identifier: BSL-1.0
// The painted stack and the idle routine of stack_paint.h.
#include "stack_paint.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <ucontext.h>

// The idle routine: it returns 0 and touches only what its call does (x86) or the byte just below
// its caller's stack pointer, where a callee's first store would go. In assembly, so that no
// compiler gives it a frame of its own: the directives that make it a routine (MODE, on ARM the
// instruction set's), then its instructions.
#define TESTFLOAT_IDLE(mode, instructions)                               \
  __asm__(".text\n" mode                                                 \
          ".globl stack_paint_idle\n.type stack_paint_idle, %function\n" \
          "stack_paint_idle:\n" instructions)
#if defined(__x86_64__)
TESTFLOAT_IDLE("", "xorl %eax, %eax\nret\n");
const size_t stack_paint::kIdleBytes = 8;  // the return address
#elif defined(__i386__)
TESTFLOAT_IDLE("", "xorl %eax, %eax\nret\n");
const size_t stack_paint::kIdleBytes = 4;
#elif defined(__aarch64__)
TESTFLOAT_IDLE("", "sturb wzr, [sp, #-1]\nmov x0, #0\nret\n");
const size_t stack_paint::kIdleBytes = 1;
#elif defined(__arm__) && defined(__thumb__)
TESTFLOAT_IDLE(".syntax unified\n.thumb\n.thumb_func\n",
               "movs r0, #0\nstrb r0, [sp, #-1]\nbx lr\n");
const size_t stack_paint::kIdleBytes = 1;
#elif defined(__arm__)
TESTFLOAT_IDLE(".syntax unified\n.arm\n", "mov r0, #0\nstrb r0, [sp, #-1]\nbx lr\n");
const size_t stack_paint::kIdleBytes = 1;
#elif defined(__riscv)
TESTFLOAT_IDLE("", "sb zero, -1(sp)\nli a0, 0\nret\n");
const size_t stack_paint::kIdleBytes = 1;
#else
// Elsewhere in C: it touches nothing (what the caller's frame leaves unwritten at its bottom then
// counts to the routine's figure), and what it returns is whatever the register holds; the calls
// of it compute what they compute from that, as they would from 0.
extern "C" __attribute__((noinline)) void stack_paint_idle() { __asm__ volatile("" ::: "memory"); }
const size_t stack_paint::kIdleBytes = 0;
#endif

namespace {

constexpr size_t kStackBytes = 64 * 1024;
alignas(64) unsigned char stack[kStackBytes];
unsigned char paint;
size_t untouched;  // the bytes from the stack's bottom that a run left painted
stack_paint::Calls run;
ucontext_t caller, callee;

// Counts the bytes left painted from the bottom in this frame, calling nothing (each byte read as
// a volatile, which no compiler makes a call of a library routine), before anything else runs on
// this stack: the return to the caller's context does, in the C library.
void Entry() {
  run();
  const volatile unsigned char* const bytes = stack;
  size_t at = 0;
  while (at < kStackBytes && bytes[at] == paint) ++at;
  untouched = at;
}

size_t ReachPainted(stack_paint::Calls calls, unsigned char with) {
  memset(stack, with, sizeof stack);
  paint = with;
  run = calls;
  if (getcontext(&callee) != 0) abort();
  callee.uc_stack.ss_sp = stack;
  callee.uc_stack.ss_size = sizeof stack;
  callee.uc_link = &caller;
  makecontext(&callee, Entry, 0);
  if (swapcontext(&caller, &callee) != 0) abort();
  return kStackBytes - untouched;
}

}  // namespace

size_t stack_paint::Reach(Calls calls) {
  const size_t first = ReachPainted(calls, 0xA5), second = ReachPainted(calls, 0x5A);
  return first > second ? first : second;
}

int stack_paint::Main(int argc, char** argv, const Measure* measures, size_t count) {
  char* end = nullptr;
  const unsigned long limit = argc == 2 ? strtoul(argv[1], &end, 10) : 0;
  if (argc != 2 || end == argv[1] || *end != '\0') {
    fprintf(stderr, "usage: %s LIMIT (bytes)\n", argv[0]);
    return 2;
  }
  size_t most = 0;
  for (const Measure* measure = measures; measure != measures + count; ++measure) {
    const size_t bytes = measure->bytes();
    printf("%s: %zu bytes of stack\n", measure->name, bytes);
    if (bytes > most) most = bytes;
  }
  if (most > limit) printf("FAIL: %zu bytes, above %lu\n", most, limit);
  printf("stack: at most %zu bytes (limit %lu)\n", most, limit);
  return most > limit ? 1 : 0;
}
