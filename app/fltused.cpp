// MSVC-style compilers reference _fltused from every object that uses floating point; the C
// run-time would define it, and there is none. Linked into every image built without one.
extern "C" int _fltused = 0;
