// SPDX-License-Identifier: BSL-1.0
// Exhaustive checks of the formatting routines against references that share no code with them:
//   float   every encoding of a value in [0, 2^32), with 0 to 9 decimals, against the reference
//   uint    every 32-bit value against std::to_chars
//   pow     IntPow against modular exponentiation by squaring
//   fixed   (only on request) FloatBitsToFixed on all 2^32 encodings, against the exact expansion
//           of fixed_reference.h: 0 to 12 decimals in each rounding direction, the whole expansion
//           (150 decimals), and one count from 13 to 160 in one direction that --seed and the
//           encoding pick; each call also once more with one byte less of room, where it must
//           fail and write only a zero byte at dest
//   oracle  (only on request, glibc) that reference against printf("%.*f") under fesetround in
//           each direction, and against std::to_chars (fixed) for nearest, on the same cases;
//           FloatBitsToFixed against it there too
// And the doubles' (only on request; double_cases.h says which values and decimals):
//   binary16  the general conversion (format/fixed_general.h) built for half precision, on every
//             encoding at 0 to 26 decimals in each direction, against the single reference
//   binary32  the same built for single precision against FloatBitsToFixed, at the fixed cases
//   double    DoubleBitsToFixed on the structured doubles against the exact expansion of
//             double_reference.h: 32 counts of decimals in each direction, each call at two
//             capacities too, and the capacities 0 and 1, huge decimals, unknown directions
//   double-random  DoubleBitsToFixed on random draws of --seed: 12 calls each, two capacities
//   double-oracle, double-random-oracle  (glibc) the double reference against printf and
//             std::to_chars on the structured doubles' texts and on the draws'
// Each call must write exactly the expected text and terminator, return the right pointer, and
// leave every byte past the terminator alone. The work is split over all processors it may run on,
// each in the rounding mode that --rounding names (the references use integers only and ignore it).
// Each worker also runs with every floating-point exception unmasked that the target lets a
// program unmask, its flags cleared: a call that raises one traps (the sweep ends, naming the
// input), and after each chunk of inputs the worker compares the whole state (flags, masks,
// rounding, x87 precision) with the one it started from, so that a single call that raised a
// flag without trapping, or changed a control bit, is reported too. Each check counts what it did
// (the inputs it covered, the results it compared with their reference), and a run whose counts
// differ from what its range and step give fails: its figures are the counted ones.
#include <unistd.h>
#ifdef __linux__
#include <sched.h>
#endif  // __linux__

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <charconv>
#include <chrono>
#include <cinttypes>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "decimal_text.h"
#include "double_cases.h"
#include "double_reference.h"
#include "fixed_reference.h"
#include "fp_state.h"
#include "general_formats.h"
#include "parse_number.h"
#include "reference.h"

namespace {

constexpr char kMarker = '#';
constexpr size_t kBuffer = 24;                  // the longest text is 21 bytes
constexpr uint64_t kChunk = uint64_t{1} << 16;  // inputs a worker takes at a time
constexpr int kMaxReported = 10;

struct RoundingMode {
  const char* name;
  int mode;
};
constexpr RoundingMode kRoundingModes[] = {
    {"nearest", FE_TONEAREST}, {"down", FE_DOWNWARD}, {"up", FE_UPWARD}, {"zero", FE_TOWARDZERO}};

// The x87 control word the workers run with, as one of them read it back, for the summary line;
// 0 where the sweep does not set it.
std::atomic<unsigned> g_control_word{0};

// The input a worker's float sweep is at, for the report of a trap.
thread_local uint32_t t_float_input = 0;

// A floating-point exception trapped in a worker: some call raised one. Says which input and ends
// the sweep (only async-signal-safe calls here).
extern "C" void OnTrap(int) {
  char text[] = "\nfloating-point exception trapped (sweep at input 0x........)\n";
  char* digit = std::strchr(text, '.');
  for (int shift = 28; shift >= 0; shift -= 4)
    *digit++ = "0123456789abcdef"[(t_float_input >> shift) & 0xF];
  const ssize_t written = write(STDOUT_FILENO, text, sizeof text - 1);
  static_cast<void>(written);
  _exit(3);
}

// The floating-point environment every worker starts from: the caller's environment that
// FloatToText must not depend on, with every exception unmasked and the flags cleared. fesetround
// and the control registers are per thread. Returns that state, which every chunk must leave.
FpState PrepareWorker(const RoundingMode& rounding, unsigned x87_precision) {
  std::fesetround(rounding.mode);
#if defined(__i386__)
  // The x87's precision control: Windows starts a process with the control word 0x27F, 53-bit
  // precision, all exceptions masked. The program runs with that, but mingw's run-time sets 0x37F
  // (64-bit precision) for its programs, this one included: Windows builds start from 53 bits
  // again, keeping the rounding chosen above, unless --x87-precision names another; elsewhere the
  // precision is the run-time's unless it names one.
#if defined(_WIN32)
  if (x87_precision == 0) x87_precision = 53;
#endif
  if (x87_precision != 0) {
    constexpr uint16_t kPrecisionBits = 0x300;
    const uint16_t bits = x87_precision == 24 ? 0x000 : x87_precision == 53 ? 0x200 : 0x300;
    uint16_t control;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    control = static_cast<uint16_t>((control & ~kPrecisionBits) | bits);
    __asm__ volatile("fldcw %0" : : "m"(control));
  }
#else
  static_cast<void>(x87_precision);  // no x87 to set
#endif
  WriteFpState(StrictFpState(ReadFpState(), false));
#if defined(__i386__)
  if (x87_precision != 0) {  // as the calls meet it, exceptions unmasked
    uint16_t control;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    g_control_word = control;
  }
#endif
  return ReadFpState();
}

// What a check did, counted where it does it: each input as it takes it, each result as it compares
// it with its reference. Run compares the counts with what the range and the step give, worked out
// apart from the loops, so a loop that skips inputs or stops early, or a call whose result goes
// unchecked, fails the run; the figures the sweep prints are these counts.
class Tally {
 public:
  void Input(uint64_t input) {
    ++inputs_;
    input_sum_ += input;  // modulo 2^64: the right number of other inputs shows too
  }
  // One result compared with its reference: true when they agree.
  bool Agrees(bool same) {
    ++comparisons_;
    mismatches_ += same ? 0 : 1;
    return same;
  }
  // A mismatch that no comparison of a result shows (the floating-point state, a count).
  void Mismatch() { ++mismatches_; }
  void Add(const Tally& other) {
    inputs_ += other.inputs_;
    input_sum_ += other.input_sum_;
    comparisons_ += other.comparisons_;
    mismatches_ += other.mismatches_;
  }
  uint64_t inputs() const { return inputs_; }
  uint64_t input_sum() const { return input_sum_; }
  uint64_t comparisons() const { return comparisons_; }
  uint64_t mismatches() const { return mismatches_; }

