// SPDX-License-Identifier: BSL-1.0
// FloatToText, FloatToFixed, DoubleToFixed and UIntToText against what a user would pick instead,
// on the same inputs. The peers round where FloatToText truncates, so their texts differ in the
// last digit now and then: for FloatToText this compares time, not text. FloatToFixed and
// DoubleToFixed (nearest) must write exactly std::to_chars' text on every input of their sets: the
// benchmark checks that before it times anything, and fails on a difference. Each benchmark
// converts a whole input set per iteration; scripts/bench turns the times into ns per call and
// ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "decimal_text.h"
#if TESTFLOAT_HAVE_FMT
#include <fmt/format.h>
#endif

namespace {

constexpr size_t kInputs = 1024;
constexpr size_t kBuffer = DECIMAL_TEXT_DOUBLE_MAX_BYTES(1074);  // the longest text of any set

struct FloatSet {
  const char* name;
  double low, high;
  uint32_t decimals;
};
// Uniform in [low, high), rounded to single precision; the same seed for every routine.
const FloatSet kFloatSets[] = {
    {"[0,10)/2", 0, 10, 2},
    {"[0,1e4)/2", 0, 1e4, 2},
    {"[0,100)/6", 0, 100, 6},
    {"[0,1)/9", 0, 1, 9},
    {"[1e6,2^32)/0", 1e6, 4294967040.0, 0},
};

std::vector<float> Floats(const FloatSet& set) {
  std::mt19937_64 random(42);
  std::uniform_real_distribution<double> distribution(set.low, set.high);
  std::vector<float> values(kInputs);
  for (float& value : values) value = static_cast<float>(distribution(random));
  return values;
}

// FloatToFixed's and DoubleToFixed's sets: uniform in [low, high) as above, or for the wide ranges
// uniform in the logarithm (each power of two alike), or every subnormal encoding alike; a
// negative low half makes the mixed signs.
struct FixedSet {
  const char* name;
  enum Spread { kUniform, kLogarithmic, kSubnormal } spread;
  double low, high;
  uint32_t decimals;
};
const FixedSet kFixedSets[] = {
    {"[0,1e4)/2", FixedSet::kUniform, 0, 1e4, 2},
    {"[0,10)/2", FixedSet::kUniform, 0, 10, 2},
    {"[0,100)/6", FixedSet::kUniform, 0, 100, 6},
    {"[0,1)/9", FixedSet::kUniform, 0, 1, 9},
    {"[1e6,2^32)/0", FixedSet::kUniform, 1e6, 4294967040.0, 0},
    {"[2^32,FLT_MAX]/2", FixedSet::kLogarithmic, 4294967296.0, FLT_MAX, 2},
    {"[1e-10,1e-5)/20", FixedSet::kLogarithmic, 1e-10, 1e-5, 20},
    {"subnormals/150", FixedSet::kSubnormal, 0, 0, 150},
    {"(-1e4,1e4)/2", FixedSet::kUniform, -1e4, 1e4, 2},
};
// "Near" a value: within a factor of ten of it, uniform in the logarithm.
const FixedSet kDoubleSets[] = {
    {"[0,1e4)/2", FixedSet::kUniform, 0, 1e4, 2},
    {"[0,1)/6", FixedSet::kUniform, 0, 1, 6},
    {"[0,1e6)/2", FixedSet::kUniform, 0, 1e6, 2},
    {"(-1e4,1e4)/2", FixedSet::kUniform, -1e4, 1e4, 2},
    {"[0,1000)/17", FixedSet::kUniform, 0, 1000, 17},
    {"[2^53,2^64)/0", FixedSet::kLogarithmic, 0x1p53, 0x1p64, 0},
    {"near 1e300/0", FixedSet::kLogarithmic, 1e299, 1e301, 0},
    {"near DBL_MAX/6", FixedSet::kLogarithmic, DBL_MAX / 10, DBL_MAX, 6},
    {"near 1e-300/320", FixedSet::kLogarithmic, 1e-301, 1e-299, 320},
    {"subnormals/1074", FixedSet::kSubnormal, 0, 0, 1074},
};

// A set's values, of float or double: the uniform and logarithmic ones drawn as doubles (and
// rounded to single precision for floats), the subnormals as encodings.
template <typename Value>
std::vector<Value> Values(const FixedSet& set) {
  using Bits = std::conditional_t<sizeof(Value) == 4, uint32_t, uint64_t>;
  constexpr Bits kSubnormalMax = (Bits{1} << (std::numeric_limits<Value>::digits - 1)) - 1;
  constexpr Value kMax = std::numeric_limits<Value>::max();
  std::mt19937_64 random(42);
  std::vector<Value> values(kInputs);
  std::uniform_real_distribution<double> uniform(set.low, set.high);
  std::uniform_real_distribution<double> logarithm(std::log2(set.low), std::log2(set.high));
  std::uniform_int_distribution<Bits> subnormal(1, kSubnormalMax);
  for (Value& value : values) {
    if (set.spread == FixedSet::kSubnormal) {
      const Bits bits = subnormal(random);
      std::memcpy(&value, &bits, sizeof value);
    } else if (set.spread == FixedSet::kLogarithmic) {
      value = std::min(static_cast<Value>(std::exp2(logarithm(random))), kMax);
    } else {
      value = static_cast<Value>(uniform(random));
    }
  }
  return values;
}

// Our routine for each type of value, to nearest.
char* ToFixed(float value, char* out, uint32_t decimals) {
  return FloatToFixed(value, out, kBuffer, decimals, DECIMAL_TEXT_NEAREST_EVEN);
}
char* ToFixed(double value, char* out, uint32_t decimals) {
  return DoubleToFixed(value, out, kBuffer, decimals, DECIMAL_TEXT_NEAREST_EVEN);
}

// True when FloatToFixed or DoubleToFixed, to nearest, writes std::to_chars' fixed text for every
// value (and returns the end of it); otherwise says where it first differs.
template <typename Value>
bool SameAsToChars(const FixedSet& set, const std::vector<Value>& values) {
  for (Value value : values) {
    static char ours[kBuffer], theirs[kBuffer];
    const char* end = ToFixed(value, ours, set.decimals);
    const char* their_end = std::to_chars(theirs, theirs + kBuffer - 1, value,
                                          std::chars_format::fixed, static_cast<int>(set.decimals))
                                .ptr;
    const size_t length = static_cast<size_t>(their_end - theirs);
    if (end != ours + length || std::memcmp(ours, theirs, length) != 0) {
      std::fprintf(stderr, "%s: %s(%a) wrote \"%s\", std::to_chars \"%.*s\"\n", set.name,
                   sizeof(Value) == 4 ? "FloatToFixed" : "DoubleToFixed",
                   static_cast<double>(value), end ? ours : "(failed)", static_cast<int>(length),
                   theirs);
      return false;
    }
  }
  return true;
}

struct UIntSet {
  const char* name;
  uint32_t low, high;  // inclusive
};
const UIntSet kUIntSets[] = {
    {"1-digit", 0, 9},
    {"5-digit", 10000, 99999},
    {"10-digit", 1000000000, 4294967295u},
    {"mixed", 0, 0},  // digit counts 1 to 10 in equal shares
};

std::vector<uint32_t> UInts(const UIntSet& set) {
  std::mt19937_64 random(42);
  std::vector<uint32_t> values(kInputs);
  for (size_t i = 0; i < kInputs; ++i) {
    uint32_t low = set.low, high = set.high;
    if (high == 0) {  // mixed: i % 10 + 1 digits
      static const uint32_t kPowers[] = {1,      10,      100,      1000,      10000,
                                         100000, 1000000, 10000000, 100000000, 1000000000};
      const size_t digits = i % 10;
      low = digits == 0 ? 0 : kPowers[digits];
      high = digits == 9 ? 4294967295u : kPowers[digits + 1] - 1;
    }
    values[i] = std::uniform_int_distribution<uint32_t>(low, high)(random);
  }
  std::shuffle(values.begin(), values.end(), random);
  return values;
}

// Converts every value of the set once per iteration, into one buffer.
template <typename Value, typename Convert>
void Run(benchmark::State& state, const std::vector<Value>& values, Convert convert) {
  char buffer[kBuffer];
  for (auto _ : state) {
    for (Value value : values) {
      convert(value, buffer);
      benchmark::DoNotOptimize(buffer);
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kInputs));
}

template <typename Value, typename Convert>
void Register(const std::string& name, const std::vector<Value>& values, Convert convert) {
  benchmark::RegisterBenchmark(
      name.c_str(), [values, convert](benchmark::State& state) { Run(state, values, convert); });
}

// The peers of our routines on one set, each writing its text with `precision` decimals and a
// terminator.
template <typename Value>
void RegisterPeers(const std::string& name, const std::vector<Value>& values, int precision) {
  Register(name + "std::to_chars", values, [precision](Value v, char* out) {
    *std::to_chars(out, out + kBuffer - 1, v, std::chars_format::fixed, precision).ptr = '\0';
  });
  Register(name + "snprintf", values, [precision](Value v, char* out) {
    std::snprintf(out, kBuffer, "%.*f", precision, static_cast<double>(v));
  });
#if TESTFLOAT_HAVE_FMT
  Register(name + "fmt", values, [precision](Value v, char* out) {
    *fmt::format_to_n(out, kBuffer - 1, "{:.{}f}", v, precision).out = '\0';
  });
#endif
}

// One fixed-notation set: the check against std::to_chars, our routine and its peers.
template <typename Value>
bool RegisterFixed(const char* prefix, const FixedSet& set, const char* routine) {
  const std::string name = std::string(prefix) + set.name + "/";
  const std::vector<Value> values = Values<Value>(set);
  const bool same = SameAsToChars(set, values);
  const uint32_t decimals = set.decimals;
  Register(name + routine, values, [decimals](Value v, char* out) { ToFixed(v, out, decimals); });
  RegisterPeers(name, values, static_cast<int>(decimals));
  return same;
}

// Registers every benchmark; false when FloatToFixed's or DoubleToFixed's text differs from
// std::to_chars' somewhere.
bool RegisterAll() {
  bool same = true;
  for (const FixedSet& set : kFixedSets)
    same = RegisterFixed<float>("fixed/", set, "FloatToFixed") && same;
  for (const FixedSet& set : kDoubleSets)
    same = RegisterFixed<double>("double/", set, "DoubleToFixed") && same;
  for (const FloatSet& set : kFloatSets) {
    const std::string name = std::string("float/") + set.name + "/";
    const std::vector<float> values = Floats(set);
    const uint32_t decimals = set.decimals;
    Register(name + "FloatToText", values,
             [decimals](float v, char* out) { FloatToText(v, out, decimals); });
    RegisterPeers(name, values, static_cast<int>(decimals));
  }
  for (const UIntSet& set : kUIntSets) {
    const std::string name = std::string("uint/") + set.name + "/";
    const std::vector<uint32_t> values = UInts(set);
    Register(name + "UIntToText", values, [](uint32_t v, char* out) { UIntToText(v, out); });
    Register(name + "std::to_chars", values,
             [](uint32_t v, char* out) { *std::to_chars(out, out + kBuffer - 1, v).ptr = '\0'; });
#if TESTFLOAT_HAVE_FMT
    Register(name + "fmt::format_int", values, [](uint32_t v, char* out) {
      const fmt::format_int text(v);
      std::memcpy(out, text.c_str(), text.size() + 1);
    });
#endif
  }
  return same;
}

}  // namespace

int main(int argc, char** argv) {
  if (!RegisterAll()) return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
