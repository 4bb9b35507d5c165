/* SPDX-License-Identifier: BSL-1.0 */
/* What a C library's snprintf("%.*f") does with a double, beside DoubleBitsToFixed, in one
   program built against that library (natively, or for a Cortex-M0 run under qemu with
   semihosting). It prints lines that tools/anchors/anchors.py reads:
     heap NAME CALLS BYTES    the allocations one call makes (the first of its kind)
     stack NAME BYTES         the deepest byte one call touches below its caller's stack pointer
     case CASE BITS DECIMALS  a case: the double's encoding in hexadecimal, the decimals
     text WHO CASE DIR TEXT   the text of a case in a direction (WHO: lib or ours; TEXT "!" when
                              fenv.h names no such direction, "?" when fesetround refuses it)
     noheap NAME RESULT TEXT  snprintf's result and text with every allocation failing, if it
                              returns
   The allocators are counted through the linker's --wrap (a static C library) or by
   interposition (ANCHORS_INTERPOSE: glibc's shared one). The cases' text is checked against
   glibc's, the oracle, by the driver. */
#include <fenv.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "decimal_text.h"

/* Output: a line at a time, through semihosting on the Cortex-M0 (no stdio, which allocates). */
#ifdef __arm__
static void Say(const char* text) {
  register int op __asm__("r0") = 0x04; /* SYS_WRITE0 */
  register const char* arg __asm__("r1") = text;
  __asm__ volatile("bkpt 0xab" : "+r"(op) : "r"(arg) : "memory");
}
#else
static void Say(const char* text) { fputs(text, stdout); }
#endif

static char line[1700];
static size_t used;
static void Put(const char* text) {
  size_t length = strlen(text);
  if (used + length >= sizeof line) length = sizeof line - 1 - used;
  memcpy(line + used, text, length);
  used += length;
  line[used] = 0;
}
static void PutNumber(unsigned long value) {
  char digits[24];
  char* p = digits + sizeof digits;
  *--p = 0;
  do {
    *--p = (char)('0' + value % 10);
  } while ((value /= 10) != 0);
  Put(p);
}
static void EndLine(void) {
  Put("\n");
  Say(line);
  used = 0;
  line[0] = 0;
}

/* The allocators, counted: calls from outside an allocator (one may call another), and bytes. */
static unsigned long allocations, allocated_bytes;
static int depth, refuse;
#define COUNTED(result, call, bytes) \
  do {                               \
    if (depth++ == 0) {              \
      ++allocations;                 \
      allocated_bytes += (bytes);    \
    }                                \
    result = refuse ? NULL : (call); \
    --depth;                         \
  } while (0)

#ifdef ANCHORS_INTERPOSE
extern void* __libc_malloc(size_t);
extern void* __libc_calloc(size_t, size_t);
extern void* __libc_realloc(void*, size_t);
void* malloc(size_t size) {
  void* p;
  COUNTED(p, __libc_malloc(size), size);
  return p;
}
void* calloc(size_t count, size_t size) {
  void* p;
  COUNTED(p, __libc_calloc(count, size), count * size);
  return p;
}
void* realloc(void* old, size_t size) {
  void* p;
  COUNTED(p, __libc_realloc(old, size), size);
  return p;
}
#else
#define WRAP(name, params, args, bytes)    \
  void* __real_##name params;              \
  void* __wrap_##name params;              \
  void* __wrap_##name params {             \
    void* p;                               \
    COUNTED(p, __real_##name args, bytes); \
    return p;                              \
  }
struct _reent;
WRAP(malloc, (size_t size), (size), size)
WRAP(calloc, (size_t count, size_t size), (count, size), (count * size))
WRAP(realloc, (void* old, size_t size), (old, size), size)
WRAP(_malloc_r, (struct _reent * r, size_t size), (r, size), size)
WRAP(_calloc_r, (struct _reent * r, size_t count, size_t size), (r, count, size), (count * size))
WRAP(_realloc_r, (struct _reent * r, void* old, size_t size), (r, old, size), size)
#endif

static double Double(uint64_t bits) {
  double value;
  memcpy(&value, &bits, sizeof value);
  return value;
}

#define DBL_MAX_BITS 0x7FEFFFFFFFFFFFFFu
#define TRUE_MIN_BITS 0x0000000000000001u
#define TYPICAL_BITS 0x405EDD2F1A9FBE77u /* 123.456 */
static char text[1500];

/* The three calls whose heap and stack are measured. */
static const struct {
  const char* name;
  uint64_t bits;
  int decimals;
} kCalls[] = {{"typical-6", TYPICAL_BITS, 6},
              {"max-0", DBL_MAX_BITS, 0},
              {"true-min-1074", TRUE_MIN_BITS, 1074}};