 private:
  uint64_t inputs_ = 0, input_sum_ = 0, comparisons_ = 0, mismatches_ = 0;
};

// A sweep: its inputs are begin, begin + step, ... below end; for a sweep of random draws the draw
// numbers 0 to draws - 1, each of which its check turns into an input. Its check takes those in
// [first, last) (every step-th), calls tally.Input for each and makes exactly comparisons_per_input
// comparisons for each, each through tally.Agrees; mismatches are counted there alone.
struct Sweep {
  const char* name;
  uint64_t begin, end, step;
  uint64_t comparisons_per_input;
  void (*check)(const Sweep&, uint64_t first, uint64_t last, Tally& tally);
  bool on_request = false;  // runs only when --only names it
  uint64_t seed = 0;        // --seed: picks the fixed sweep's decimals above 12, the random doubles
  // Where --to may take the end, past the default one (random draws: as many as asked for).
  uint64_t limit = 0;
  bool seeded = false;  // the summary names the seed
  // Inputs a worker takes at a time, and after which it compares the floating-point state: fewer
  // for the sweeps whose inputs are few and slow (each double a few hundred calls), so that
  // every worker has some.
  uint64_t chunk = kChunk;
};

// Faults that the counts must catch, each planted by --plant in the build that defines
// SWEEP_PLANTED_FAULTS (sweep_planted) and compiled out of every other: the float loop's step
// doubled; the float loop one step late, so that it covers as many inputs but not the range's;
// the uint loop stopping one input short of each chunk's end; and in the fixed sweep the call with
// one byte less of room at 150 decimals made but its result not compared.
enum class Fault { kNone, kDoubledStep, kShiftedInputs, kEarlyStop, kSkippedComparison };
#if defined(SWEEP_PLANTED_FAULTS)
Fault g_planted = Fault::kNone;
bool Planted(Fault fault) { return g_planted == fault; }
#else
constexpr bool Planted(Fault) { return false; }
#endif

std::mutex g_report_mutex;
std::atomic<int> g_reported{0};

void Report(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Report(const char* format, ...) {
  if (g_reported.fetch_add(1) >= kMaxReported) return;
  std::lock_guard<std::mutex> lock(g_report_mutex);
  std::va_list args;
  va_start(args, format);
  std::fputs("\nmismatch: ", stdout);
  std::vprintf(format, args);
  std::fputc('\n', stdout);
  va_end(args);
}

// Text as a C literal, for reports: the bytes up to and including the terminator, then a mark
// for any byte past it that was written.
std::string Show(const char* buffer, size_t size = kBuffer) {
  std::string shown = "\"";
  size_t i = 0;
  for (; i < size && buffer[i] != '\0'; ++i) shown += buffer[i];
  shown += "\"";
  for (size_t j = i + 1; j < size; ++j)
    if (buffer[j] != kMarker) return shown + " (and wrote past the terminator)";
  return i == size ? shown + " (no terminator)" : shown;
}

void CheckFloats(const Sweep& sweep, uint64_t first, uint64_t last, Tally& tally) {
  char buffer[kBuffer];
  char expected[kBuffer];  // the expected text, its terminator, then markers: one memcmp checks all
  const uint64_t step = Planted(Fault::kDoubledStep) ? 2 * sweep.step : sweep.step;
  const uint64_t late = Planted(Fault::kShiftedInputs) ? sweep.step : 0;
  for (uint64_t input = first + late; input < last + late; input += step) {
    tally.Input(input);
    const uint32_t bits = static_cast<uint32_t>(input);
    t_float_input = bits;
    const ExactSplit split = SplitExactly(bits);
    std::memset(expected, kMarker, sizeof expected);
    char* const point = WriteDecimal(split.integer, 0, expected);
    for (uint32_t decimals = 0; decimals <= 9; ++decimals) {
      char* const end = WriteFraction(split, decimals, point);
      *end = '\0';
      std::memset(buffer, kMarker, sizeof buffer);
      const char* result = FloatBitsToText(bits, buffer, decimals);
      if (!tally.Agrees(result == buffer && std::memcmp(buffer, expected, sizeof buffer) == 0)) {
        // The input by its bits only: a conversion of the value for printing (which a compiler
        // may hoist out of this branch) would raise the flags the workers run unmasked.
        Report("FloatToText(0x%08" PRIx32 ", %" PRIu32 ") wrote %s, expected \"%s\"%s", bits,
               decimals, Show(buffer).c_str(), expected,
               result != buffer ? "; did not return dest" : "");
      }
    }
  }
}

void CheckUInts(const Sweep& sweep, uint64_t first, uint64_t last, Tally& tally) {
  char buffer[kBuffer];
  char expected[kBuffer];
  std::memset(expected, kMarker, sizeof expected);
  const uint64_t short_by = Planted(Fault::kEarlyStop) ? sweep.step : 0;
  for (uint64_t input = first; input + short_by < last; input += sweep.step) {
    tally.Input(input);
    const uint32_t value = static_cast<uint32_t>(input);
    char* const expected_end = std::to_chars(expected, expected + kBuffer, value).ptr;
    *expected_end = '\0';
    std::memset(buffer, kMarker, sizeof buffer);
    const char* end = UIntToText(value, buffer);
    if (!tally.Agrees(end == buffer + (expected_end - expected) &&
                      std::memcmp(buffer, expected, sizeof buffer) == 0)) {
      // Offsets as int: for mingw, GCC checks formats as Microsoft's printf takes them: no %td.
      Report("UIntToText(%" PRIu32 ") wrote %s, returned dest + %d, expected \"%s\" and dest + %d",
             value, Show(buffer).c_str(), static_cast<int>(end - buffer), expected,
             static_cast<int>(expected_end - expected));
    }
    std::memset(expected, kMarker, static_cast<size_t>(expected_end - expected) + 1);
  }
}

// base^exponent modulo 2^32, by squaring.
uint32_t ModularPower(uint32_t base, uint32_t exponent) {
  uint64_t result = 1, square = base;
  for (; exponent != 0; exponent >>= 1) {
    if (exponent & 1) result = (result * square) & 0xFFFFFFFFu;
    square = (square * square) & 0xFFFFFFFFu;
  }
  return static_cast<uint32_t>(result);
}

void CheckPowers(const Sweep&, uint64_t first, uint64_t last, Tally& tally) {
  static const int32_t kBases[] = {10, 0, 1, -1, 2, 3, 7, -10, 16, INT32_MAX, INT32_MIN};
  for (uint64_t input = first; input < last; ++input) {  // input: base index * 100 + exponent
    tally.Input(input);
    const int32_t base = kBases[input / 100];
    const uint32_t exponent = static_cast<uint32_t>(input % 100);
    const int32_t got = IntPow(base, exponent);
    const uint32_t want = ModularPower(static_cast<uint32_t>(base), exponent);
    if (!tally.Agrees(static_cast<uint32_t>(got) == want))
      Report("IntPow(%" PRId32 ", %" PRIu32 ") = %" PRId32 ", expected %" PRId32, base, exponent,
             got, static_cast<int32_t>(want));
  }
}

// FloatBitsToFixed's rounding directions by their value, as the reports name them and as
// fesetround names them for printf.
constexpr const char* kFixedRoundingNames[] = {"zero", "nearest", "up", "down"};
constexpr int kFixedRoundingModes[] = {FE_TOWARDZERO, FE_TONEAREST, FE_UPWARD, FE_DOWNWARD};

constexpr uint32_t kFixedDense = 12;   // 0 to 12 decimals in every direction
constexpr uint32_t kFixedWhole = 150;  // past the longest expansion, 149 fraction digits
constexpr uint32_t kFixedWidest = 160;
constexpr uint32_t kFixedCases = (kFixedDense + 1) * 4 + 1 + 1;
constexpr size_t kFixedGuard = 8;  // bytes past the room given, which no call may write
constexpr size_t kFixedBuffer = DECIMAL_TEXT_FIXED_MAX_BYTES(kFixedWidest) + kFixedGuard;

// Calls check(decimals, rounding) for each case of the encoding: 0 to 12 decimals in every
// direction; the whole expansion in one direction, turning with the encoding (its text is exact,
// so the same in all four); and one count from 13 to 160 in one direction, both drawn from the
// seed and the encoding (a SplitMix64 step), so that every encoding meets a long text too.
template <typename Check>
void ForEachFixedCase(uint32_t bits, uint64_t seed, Check check) {
  for (uint32_t rounding = 0; rounding < 4; ++rounding)
    for (uint32_t decimals = 0; decimals <= kFixedDense; ++decimals) check(decimals, rounding);
  check(kFixedWhole, bits % 4);
  uint64_t z = seed + (uint64_t{bits} + 1) * 0x9E3779B97F4A7C15u;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  z ^= z >> 31;
  check(kFixedDense + 1 + static_cast<uint32_t>((z >> 2) % (kFixedWidest - kFixedDense)),
        static_cast<uint32_t>(z % 4));
}

// The double sweeps' buffers: their longest text, at the most decimals they ask for, and the
// guard bytes.
constexpr size_t kDoubleBuffer = DoubleFixedMaxBytes(kDoubleDecimalsMax) + kFixedGuard;
static_assert(DECIMAL_TEXT_DOUBLE_MAX_BYTES(kDoubleDecimalsMax) + kFixedGuard <= kDoubleBuffer,
              "the room the header promises to be enough");
static_assert(kFixedBuffer <= kDoubleBuffer, "one set of markers for every fixed sweep");

// kDoubleBuffer markers, to compare a buffer's untouched bytes with.
const char* Markers() {
  static char markers[kDoubleBuffer];
  static const bool filled = (std::memset(markers, kMarker, sizeof markers), true);
  static_cast<void>(filled);
  return markers;
}

// Whether the n bytes at bytes are all the marker: the 8 guard bytes after a text, which most
// compares are of, as one word (a call of memcmp costs more than the compare), others by memcmp.
bool Marked(const char* bytes, size_t n) {
  if (n != kFixedGuard) return std::memcmp(bytes, Markers(), n) == 0;
  constexpr uint64_t kMarkers = 0x0101010101010101u * static_cast<unsigned char>(kMarker);
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word == kMarkers;
}
static_assert(kFixedGuard == sizeof(uint64_t), "the guard bytes one word");

// Where a reported input comes from, so that the report says how to run it alone: the sweep's
// name, its seed, and the input's index.
struct Origin {
  const char* sweep = nullptr;  // none: the input is the encoding, and needs no saying
  uint64_t seed = 0, index = 0;
  std::string Alone() const {
    if (sweep == nullptr) return "";
    return "; alone: --only " + std::string(sweep) + " --seed " + std::to_string(seed) +
           " --from " + std::to_string(index) + " --to " + std::to_string(index + 1);
  }
};

std::string RoundingName(uint32_t rounding) {
  return rounding < 4 ? kFixedRoundingNames[rounding] : "unknown " + std::to_string(rounding);
}

// Reports a call of a fixed-notation routine (below) that wrote or returned other than it must.
void ReportFixedCall(const char* name, uint64_t bits, int hex, uint32_t capacity, uint32_t decimals,
                     uint32_t rounding, const char* expected, uint32_t length, size_t checked,
                     const char* buffer, const char* result, const Origin& origin) {
  const char* markers = Markers();
  const bool fits = expected != nullptr;
  const char* past = capacity >= checked ? "within the buffer"
                     : std::memcmp(buffer + capacity, markers, checked - capacity) == 0
                         ? "nothing past the room"
                         : "past the room";
  Report("%s(0x%0*" PRIx64 ", capacity %" PRIu32 ", %" PRIu32
         " decimals, rounding %s) wrote %s (%s) and returned %s, expected %s and %s%s",
         name, hex, bits, capacity, decimals, RoundingName(rounding).c_str(),
         Show(buffer, checked).c_str(), past,
         result == nullptr ? "null" : ("dest + " + std::to_string(result - buffer)).c_str(),
         fits ? ("\"" + std::string(expected) + "\"").c_str()
              : capacity > 0 ? "\"\" (only dest[0])" : "nothing",
         fits ? ("dest + " + std::to_string(length)).c_str() : "null", origin.Alone().c_str());
}

// One call of a fixed-notation routine: call(buffer, capacity) with the buffer's first `checked`
// bytes set to the marker, which must write the `length` bytes of `expected` and its terminator
// and return the terminator's address, or, where expected is null, return a null pointer and write
// only a zero at dest (and that only for a capacity above 0); no other byte of the `checked` may
// change. One comparison, through tally; a mismatch is reported, naming the routine, the input's
// bits (`hex` digits), the arguments and what was written, and `origin`.
template <typename Call>
void CheckFixedCall(Tally& tally, const char* name, uint64_t bits, int hex, uint32_t capacity,
                        uint32_t decimals, uint32_t rounding, const char* expected,
                        uint32_t length, size_t checked, char* buffer, const Origin& origin,
                        Call call) {
  std::memset(buffer, kMarker, checked);
  const char* result = call(buffer, capacity);
  const bool fits = expected != nullptr;
  const bool right =
      fits ? result == buffer + length && std::memcmp(buffer, expected, length + 1) == 0 &&
                 Marked(buffer + length + 1, checked - length - 1)
           : result == nullptr && buffer[0] == (capacity > 0 ? '\0' : kMarker) &&
                 Marked(buffer + 1, checked - 1);
  if (tally.Agrees(right)) return;
  ReportFixedCall(name, bits, hex, capacity, decimals, rounding, expected, length, checked, buffer,
                  result, origin);
}

// The calls with one byte less of room of an input's cases, each of which must return a null
// pointer and write a zero at dest and nothing else, checked as CheckFixedCall would but for less:
// they write into a buffer of their own, left as markers but at dest[0] (set back after each
// call), whose other bytes are compared with the markers once the input's cases are done, as far
// as the longest reached (Finish). Only when a byte there was written, or a call failed (whose
// writes are cleared, and so another's), are the input's cases run again, these calls alone, each
// into markers, so that those that wrote past dest[0] are counted and reported. A fill and a
// compare for each such call took about a tenth of the fixed sweep's time; the double sweeps,
// whose routine and reference cost far more a call, gained nothing by it, and check each call so.
class ShortCalls {
 public:
  ShortCalls() { std::memset(buffer_, kMarker, sizeof buffer_); }
  bool again() const { return again_; }  // the input's cases run again: these calls alone

  // The case's call with `length` bytes of room, its text's length: one comparison, through
  // tally, counted on the first run of the input's cases.
  template <typename Call>
  void Check(Tally& tally, const char* name, uint64_t bits, int hex, uint32_t decimals,
             uint32_t rounding, uint32_t length, const Origin& origin, Call call) {
    const size_t checked = length + 1 + kFixedGuard;
    if (again_) std::memset(buffer_, kMarker, checked);
    buffer_[0] = kMarker;
    const char* result = call(buffer_, length);
    const bool failed = result != nullptr || buffer_[0] != (length > 0 ? '\0' : kMarker);
    if (again_) {  // a call that failed is counted and reported already
      if (failed || std::memcmp(buffer_ + 1, Markers(), checked - 1) == 0) return;
      tally.Mismatch();  // its comparison was counted as agreeing
      ++found_;
    } else if (tally.Agrees(!failed)) {
      reach_ = std::max(reach_, checked);
      return;
    } else {
      cleared_ = true;
    }
    ReportFixedCall(name, bits, hex, length, decimals, rounding, nullptr, length, checked, buffer_,
                    result, origin);
    std::memset(buffer_, kMarker, sizeof buffer_);
  }

  // Once the input's cases are done: cases() runs them again when a byte past dest[0] was written.
  template <typename Cases>
  void Finish(Tally& tally, const char* name, uint64_t bits, int hex, const Origin& origin,
              Cases cases) {
    const bool written = std::memcmp(buffer_ + 1, Markers(), reach_ - 1) != 0;
    reach_ = 1;
    if (!written && !cleared_) return;
    again_ = true;
    found_ = 0;
    cases();
    again_ = cleared_ = false;
    std::memset(buffer_, kMarker, sizeof buffer_);
    if (written && found_ == 0) {
      tally.Mismatch();
      Report("%s(0x%0*" PRIx64 ") wrote past dest[0] in a call with one byte less of room, but in "
             "none made again alone%s",
             name, hex, bits, origin.Alone().c_str());
    }
  }

 private:
  char buffer_[kDoubleBuffer];
  size_t reach_ = 1;      // the buffer's bytes from dest + 1 up to there: markers, unless written
  bool again_ = false;
  bool cleared_ = false;  // the buffer filled again after a call that failed
  uint32_t found_ = 0;    // calls made again alone that wrote past dest[0]
};

// A call at the two capacities every case of the fixed sweeps takes. Room for the text and its
// terminator: both, and nothing past them, up to the kFixedGuard bytes after. One byte less: a
// null pointer, and of the buffer only dest[0] written, a zero (through shorts, when given).
// call(dest, capacity) calls the routine with the case's other arguments. Two comparisons.
template <typename Call>
void CheckFixedCapacities(Tally& tally, const char* name, uint64_t bits, int hex,
                          uint32_t decimals, uint32_t rounding, const char* expected,
                          uint32_t length, char* buffer, const Origin& origin, Call call,
                          ShortCalls* shorts = nullptr) {
  const size_t checked = length + 1 + kFixedGuard;
  if (shorts == nullptr || !shorts->again())
    CheckFixedCall(tally, name, bits, hex, length + 1, decimals, rounding, expected, length,
                   checked, buffer, origin, call);
  if (shorts != nullptr)
    shorts->Check(tally, name, bits, hex, decimals, rounding, length, origin, call);
  else
    CheckFixedCall(tally, name, bits, hex, length, decimals, rounding, nullptr, length, checked,
                   buffer, origin, call);
}

void CheckFixed(const Sweep& sweep, uint64_t first, uint64_t last, Tally& tally) {
  FixedExpansion expansion;
  char buffer[kFixedBuffer];
  char expected[kFixedBuffer];
  ShortCalls shorts;
  for (uint64_t input = first; input < last; input += sweep.step) {
    tally.Input(input);
    const uint32_t bits = static_cast<uint32_t>(input);
    t_float_input = bits;
    ExpandExactly(bits, &expansion);
    const auto cases = [&] {
      ForEachFixedCase(bits, sweep.seed, [&](uint32_t decimals, uint32_t rounding) {
        const uint32_t length =
            static_cast<uint32_t>(WriteFixed(expansion, decimals, rounding, expected) - expected);
        const auto call = [&](char* dest, uint32_t capacity) {
          return FloatBitsToFixed(bits, dest, capacity, decimals, rounding);
        };
        if (Planted(Fault::kSkippedComparison) && decimals == kFixedWhole) {
          if (shorts.again()) return;
          // The call with one byte less of room made, its result not compared.
          CheckFixedCall(tally, "FloatBitsToFixed", bits, 8, length + 1, decimals, rounding,
                         expected, length, length + 1 + kFixedGuard, buffer, Origin(), call);
          call(buffer, length);
          return;
        }
        CheckFixedCapacities(tally, "FloatBitsToFixed", bits, 8, decimals, rounding, expected,
                             length, buffer, Origin(), call, &shorts);
      });
    };
    cases();
    shorts.Finish(tally, "FloatBitsToFixed", bits, 8, Origin(), cases);
  }
}

#if defined(__GLIBC__)
// The oracles that a reference's text must agree with. They convert the value, which may raise
// flags and, unmasked, trap: they run in the default environment (DefaultEnvironment).
// Whether text (null: the call failed) is the reference's, expected: one comparison, through
// tally; a mismatch is reported.
void Compare(Tally& tally, const char* who, uint64_t bits, int hex, uint32_t decimals,
             uint32_t rounding, const char* text, const char* expected, const Origin& origin) {
  if (tally.Agrees(text != nullptr && std::strcmp(text, expected) == 0)) return;
  Report("%s of 0x%0*" PRIx64 " at %" PRIu32
         " decimals, rounding %s, wrote \"%s\", the reference \"%s\"%s",
         who, hex, bits, decimals, kFixedRoundingNames[rounding], text ? text : "(failed)",
         expected, origin.Alone().c_str());
}

// glibc's printf("%.*f", decimals, value) under fesetround in the direction `rounding`, at printed.
const char* Printed(double value, uint32_t decimals, uint32_t rounding, char* printed,
                    size_t size) {
  std::fesetround(kFixedRoundingModes[rounding]);
  std::snprintf(printed, size, "%.*f", static_cast<int>(decimals), value);
  std::fesetround(FE_TONEAREST);
  return printed;
}

// std::to_chars(value, fixed, decimals), which rounds to nearest, at printed, terminated.
template <typename Value>
const char* ToChars(Value value, uint32_t decimals, char* printed, size_t size) {
  *std::to_chars(printed, printed + size - 1, value, std::chars_format::fixed,
                 static_cast<int>(decimals))
       .ptr = '\0';
  return printed;
}

// The default floating-point environment for the oracles, the worker's own back at the end of
// the scope.
class DefaultEnvironment {
 public:
  DefaultEnvironment() {
    std::fegetenv(&worker_);
    std::fesetenv(FE_DFL_ENV);
  }
  ~DefaultEnvironment() { std::fesetenv(&worker_); }
  // The value that bits encode, copied in this environment: on i386 a compiler may copy a float
  // or a double through the x87, which traps on a signalling NaN, and may make the copy before
  // the environment is set unless it depends on something that comes after it (Clang 14 did, in
  // host-x87-clang: the double oracle trapped on its first signalling NaN). The empty asm, which
  // may read and write any memory, comes after the environment and hands the bits on.
  template <typename Value, typename Bits>
  Value ValueOf(Bits bits) const {
    static_assert(sizeof(Value) == sizeof(Bits), "the encoding's width");
    __asm__ volatile("" : "+m"(bits) : : "memory");
    Value value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  DefaultEnvironment(const DefaultEnvironment&) = delete;
  DefaultEnvironment& operator=(const DefaultEnvironment&) = delete;

 private:
  std::fenv_t worker_;
};

// The reference against glibc's printf under fesetround, and against std::to_chars, which rounds
// to nearest: at each count of decimals once (those up to 12 in the nearest cases, the whole
// expansion's and the drawn one's whatever their direction); FloatBitsToFixed's text against it
// there too, so that all of them agree on each case.
constexpr uint64_t kOracleToChars = (kFixedDense + 1) + 1 + 1;
void CheckOracle(const Sweep& sweep, uint64_t first, uint64_t last, Tally& tally) {
  const DefaultEnvironment environment;
  FixedExpansion expansion;
  char expected[kFixedBuffer];
  char printed[kFixedBuffer];
  for (uint64_t input = first; input < last; input += sweep.step) {
    tally.Input(input);
    const uint32_t bits = static_cast<uint32_t>(input);
    const float value = environment.ValueOf<float>(bits);
    ExpandExactly(bits, &expansion);
    ForEachFixedCase(bits, sweep.seed, [&](uint32_t decimals, uint32_t rounding) {
      WriteFixed(expansion, decimals, rounding, expected);
      const double wide = value;
      Compare(tally, "printf", bits, 8, decimals, rounding,
              Printed(wide, decimals, rounding, printed, sizeof printed), expected, Origin());
      // The routine too, here where it meets printf directly, in the environment printf had.
      const char* text = FloatBitsToFixed(bits, printed, sizeof printed, decimals, rounding);
      Compare(tally, "FloatBitsToFixed", bits, 8, decimals, rounding,
              text != nullptr ? printed : nullptr, expected, Origin());
      if (rounding != DECIMAL_TEXT_NEAREST_EVEN) {
        if (decimals <= kFixedDense) return;  // the nearest case of this count has it
        rounding = DECIMAL_TEXT_NEAREST_EVEN;
        WriteFixed(expansion, decimals, rounding, expected);
      }
      Compare(tally, "std::to_chars", bits, 8, decimals, rounding,
              ToChars(value, decimals, printed, sizeof printed), expected, Origin());
    });
  }
}
#endif

// ---- The general conversion on the narrow formats ----------------------------------------------
constexpr uint32_t kHalfDecimals = 26;  // the longest expansion, 2^-24's 24 digits, and two more

// GeneralFixed<Binary16> on every half at 0 to 26 decimals in each direction, against the
// single-precision reference (each half is a single exactly).
void CheckHalves(const Sweep& sweep, uint64_t first, uint64_t last, Tally& tally) {
  FixedExpansion expansion;
  char buffer[kFixedBuffer];
  char expected[kFixedBuffer];
  for (uint64_t input = first; input < last; input += sweep.step) {
    tally.Input(input);
    const uint16_t bits = static_cast<uint16_t>(input);
    t_float_input = bits;
    ExpandExactly(SingleOfHalf(bits), &expansion);
    for (uint32_t rounding = 0; rounding < 4; ++rounding)
      for (uint32_t decimals = 0; decimals <= kHalfDecimals; ++decimals) {
        const uint32_t length =
            static_cast<uint32_t>(WriteFixed(expansion, decimals, rounding, expected) - expected);
        CheckFixedCapacities(
            tally, "GeneralFixed<Binary16>", bits, 4, decimals, rounding, expected, length, buffer,
            Origin(), [&](char* dest, uint32_t capacity) {
              return GeneralHalfToFixed(bits, dest, capacity, decimals, rounding);
            });
      }
  }
}

// GeneralFixed<Binary32> against FloatBitsToFixed, at the fixed sweep's cases.
void CheckGeneralSingles(const Sweep& sweep, uint64_t first, uint64_t last, Tally& tally) {
  char buffer[kFixedBuffer];
  char expected[kFixedBuffer];
  for (uint64_t input = first; input < last; input += sweep.step) {
    tally.Input(input);
    const uint32_t bits = static_cast<uint32_t>(input);
    t_float_input = bits;
    ForEachFixedCase(bits, sweep.seed, [&](uint32_t decimals, uint32_t rounding) {
      const char* end = FloatBitsToFixed(bits, expected, sizeof expected, decimals, rounding);
      if (!tally.Agrees(end != nullptr)) {  // where the expected text comes from
        Report("FloatBitsToFixed(0x%08" PRIx32 ", %" PRIu32 " decimals, rounding %s) failed",
               bits, decimals, kFixedRoundingNames[rounding]);
        return;
      }
      CheckFixedCapacities(
          tally, "GeneralFixed<Binary32>", bits, 8, decimals, rounding, expected,
          static_cast<uint32_t>(end - expected), buffer, Origin(),
          [&](char* dest, uint32_t capacity) {
            return GeneralSingleToFixed(bits, dest, capacity, decimals, rounding);
          });
    });
  }
}

// ---- DoubleBitsToFixed ----------------------------------------------------------------------
// The structured values and the random draws' table, made in main before any worker starts.
const DoubleCases* g_double_cases = nullptr;

// DoubleBitsToFixed of one value at the decimals and directions given, each at the two capacities,
// against the reference's text from its expansion: two comparisons a call.
void CheckDoubleCalls(Tally& tally, uint64_t bits, const DoubleExpansion& expansion,
                      const DecimalsAndRounding* calls, uint32_t count, char* expected,
                      char* buffer, const Origin& origin) {
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t decimals = calls[i].decimals, rounding = calls[i].rounding;
    const uint32_t length = static_cast<uint32_t>(
        WriteDoubleFixed(expansion, decimals, rounding, expected) - expected);
    CheckFixedCapacities(
        tally, "DoubleBitsToFixed", bits, 16, decimals, rounding, expected, length, buffer, origin,
        [&](char* dest, uint32_t capacity) {
          return DoubleBitsToFixed(bits, dest, capacity, decimals, rounding);
        });
  }
}

// The calls every structured value takes besides its texts, each of which must fail, or write a
// text that takes no decimals (an infinity's, a NaN's), whatever the capacity says: capacity 0
// (nothing written), capacity 1 (every text takes more), the most decimals with the most capacity
// and with 16 bytes, and unknown directions: kDoubleExtraCalls comparisons.
void CheckDoubleExtras(Tally& tally, uint64_t bits, const DoubleExpansion& expansion,
                       char* expected, char* buffer, const Origin& origin) {
  constexpr uint32_t kMost = 0xFFFFFFFFu;
  const bool finite = expansion.kind == ExpansionKind::kFinite;
  // The text of a non-finite value, which no decimals lengthen.
  const uint32_t special =
      finite ? 0 : static_cast<uint32_t>(WriteDoubleFixed(expansion, 0, 1, expected) - expected);
  const char* const huge_text = finite ? nullptr : expected;
  struct Extra {
    uint32_t capacity, decimals, rounding;
    const char* text;
  };
  const Extra extras[] = {{0, 2, 1, nullptr},           {1, 0, 1, nullptr},
                          {kMost, kMost, 1, huge_text}, {16, kMost - 3, 2, huge_text},
                          {kMost, 2, 4, nullptr},       {kMost, 0, kMost, nullptr}};
  static_assert(sizeof extras / sizeof *extras == kDoubleExtraCalls, "the calls counted");
  for (const Extra& extra : extras)
    CheckFixedCall(tally, "DoubleBitsToFixed", bits, 16, extra.capacity, extra.decimals,
                   extra.rounding, extra.text, special, kDoubleBuffer, buffer, origin,
                   [&](char* dest, uint32_t capacity) {
                     return DoubleBitsToFixed(bits, dest, capacity, extra.decimals,
                                              extra.rounding);
                   });
}

// The calls of a structured value: its decimals in every direction.
constexpr uint32_t kStructuredTexts = kStructuredCounts * 4;
void StructuredCallList(uint32_t fraction_digits, DecimalsAndRounding calls[kStructuredTexts]) {
  uint32_t decimals[kStructuredCounts];
  StructuredDecimals(fraction_digits, decimals);
  for (uint32_t i = 0; i < kStructuredCounts; ++i)
    for (uint32_t rounding = 0; rounding < 4; ++rounding)
      calls[i * 4 + rounding] = {decimals[i], rounding};
}

// The inputs [first, last) of a sweep of doubles (double_cases.h), each a value to expand once and
// its calls: of the structured values (`random` false) one of the list, at its decimals in every
// direction; of the random draws (`random` true) one draw. Calls check(bits, expansion, calls,
// count, origin) for each.
template <typename Check>
void ForEachDouble(const Sweep& sweep, uint64_t first, uint64_t last, Tally& tally, bool random,
                   Check check) {
  static_assert(kDrawCalls <= kStructuredTexts, "room for either's calls");
  DoubleExpansion expansion;
  DecimalsAndRounding calls[kStructuredTexts];
  for (uint64_t input = first; input < last; input += sweep.step) {
    tally.Input(input);
    t_float_input = static_cast<uint32_t>(input);
    if (random) {
      const DoubleDraw draw = g_double_cases->Draw(input);
      ExpandDouble(draw.bits, &expansion);
      DoubleCases::DrawCalls(draw, expansion.fraction_digits, calls);
      check(draw.bits, expansion, calls, kDrawCalls, Origin{sweep.name, sweep.seed, input});
    } else {
      const uint64_t bits = g_double_cases->structured[static_cast<size_t>(input)];
      ExpandDouble(bits, &expansion);
      StructuredCallList(expansion.fraction_digits, calls);
      check(bits, expansion, calls, kStructuredTexts, Origin{sweep.name, sweep.seed, input});
    }
  }
}

// The structured doubles (random false: each value's texts and the extra calls) or the draws
// (true: each draw in kDrawCalls calls), each call at two capacities.
template <bool kRandom>
void CheckDoubleSet(const Sweep& sweep, uint64_t first, uint64_t last, Tally& tally) {
  char buffer[kDoubleBuffer];
  char expected[kDoubleBuffer];
  ForEachDouble(sweep, first, last, tally, kRandom,
                [&](uint64_t bits, const DoubleExpansion& expansion,
                    const DecimalsAndRounding* calls, uint32_t count, const Origin& origin) {
                  CheckDoubleCalls(tally, bits, expansion, calls, count, expected, buffer, origin);
                  if (!kRandom) CheckDoubleExtras(tally, bits, expansion, expected, buffer, origin);
                });
}

#if defined(__GLIBC__)
// A double's calls against printf and the routine, and at each call's decimals, to nearest,
// against std::to_chars, in the default environment: three comparisons a call.
void CheckDoubleOracle(Tally& tally, uint64_t bits, const DoubleExpansion& expansion,
                       const DecimalsAndRounding* calls, uint32_t count, char* expected,
                       char* printed, const Origin& origin) {
  const DefaultEnvironment environment;
  const double value = environment.ValueOf<double>(bits);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t decimals = calls[i].decimals, rounding = calls[i].rounding;
    WriteDoubleFixed(expansion, decimals, rounding, expected);
    Compare(tally, "printf", bits, 16, decimals, rounding,
            Printed(value, decimals, rounding, printed, kDoubleBuffer), expected, origin);
    const char* text = DoubleBitsToFixed(bits, printed, kDoubleBuffer, decimals, rounding);
    Compare(tally, "DoubleBitsToFixed", bits, 16, decimals, rounding,
            text != nullptr ? printed : nullptr, expected, origin);
    WriteDoubleFixed(expansion, decimals, DECIMAL_TEXT_NEAREST_EVEN, expected);
    Compare(tally, "std::to_chars", bits, 16, decimals, DECIMAL_TEXT_NEAREST_EVEN,
            ToChars(value, decimals, printed, kDoubleBuffer), expected, origin);
  }
}

// The structured doubles (random false) or the draws (true) against the oracles.
template <bool kRandom>
void CheckDoublesOracle(const Sweep& sweep, uint64_t first, uint64_t last, Tally& tally) {
  char printed[kDoubleBuffer];
  char expected[kDoubleBuffer];
  ForEachDouble(sweep, first, last, tally, kRandom,
                [&](uint64_t bits, const DoubleExpansion& expansion,
                    const DecimalsAndRounding* calls, uint32_t count, const Origin& origin) {
                  CheckDoubleOracle(tally, bits, expansion, calls, count, expected, printed,
                                    origin);
                });
}
#endif

std::string Duration(double seconds) {
  char text[32];
  const long s = static_cast<long>(seconds + 0.5);
  if (s >= 60)
    std::snprintf(text, sizeof text, "%ldm%02lds", s / 60, s % 60);
  else
    std::snprintf(text, sizeof text, "%.1fs", seconds);
  return text;
}

// The inputs of a sweep and their sum modulo 2^64, from its range and step alone.
uint64_t Inputs(const Sweep& sweep) {
  return (sweep.end - sweep.begin + sweep.step - 1) / sweep.step;
}
uint64_t InputSum(const Sweep& sweep) {
  const uint64_t n = Inputs(sweep);  // begin * n + step * n (n - 1) / 2
  const uint64_t pairs = n % 2 == 0 ? n / 2 * (n - 1) : (n - 1) / 2 * n;
  return sweep.begin * n + sweep.step * pairs;
}

// Runs the sweep on the given threads and prints its summary line; returns its tally, whose
// mismatches include a count that differs from the range's and the floating-point state's faults.
Tally Run(const Sweep& sweep, unsigned threads, const RoundingMode& rounding,
          unsigned x87_precision) {
  const uint64_t inputs = Inputs(sweep);
  const uint64_t chunks = (inputs + sweep.chunk - 1) / sweep.chunk;
  std::atomic<uint64_t> next{0}, done{0};
  std::mutex tally_mutex;
  Tally tally;
  const auto start = std::chrono::steady_clock::now();
  std::signal(SIGFPE, OnTrap);

  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      const FpState initial = PrepareWorker(rounding, x87_precision);
      for (uint64_t chunk; (chunk = next.fetch_add(1)) < chunks;) {
        const uint64_t first = sweep.begin + chunk * sweep.chunk * sweep.step;
        const uint64_t last = std::min(sweep.end, first + sweep.chunk * sweep.step);
        Tally counted;
        sweep.check(sweep, first, last, counted);
        const FpState now = ReadFpState();
        if (now != initial) {  // the flags are sticky: one call that raised one is enough
          counted.Mismatch();
          Report("%s inputs 0x%08" PRIx64 " to 0x%08" PRIx64
                 " changed the floating-point state "
                 "from %s to %s",
                 sweep.name, first, last - 1, Describe(initial).c_str(), Describe(now).c_str());
          WriteFpState(initial);
        }
        {
          std::lock_guard<std::mutex> lock(tally_mutex);
          tally.Add(counted);
        }
        done += (last - first + sweep.step - 1) / sweep.step;  // for the progress line alone
      }
    });
  }

  const bool terminal = isatty(STDOUT_FILENO);
  auto elapsed = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  while (terminal && done.load() < inputs) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const double seconds = elapsed(),
                 fraction = static_cast<double>(done.load()) / static_cast<double>(inputs);
    const double rate = static_cast<double>(done.load() * sweep.comparisons_per_input) / seconds;
    std::printf("\r%-6s %5.1f%%  %.0fM calls/s  %s left   ", sweep.name, 100 * fraction, rate / 1e6,
                fraction > 0 ? Duration(seconds / fraction - seconds).c_str() : "?");
    std::fflush(stdout);
  }
  for (auto& worker : workers) worker.join();

  // What the checks counted against what the range and the step give: never a report cut by
  // kMaxReported, since it says that the figures below are not the sweep's.
  const char* const cr = terminal ? "\r" : "";
  if (inputs == 0 || tally.inputs() != inputs || tally.input_sum() != InputSum(sweep)) {
    tally.Mismatch();
    std::printf("%s\nmismatch: %s covered %" PRIu64 " inputs (their sum 0x%" PRIx64
                "), expected %" PRIu64 " (their sum 0x%" PRIx64 "): from 0x%" PRIx64
                " below 0x%" PRIx64 ", step %" PRIu64 "\n",
                cr, sweep.name, tally.inputs(), tally.input_sum(), inputs, InputSum(sweep),
                sweep.begin, sweep.end, sweep.step);
  }
  if (tally.comparisons() != inputs * sweep.comparisons_per_input) {
    tally.Mismatch();
    std::printf("%s\nmismatch: %s compared %" PRIu64
                " results with the reference, expected %" PRIu64 " (%" PRIu64
                " for each of %" PRIu64 " inputs)\n",
                cr, sweep.name, tally.comparisons(), inputs * sweep.comparisons_per_input,
                sweep.comparisons_per_input, inputs);
  }

  const double seconds = elapsed();
  char control[32] = "", seed[32] = "";
  if (g_control_word != 0)
    std::snprintf(control, sizeof control, ", x87 control word 0x%03X", g_control_word.load());
  if (sweep.seeded) std::snprintf(seed, sizeof seed, ", seed %" PRIu64, sweep.seed);
  std::printf("%s%-6s %" PRIu64 " calls, %" PRIu64 " mismatches, %s (%" PRIu64
              " inputs, %u threads, rounding %s%s, "
              "exceptions unmasked%s)\n",
              cr, sweep.name, tally.comparisons(), tally.mismatches(), Duration(seconds).c_str(),
              tally.inputs(), threads, rounding.name, control, seed);
  std::fflush(stdout);  // each summary as it comes, also into a log file
  return tally;
}

