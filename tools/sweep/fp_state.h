// SPDX-License-Identifier: BSL-1.0
// The floating-point state a call of the library must leave as it found it, for the unit tests
// and the sweep: read and set on the hardware itself where <cfenv> does not reach (the x87 and
// SSE denormal flags and masks, DAZ and FTZ, AArch64's input-denormal flag and trap enables).
//   ReadFpState()       the state now
//   StrictFpState(s, f) s with every flag cleared and every exception unmasked that the target
//                       lets a program unmask, FTZ and DAZ (or AArch64's FZ) set when f; the
//                       rounding and the x87 precision as in s
//   WriteFpState(s)     makes s the state
//   FloatBitsToText     FloatToText of the value with these bits, passed without a floating-point
//                       load in the caller
#ifndef SWEEP_FP_STATE_H
#define SWEEP_FP_STATE_H

#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>

#include "decimal_text.h"

#if (defined(__i386__) || defined(__x86_64__)) && defined(__GNUC__)
struct FpState {
  uint16_t x87_control;
  uint16_t x87_status;  // the exception flags, the stack fault and the error summary
  uint32_t mxcsr;       // 0 where there is no SSE
};

constexpr uint16_t kX87Masks = 0x003F;  // control word: every exception masked
// Of the status word the flags: its condition codes and stack top are whatever the last
// instruction left, the caller's own included.
constexpr uint16_t kX87Flags = 0x00FF;
constexpr uint32_t kSseFlags = 0x003F;     // MXCSR: the sticky exception flags
constexpr uint32_t kSseMasks = 0x1F80;     // MXCSR: every exception masked
constexpr uint32_t kSseFlushing = 0x8040;  // MXCSR: FTZ and DAZ

// SSE is there on every x86-64; on i386 (the Windows builds run on any x86 under Wine) if CPUID
// says so.
inline bool HasSse() {
#ifdef __x86_64__
  return true;
#else
  uint32_t eax = 1, ebx, ecx = 0, edx;
  __asm__("cpuid" : "+a"(eax), "=b"(ebx), "+c"(ecx), "=d"(edx));
  return (edx >> 25) & 1;
#endif
}

inline FpState ReadFpState() {
  FpState state = {0, 0, 0};
  __asm__ volatile("fnstcw %0" : "=m"(state.x87_control));
  __asm__ volatile("fnstsw %0" : "=m"(state.x87_status));
  state.x87_status &= kX87Flags;
  if (HasSse()) __asm__ volatile("stmxcsr %0" : "=m"(state.mxcsr));
  return state;
}

inline FpState StrictFpState(const FpState& from, bool flushing) {
  const uint32_t mxcsr = from.mxcsr & ~(kSseFlags | kSseMasks | kSseFlushing);
  return {static_cast<uint16_t>(from.x87_control & ~kX87Masks), 0,
          HasSse() ? mxcsr | (flushing ? kSseFlushing : 0) : 0};
}

// The x87 flags are cleared first, and can only be cleared: a flag that the new control word
// unmasks would otherwise trap at the next floating-point instruction.
inline void WriteFpState(const FpState& state) {
  __asm__ volatile("fnclex");
  __asm__ volatile("fldcw %0" : : "m"(state.x87_control));
  if (HasSse()) __asm__ volatile("ldmxcsr %0" : : "m"(state.mxcsr));
}

inline std::string Describe(const FpState& state) {
  char text[80];
  std::snprintf(text, sizeof text, "x87 control 0x%04X, status 0x%02X, MXCSR 0x%04X",
                unsigned{state.x87_control}, unsigned{state.x87_status}, unsigned{state.mxcsr});
  return text;
}

#elif defined(__aarch64__) && defined(__GNUC__)
struct FpState {
  uint64_t fpcr;  // rounding, flushing, trap enables
  uint64_t fpsr;  // the sticky flags
};

constexpr uint64_t kTrapEnables = 0x9F00;             // FPCR: IDE, IXE, UFE, OFE, DZE, IOE
constexpr uint64_t kFlushToZero = uint64_t{1} << 24;  // FPCR: FZ