/* The cases of the text: large and small magnitudes, 17 significant digits and more, ties,
   carries through nines, subnormals, DBL_MAX at a few decimals, decimals up to 1100. */
static const struct {
  uint64_t bits;
  int decimals;
} kCases[] = {
    {0x0000000000000000u, 0},    {0x8000000000000000u, 3},    /* 0, -0 */
    {0x3FF8000000000000u, 0},    {0x4004000000000000u, 0},    /* 1.5, 2.5: ties */
    {0xC004000000000000u, 0},    {0x3FE0000000000000u, 0},    /* -2.5, 0.5 */
    {0x3FC0000000000000u, 2},    {0xBFD8000000000000u, 2},    /* 0.125, -0.375 */
    {0x3F50000000000000u, 9},    {0x412E847F00000000u, 0},    /* 2^-10 at 9, 999999.5 */
    {0x4023FD70A3D70A3Du, 2},    {0xC023FD70A3D70A3Du, 2},    /* 9.995, -9.995 */
    {0x4023FFFFFFFFFFFFu, 0},    {0x4023FFFFFFFFFFFFu, 14},   /* nextafter(10, 0) */
    {0x3FEFFFFFFFFFFFFFu, 15},   {0xBFEFFFFFFFFFFFFFu, 16},   /* 0.9999999999999999 */
    {0x3FB999999999999Au, 17},   {0x3FB999999999999Au, 30},   /* 0.1 */
    {0x3FD5555555555555u, 20},   {0x400921FB54442D18u, 50},   /* 1/3, pi */
    {0x3FD3333333333333u, 25},   {0x3EE4F8B588E368F1u, 25},   /* 0.3, 1e-5 */
    {0x405EDD2F1A9FBE77u, 6},    {0x4376345785D8A000u, 0},    /* 123.456, 1e17 */
    {0x437B69B4BA630F34u, 3},    {0x4340000000000000u, 0},    /* 123456789012345678, 2^53 */
    {0x4340000000000001u, 1},    {0x43F0000000000000u, 0},    /* 2^53 + 2, 2^64 */
    {0x44B52D02C7E14AF6u, 0},    {0x7E37E43C8800759Cu, 0},    /* 1e23, 1e300 */
    {0x7FE0000000000000u, 2},    {DBL_MAX_BITS, 0},           /* 2^1023, DBL_MAX */
    {DBL_MAX_BITS, 1},           {0xFFEFFFFFFFFFFFFFu, 6},    /* DBL_MAX, -DBL_MAX */
    {0x01A56E1FC2F8F359u, 320},  {0x0010000000000000u, 1074}, /* 1e-300, DBL_MIN */
    {0x000FFFFFFFFFFFFFu, 1074}, {0x0008000000000000u, 1100}, /* subnormals */
    {TRUE_MIN_BITS, 0},          {0x8000000000000001u, 1},    /* DBL_TRUE_MIN */
    {TRUE_MIN_BITS, 323},        {TRUE_MIN_BITS, 324},
    {TRUE_MIN_BITS, 1074},       {TRUE_MIN_BITS, 1100},
    {0x3FF0000000000000u, 1100}, {0x3FB999999999999Au, 1100}, /* 1, 0.1 */
    {0x7FF0000000000000u, 2},    {0xFFF0000000000000u, 0},    /* inf, -inf */
    {0x7FF8000000000000u, 1},                                 /* nan */
};

/* Sets the library's rounding direction to one of ours: 1 when it is set, 0 when fenv.h names
   none for it (a soft-float C library may name none at all: then only to nearest, its default),
   -1 when the library refuses it. RestoreNearest sets the default back. */
static int SetDirection(int direction) {
#ifdef FE_TONEAREST
  int mode;
  switch (direction) {
#ifdef FE_TOWARDZERO
    case DECIMAL_TEXT_TOWARD_ZERO:
      mode = FE_TOWARDZERO;
      break;
#endif
#ifdef FE_UPWARD
    case DECIMAL_TEXT_UPWARD:
      mode = FE_UPWARD;
      break;
#endif
#ifdef FE_DOWNWARD
    case DECIMAL_TEXT_DOWNWARD:
      mode = FE_DOWNWARD;
      break;
#endif
    case DECIMAL_TEXT_NEAREST_EVEN:
      mode = FE_TONEAREST;
      break;
    default:
      return 0;
  }
  return fesetround(mode) == 0 && fegetround() == mode ? 1 : -1;
#else
  return direction == DECIMAL_TEXT_NEAREST_EVEN;
#endif
}
static void RestoreNearest(void) {
#ifdef FE_TONEAREST
  fesetround(FE_TONEAREST);
#endif
}