constexpr uint64_t kInputLimit = uint64_t{1} << 32;  // inputs are 32-bit: below 2^32

int Usage(const char* program) {
  std::fprintf(
      stderr,
      "usage: %s [--only NAME] [--from N] [--to N] [--step N] [--threads N]\n"
      "          [--rounding nearest|down|up|zero] [--x87-precision 24|53|64] [--seed N]\n"
      "  --only NAME   that sweep alone: float, uint, pow, fixed, oracle, binary16, binary32,\n"
      "                double, double-random, double-oracle or double-random-oracle;\n"
      "                default: float, uint and pow (the others run only when named; the\n"
      "                oracles with glibc only)\n"
      "  --from, --to  inputs from N, below N (float, fixed, oracle, binary32: encodings;\n"
      "                binary16: half encodings; double, double-oracle: structured values;\n"
      "                double-random, double-random-oracle: draws, 2^26 unless --to\n"
      "                says); default: all\n"
      "  --step N      every N-th input only, for a quick sample; default 1\n"
      "  --threads N   at most the processors it may run on; default: all of them\n"
      "  --rounding M  the rounding mode each worker runs in; default nearest\n"
      "  --x87-precision P  32-bit x86: the x87 precision each worker runs in, in bits;\n"
      "                default 53 on Windows (as a process starts there), elsewhere the\n"
      "                run-time's (64); no effect on other processors\n"
      "  --seed N      fixed, oracle, binary32: picks the decimals above 12; double and\n"
      "                double-oracle: the structured values' random significands; the\n"
      "                random ones: the draws; default 0\n"
      "  N: decimal, or hexadecimal with 0x; --from and --to up to 2^32, --step from 1\n"
      "  to 2^32, --seed below 2^64; the range of each sweep run must hold an input\n",
      program);
  return 2;
}

