// The process starts here: there is no C run-time start-up, so nothing is initialised before this
// routine and nothing runs after ExitProcess.
#include "platform.h"
#include "test_float.h"

extern "C" [[noreturn]] void WINAPI ProgramEntry() {
  ExitProcess(static_cast<uint32_t>(TestFloat()));
}

#ifdef _MSC_VER
// MSVC-style compilers reference _fltused from every object that uses floating point; the C
// run-time would define it, and there is none.
extern "C" int _fltused = 0;
#endif
