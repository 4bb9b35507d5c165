// SPDX-License-Identifier: BSL-1.0
// stack_paint.h where a C library runs the program: the painted stack is makecontext's, and the
// output stdout's (stack_paint_run.h has the rest).
#include "stack_paint.h"

#include <stdio.h>
#include <stdlib.h>
#include <ucontext.h>

namespace {

constexpr size_t kStackBytes = 64 * 1024;
ucontext_t caller, callee;

void RunOnStack(void (*entry)(), unsigned char* top) {
  if (getcontext(&callee) != 0) abort();
  callee.uc_stack.ss_sp = top - kStackBytes;
  callee.uc_stack.ss_size = kStackBytes;
  callee.uc_link = &caller;
  makecontext(&callee, entry, 0);
  if (swapcontext(&caller, &callee) != 0) abort();
}

void Write(const char* text) { fputs(text, stdout); }

}  // namespace

#include "stack_paint_run.h"