inline FpState ReadFpState() {
  FpState state;
  __asm__ volatile("mrs %0, fpcr" : "=r"(state.fpcr));
  __asm__ volatile("mrs %0, fpsr" : "=r"(state.fpsr));
  return state;
}

// Trap enables that the processor (or qemu) does not implement read back as 0: then the flags
// alone show a raised exception.
inline FpState StrictFpState(const FpState& from, bool flushing) {
  return {(from.fpcr & ~kFlushToZero) | kTrapEnables | (flushing ? kFlushToZero : 0), 0};
}

inline void WriteFpState(const FpState& state) {
  __asm__ volatile("msr fpsr, %0" : : "r"(state.fpsr));
  __asm__ volatile("msr fpcr, %0" : : "r"(state.fpcr));
}

inline std::string Describe(const FpState& state) {
  char text[64];
  std::snprintf(text, sizeof text, "FPCR 0x%08llX, FPSR 0x%08llX",
                static_cast<unsigned long long>(state.fpcr),
                static_cast<unsigned long long>(state.fpsr));
  return text;
}

#else
// Elsewhere <cfenv>: the sticky flags, the rounding mode and (glibc) the exceptions that trap,
// where the processor can trap at all (under qemu: s390x and POWER; ARM and RISC-V have the flags
// only, and glibc for RISC-V has not even the calls).
#if defined(__GLIBC__) && !defined(__riscv)
#define SWEEP_FENV_TRAPS 1
#endif
struct FpState {
  int flags, rounding, traps;
};

inline FpState ReadFpState() {
#ifdef SWEEP_FENV_TRAPS
  const int traps = fegetexcept();
#else
  const int traps = 0;
#endif
  return {std::fetestexcept(FE_ALL_EXCEPT), std::fegetround(), traps};
}

inline FpState StrictFpState(const FpState& from, bool) {
  return {0, from.rounding, FE_ALL_EXCEPT};
}

inline void WriteFpState(const FpState& state) {
#ifdef SWEEP_FENV_TRAPS
  fedisableexcept(FE_ALL_EXCEPT);
#endif
  std::feclearexcept(FE_ALL_EXCEPT);
  std::feraiseexcept(state.flags);
  std::fesetround(state.rounding);
#ifdef SWEEP_FENV_TRAPS
  feenableexcept(state.traps);  // fails, and changes nothing, where the processor cannot trap
#endif
}

inline std::string Describe(const FpState& state) {
  char text[64];
  std::snprintf(text, sizeof text, "flags 0x%X, rounding 0x%X, trapping 0x%X",
                static_cast<unsigned>(state.flags), static_cast<unsigned>(state.rounding),
                static_cast<unsigned>(state.traps));
  return text;
}
#endif

inline bool operator==(const FpState& a, const FpState& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;  // no padding in any of them
}
inline bool operator!=(const FpState& a, const FpState& b) { return !(a == b); }
inline std::ostream& operator<<(std::ostream& out, const FpState& state) {
  return out << Describe(state);
}

#if defined(__i386__) && defined(__GNUC__)
// On 32-bit x86 a float argument is passed as its four bytes on the stack, exactly as a uint32_t
// is. Through this declaration of the same routine the caller hands over a value's bits with
// integer moves: GCC copies a float argument through the x87 (flds, fstps), which itself raises
// the denormal flag for a subnormal and invalid for a signalling NaN, and traps when unmasked.
#define SWEEP_STRINGIFY(text) #text
#define SWEEP_SYMBOL(prefix, name) SWEEP_STRINGIFY(prefix) #name
extern "C" char* FloatBitsToText(uint32_t bits, char* dest,
                                 uint32_t decimals) __asm__(SWEEP_SYMBOL(__USER_LABEL_PREFIX__,
                                                                         FloatToText));
#else
inline char* FloatBitsToText(uint32_t bits, char* dest, uint32_t decimals) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return FloatToText(value, dest, decimals);
}
#endif

#endif