/* The calls whose stack is measured, each through a pointer (the same call whatever routine it
   reaches) from a frame of the same size; "nothing" routines of the same types tell what that
   frame and the call itself take. */
typedef int (*Printer)(char*, size_t, const char*, ...);
typedef char* (*Fixer)(uint64_t, char*, uint32_t, uint32_t, uint32_t);
static int PrintNothing(char* dest, size_t size, const char* format, ...) {
  (void)dest, (void)size, (void)format;
  __asm__ volatile("" ::: "memory");
  return 0;
}
static char* FixNothing(uint64_t bits, char* dest, uint32_t capacity, uint32_t decimals,
                        uint32_t rounding) {
  (void)bits, (void)capacity, (void)decimals, (void)rounding;
  __asm__ volatile("" ::: "memory");
  return dest;
}
static Printer volatile printer;
static Fixer volatile fixer;
static int volatile call_index;
static __attribute__((noinline)) void CallPrinter(void) {
  printer(text, sizeof text, "%.*f", kCalls[call_index].decimals, Double(kCalls[call_index].bits));
}
static __attribute__((noinline)) void CallFixer(void) {
  fixer(kCalls[call_index].bits, text, sizeof text, (uint32_t)kCalls[call_index].decimals,
        DECIMAL_TEXT_NEAREST_EVEN);
}

#ifndef ANCHORS_STACK_BYTES
#define ANCHORS_STACK_BYTES (256 * 1024)
#endif
static unsigned char stack[ANCHORS_STACK_BYTES] __attribute__((aligned(16)));

/* Runs routine with the stack pointer at top; returns when it does. */
void RunOnStack(void (*routine)(void), void* top);
#if defined(__x86_64__)
__asm__(
    ".text\n.globl RunOnStack\nRunOnStack:\n"
    "  push %rbp\n  mov %rsp, %rbp\n  mov %rsi, %rsp\n  call *%rdi\n"
    "  mov %rbp, %rsp\n  pop %rbp\n  ret\n");
#define CALL_BYTES 8 /* the return address the call pushes, below its caller's stack pointer */
#elif defined(__arm__) && defined(__thumb__)
__asm__(
    ".text\n.thumb\n.thumb_func\n.globl RunOnStack\nRunOnStack:\n"
    "  push {r4, lr}\n  mov r4, sp\n  mov sp, r1\n  blx r0\n"
    "  mov sp, r4\n  pop {r4, pc}\n");
#define CALL_BYTES 0
#else
#error "RunOnStack is written for x86-64 and Thumb"
#endif

/* The deepest byte one run of routine touches, from the top of the painted stack, the larger of
   two patterns (a byte written with the pattern's own value shows in the other). */
static size_t Reach(void (*routine)(void)) {
  size_t most = 0;
  for (int pattern = 0xA5; pattern != 0; pattern = pattern == 0xA5 ? 0x5A : 0) {
    memset(stack, pattern, sizeof stack);
    RunOnStack(routine, stack + sizeof stack);
    size_t at = 0;
    const volatile unsigned char* bytes = stack;
    while (at < sizeof stack && bytes[at] == pattern) ++at;
    if (sizeof stack - at > most) most = sizeof stack - at;
  }
  return most;
}

static void Measure(const char* who, void (*call)(void), int lib) {
  for (int i = 0; i < (int)(sizeof kCalls / sizeof kCalls[0]); ++i) {
    call_index = i;
    if (lib)
      printer = (Printer)snprintf;
    else
      fixer = DoubleBitsToFixed;
    size_t reach = Reach(call);
    if (lib)
      printer = PrintNothing;
    else
      fixer = FixNothing;
    reach -= Reach(call) - CALL_BYTES;
    Put("stack ");
    Put(who);
    Put("-");
    Put(kCalls[i].name);
    Put(" ");
    PutNumber(reach);
    if (reach + 64 > sizeof stack) Put(" (the whole painted stack: more)");
    EndLine();
  }
}

#ifndef __arm__
/* Natively, a call whose text passes what glibc puts on the stack: its heap alone. */
static char wide_text[100016];
#define WIDE_DECIMALS 100000
#endif

/* The run's command: the program's last argument, natively; on the Cortex-M0 the last word of
   the command line semihosting gives (SYS_GET_CMDLINE). */
