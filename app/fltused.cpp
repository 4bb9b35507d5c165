// SPDX-License-Identifier: BSL-1.0
// MSVC-style compilers reference _fltused from every object that uses floating point; the C
// run-time would define it, and there is none. Linked into every image built without one, and
// into the sweep of clang-cl's library built with mingw-w64 (whose run-time has none either).
extern "C" {
int _fltused = 0;
}