struct Options {
  std::string only;
  uint64_t step = 1, from = 0, to = kInputLimit, seed = 0;
  unsigned threads = 1;
  const RoundingMode* rounding = &kRoundingModes[0];
  unsigned x87_precision = 0;  // 24, 53 or 64; 0: the default
  bool range = false;          // --from or --to given: pow, which has no range, refuses them
  bool to_given = false;       // --to given
};

// The processors this process may run on: on Linux those of its affinity mask (taskset, a cpuset),
// which std::thread::hardware_concurrency ignores; elsewhere the hardware threads.
unsigned Processors() {
#ifdef __linux__
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0)
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
#endif  // __linux__
  return std::max(1u, std::thread::hardware_concurrency());
}

// Reads the command line into options; false, with the reason on stderr, for anything it does not
// take whole.
bool ParseOptions(int argc, char** argv, Options* options) {
  const unsigned hardware = Processors();
  options->threads = hardware;
  for (int i = 1; i < argc; i += 2) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) {
      std::fprintf(stderr, "%s: %s needs a value\n", argv[0], argv[i]);
      return false;
    }
    const char* value = argv[i + 1];
    auto number = [&](uint64_t min, uint64_t max, uint64_t* out, const char* bound = "") {
      if (ParseNumber(value, min, max, out)) return true;
      std::fprintf(stderr,
                   "%s: %s %s: not a number from %" PRIu64 " to %" PRIu64
                   "%s (decimal, or hexadecimal with 0x)\n",
                   argv[0], argv[i], value, min, max, bound);
      return false;
    };
    uint64_t threads = 0;
    if (arg == "--only") {
      static const char* const kNames[] = {"float",         "uint",          "pow",
                                           "fixed",         "oracle",        "binary16",
                                           "binary32",      "double",        "double-random",
                                           "double-oracle", "double-random-oracle"};
      options->only = value;
      if (std::find(std::begin(kNames), std::end(kNames), options->only) == std::end(kNames)) {
        std::fprintf(stderr,
                     "%s: --only %s: not float, uint, pow, fixed, oracle, binary16, binary32, "
                     "double, double-random, double-oracle or double-random-oracle\n",
                     argv[0], value);
        return false;
      }
#if !defined(__GLIBC__)
      if (options->only.find("oracle") != std::string::npos) {
        std::fprintf(stderr, "%s: --only %s: glibc's printf only\n", argv[0], value);
        return false;
      }
#endif
    } else if (arg == "--from") {
      if (!number(0, kInputLimit, &options->from)) return false;
      options->range = true;
    } else if (arg == "--to") {
      if (!number(0, kInputLimit, &options->to)) return false;
      options->range = true;
      options->to_given = true;
    } else if (arg == "--step") {
      if (!number(1, kInputLimit, &options->step)) return false;
    } else if (arg == "--seed") {
      if (!number(0, UINT64_MAX, &options->seed)) return false;
    } else if (arg == "--threads") {
      if (!number(1, hardware, &threads, ", the processors it may run on")) return false;
      options->threads = static_cast<unsigned>(threads);
    } else if (arg == "--rounding") {
      options->rounding = nullptr;
      for (const RoundingMode& mode : kRoundingModes)
        if (mode.name == std::string(value)) options->rounding = &mode;
      if (options->rounding == nullptr) {
        std::fprintf(stderr, "%s: --rounding %s: not nearest, down, up or zero\n", argv[0], value);
        return false;
      }
#if defined(SWEEP_PLANTED_FAULTS)
    } else if (arg == "--plant") {
      const std::string fault = value;
      g_planted = fault == "step"    ? Fault::kDoubledStep
                  : fault == "shift" ? Fault::kShiftedInputs
                  : fault == "early" ? Fault::kEarlyStop
                  : fault == "skip"  ? Fault::kSkippedComparison
                                     : Fault::kNone;
      if (g_planted == Fault::kNone) {
        std::fprintf(stderr, "%s: --plant %s: not step, shift, early or skip\n", argv[0], value);
        return false;
      }
#endif
    } else if (arg == "--x87-precision") {
      const std::string bits = value;
      if (bits != "24" && bits != "53" && bits != "64") {
        std::fprintf(stderr, "%s: --x87-precision %s: not 24, 53 or 64\n", argv[0], value);
        return false;
      }
      options->x87_precision = static_cast<unsigned>(std::stoul(bits));
    } else {
      std::fprintf(stderr, "%s: unknown option %s\n", argv[0], argv[i]);
      return false;
    }
  }
  if (options->only == "pow" && options->range) {
    std::fprintf(stderr, "%s: --only pow takes no --from or --to: it checks IntPow's whole table\n",
                 argv[0]);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) return Usage(argv[0]);

  // Made before any worker starts: the structured doubles and the random draws' table.
  const DoubleCases double_cases = MakeDoubleCases(options.seed);
  g_double_cases = &double_cases;
  const uint64_t structured = double_cases.structured.size();
  constexpr uint64_t kDraws = uint64_t{1} << 26;  // double-random's unless --to says

  Sweep sweeps[] = {
    {"pow", 0, 11 * 100, 1, 1, CheckPowers},
    {"uint", 0, kInputLimit, options.step, 1, CheckUInts},
    {"float", 0, 0x4F800000u, options.step, 10, CheckFloats},  // +0 up to the encoding of 2^32
    {"fixed", 0, kInputLimit, options.step, 2 * kFixedCases, CheckFixed, true, options.seed, 0,
     true},
#if defined(__GLIBC__)
    // printf's text and the routine's in every case, to_chars's at each count of decimals
    {"oracle", 0, kInputLimit, options.step, 2 * kFixedCases + kOracleToChars, CheckOracle, true,
     options.seed, 0, true},
#endif
    {"binary16", 0, 1u << 16, options.step, (kHalfDecimals + 1) * 4 * 2, CheckHalves, true, 0, 0,
     false, 1024},
    // FloatBitsToFixed's text, then the general conversion's at two capacities, in every case
    {"binary32", 0, kInputLimit, options.step, 3 * kFixedCases, CheckGeneralSingles, true,
     options.seed, 0, true},
    {"double", 0, structured, options.step, kStructuredCalls, CheckDoubleSet<false>, true,
     options.seed, 0, true, 256},
    {"double-random", 0, kDraws, options.step, 2 * kDrawCalls, CheckDoubleSet<true>, true,
     options.seed, kInputLimit, true, 4096},
#if defined(__GLIBC__)
    // printf's text and the routine's in every case, and to_chars' to nearest at its decimals
    {"double-oracle", 0, structured, options.step, 3 * kStructuredTexts,
     CheckDoublesOracle<false>, true, options.seed, 0, true, 64},
    {"double-random-oracle", 0, kDraws, options.step, 3 * kDrawCalls, CheckDoublesOracle<true>,
     true, options.seed, kInputLimit, true, 1024},
#endif
  };
  for (Sweep& sweep : sweeps) {  // --from and --to narrow every sweep but pow's
    if (sweep.check == CheckPowers) continue;
    if (options.only.empty() ? sweep.on_request : options.only != sweep.name) continue;
    const uint64_t end = sweep.limit != 0 ? sweep.limit : sweep.end;
    sweep.begin = std::max(sweep.begin, options.from);
    if (options.to_given) sweep.end = std::min(end, options.to);
    if (sweep.begin >= sweep.end) {
      std::fprintf(stderr,
                   "%s: no %s input in [0x%" PRIX64 ", 0x%" PRIX64
                   "): its inputs are 0 to 0x%" PRIX64 ", below\n",
                   argv[0], sweep.name, sweep.begin, sweep.end, end);
      return Usage(argv[0]);
    }
  }
  Tally all;
  for (const Sweep& sweep : sweeps) {
    if (options.only.empty() ? sweep.on_request : options.only != sweep.name) continue;
    all.Add(Run(sweep, options.threads, *options.rounding, options.x87_precision));
  }
  // The last line, only once every sweep has run to its end: the test harness passes a run on it.
  std::printf("%-6s %" PRIu64 " calls, %" PRIu64 " mismatches\n", "all", all.comparisons(),
              all.mismatches());
  return all.mismatches() == 0 ? 0 : 1;
}