static const char* Command(int argc, char** argv) {
#ifdef __arm__
  static char command_line[256];
  struct {
    char* buffer;
    int size;
  } block = {command_line, (int)sizeof command_line - 1};
  register int op __asm__("r0") = 0x15;
  register void* arg __asm__("r1") = &block;
  __asm__ volatile("bkpt 0xab" : "+r"(op) : "r"(arg) : "memory");
  if (op != 0) return "";
  command_line[sizeof command_line - 1] = 0;
  const char* last = command_line;
  for (const char* p = command_line; *p != 0; ++p)
    if (*p == ' ' && p[1] != 0 && p[1] != ' ') last = p + 1;
  (void)argc, (void)argv;
  return last;
#else
  return argc > 1 ? argv[argc - 1] : "";
#endif
}

/* The call a "heap-N" or "noheap-N" command names, or -1. */
static int CallOf(const char* command, const char* prefix) {
  size_t length = strlen(prefix);
  if (strncmp(command, prefix, length) != 0) return -1;
  for (int i = 0; i < (int)(sizeof kCalls / sizeof kCalls[0]); ++i)
    if (strcmp(command + length, kCalls[i].name) == 0) return i;
  return -1;
}

/* heap-NAME: the allocations of that call, the first conversion of the run (a library may keep
   what it allocated), and natively heap-wide-100000, of 1 at 100000 decimals; noheap-NAME: that
   call with every allocation failing (it may not return); cases: the stack of every call and
   the text of every case. */
int main(int argc, char** argv) {
  const char* command = Command(argc, argv);
  int call = CallOf(command, "heap-");
#ifndef __arm__
  if (strcmp(command, "heap-wide-100000") == 0) {
    snprintf(wide_text, sizeof wide_text, "%.*f", WIDE_DECIMALS, 1.0);
    Put("heap wide-100000 ");
    PutNumber(allocations);
    Put(" ");
    PutNumber(allocated_bytes);
    EndLine();
    return 0;
  }
#endif
  if (call >= 0) {
    snprintf(text, sizeof text, "%.*f", kCalls[call].decimals, Double(kCalls[call].bits));
    unsigned long calls = allocations, bytes = allocated_bytes;
    Put("heap ");
    Put(kCalls[call].name);
    Put(" ");
    PutNumber(calls);
    Put(" ");
    PutNumber(bytes);
    EndLine();
    return 0;
  }
  call = CallOf(command, "noheap-");
  if (call >= 0) {
    refuse = 1;
    int result =
        snprintf(text, sizeof text, "%.*f", kCalls[call].decimals, Double(kCalls[call].bits));
    refuse = 0;
    Put("noheap ");
    Put(kCalls[call].name);
    Put(result < 0 ? " -" : " ");
    PutNumber((unsigned long)(result < 0 ? -result : result));
    Put(" ");
    Put(text);
    EndLine();
    return 0;
  }
  if (strcmp(command, "cases") != 0) {
    Put("usage: anchors heap-CALL | noheap-CALL | cases");
    EndLine();
    return 2;
  }
  Measure("lib", CallPrinter, 1);
  Measure("ours", CallFixer, 0);
  for (int i = 0; i < (int)(sizeof kCases / sizeof kCases[0]); ++i) {
    static const char hex[] = "0123456789abcdef";
    char bits[17];
    for (int k = 0; k < 16; ++k) bits[k] = hex[(kCases[i].bits >> (60 - 4 * k)) & 15];
    bits[16] = 0;
    Put("case ");
    PutNumber((unsigned long)i);
    Put(" ");
    Put(bits);
    Put(" ");
    PutNumber((unsigned long)kCases[i].decimals);
    EndLine();
    for (int direction = 0; direction < 4; ++direction) {
      Put("text lib ");
      PutNumber((unsigned long)i);
      Put(" ");
      PutNumber((unsigned long)direction);
      Put(" ");
      const int set = SetDirection(direction);
      if (set <= 0) {
        Put(set == 0 ? "!" : "?");
      } else {
        snprintf(text, sizeof text, "%.*f", kCases[i].decimals, Double(kCases[i].bits));
        RestoreNearest();
        Put(text);
      }
      EndLine();
      Put("text ours ");
      PutNumber((unsigned long)i);
      Put(" ");
      PutNumber((unsigned long)direction);
      Put(" ");
      if (DoubleBitsToFixed(kCases[i].bits, text, sizeof text, (uint32_t)kCases[i].decimals,
                            (uint32_t)direction) == NULL)
        Put("(failed)");
      else
        Put(text);
      EndLine();
    }
  }
  Put("end");
  EndLine();
  return 0;
}
