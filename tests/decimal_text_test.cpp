// SPDX-License-Identifier: BSL-1.0
#include "decimal_text.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "fp_state.h"

namespace {

// Every call writes into a buffer prefilled with a marker, so that a test sees the exact bytes
// written, where the text ends, and that nothing beyond the terminator was touched.
constexpr char kMarker = '#';
constexpr size_t kBufferSize = 32;

struct Buffer {
  char bytes[kBufferSize];
  Buffer() { std::memset(bytes, kMarker, sizeof bytes); }
  size_t TouchedUpTo() const {  // one past the last byte that is no longer the marker
    size_t end = kBufferSize;
    while (end > 0 && bytes[end - 1] == kMarker) --end;
    return end;
  }
};

float FromBits(uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// ---- UIntToText ------------------------------------------------------------------------------

struct UIntCase {
  uint32_t value;
  const char* text;
};
std::ostream& operator<<(std::ostream& out, const UIntCase& c) { return out << c.value; }

class UIntToTextTest : public testing::TestWithParam<UIntCase> {};

TEST_P(UIntToTextTest, WritesDigitsAndReturnsTerminator) {
  const UIntCase& c = GetParam();
  Buffer buffer;
  char* end = UIntToText(c.value, buffer.bytes);
  const size_t length = std::strlen(c.text);
  EXPECT_EQ(std::string(buffer.bytes, buffer.TouchedUpTo()), std::string(c.text, length + 1));
  EXPECT_EQ(end, buffer.bytes + length);
  EXPECT_EQ(*end, '\0');
}

// One to ten digits (odd and even lengths for the reversal), inner and trailing zeros, and the
// boundaries of each length.
INSTANTIATE_TEST_SUITE_P(
    Table, UIntToTextTest,
    testing::Values(UIntCase{0, "0"}, UIntCase{7, "7"}, UIntCase{9, "9"}, UIntCase{10, "10"},
                    UIntCase{12, "12"}, UIntCase{99, "99"}, UIntCase{100, "100"},
                    UIntCase{123, "123"}, UIntCase{1234, "1234"}, UIntCase{10203, "10203"},
                    UIntCase{999999, "999999"}, UIntCase{1000000, "1000000"},
                    UIntCase{4000000000u, "4000000000"}, UIntCase{1000000000, "1000000000"},
                    UIntCase{999999999, "999999999"}, UIntCase{2147483648u, "2147483648"},
                    UIntCase{4294967294u, "4294967294"}, UIntCase{4294967295u, "4294967295"}));

TEST(UIntToText, ReturnedPointerLetsCallerAppend) {
  Buffer buffer;
  char* end = UIntToText(42, buffer.bytes);
  *end = '-';
  end = UIntToText(1007, end + 1);
  *end = '-';
  end = UIntToText(0, end + 1);
  EXPECT_STREQ(buffer.bytes, "42-1007-0");
  EXPECT_EQ(end, buffer.bytes + 9);
}

// ---- IntPow ----------------------------------------------------------------------------------

struct PowCase {
  int32_t base;
  uint32_t exponent;
  int32_t result;
};
std::ostream& operator<<(std::ostream& out, const PowCase& c) {
  return out << c.base << "^" << c.exponent;
}

class IntPowTest : public testing::TestWithParam<PowCase> {};

TEST_P(IntPowTest, Computes) {
  const PowCase& c = GetParam();
  EXPECT_EQ(IntPow(c.base, c.exponent), c.result);
}

INSTANTIATE_TEST_SUITE_P(Table, IntPowTest,
                         testing::Values(PowCase{10, 0, 1}, PowCase{0, 0, 1}, PowCase{-5, 0, 1},
                                         PowCase{7, 1, 7}, PowCase{0, 1, 0}, PowCase{-3, 1, -3},
                                         PowCase{10, 2, 100}, PowCase{10, 9, 1000000000},
                                         PowCase{-2, 3, -8}, PowCase{2, 30, 1 << 30},
                                         // Products wrap modulo 2^32.
                                         PowCase{10, 10, 1410065408}, PowCase{2, 31, INT32_MIN},
                                         PowCase{2, 32, 0}, PowCase{3, 21, 1870418611},
                                         PowCase{10, 31, INT32_MIN}, PowCase{10, 32, 0},
                                         PowCase{-1, 4000000001u, -1}));

// ---- FloatToText -----------------------------------------------------------------------------

struct FloatCase {
  float value;
  uint32_t decimals;
  const char* text;
};
std::ostream& operator<<(std::ostream& out, const FloatCase& c) {
  return out << std::hexfloat << c.value << std::defaultfloat << " with " << c.decimals;
}

// The floating-point environment a caller may have set. The digits must not depend on it, and
// FloatToText must leave it as it found it.
struct Environment {
  const char* rounding_name;
  int rounding;
  uint16_t x87_precision;  // the x87 control word's precision bits, where there is an x87
};
std::ostream& operator<<(std::ostream& out, const Environment& e) {
  return out << "rounding " << e.rounding_name << ", x87 precision bits " << (e.x87_precision >> 8);
}

constexpr uint16_t kX87Precision = 0x0300;  // the control word's precision field
constexpr uint16_t kX87Single = 0x0000, kX87Double = 0x0200, kX87Extended = 0x0300;

#if (defined(__i386__) || defined(__x86_64__)) && defined(__GNUC__)
uint16_t X87ControlWord() {
  uint16_t word;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  return word;
}
void SetX87ControlWord(uint16_t word) { __asm__ volatile("fldcw %0" : : "m"(word)); }
#else
uint16_t X87ControlWord() { return 0; }
void SetX87ControlWord(uint16_t) {}
#endif
#if defined(__i386__) && defined(__GNUC__)
// 32-bit x86 computes on the x87, whose precision control a caller can set as well: 24 bits,
// 53 (what Windows starts a process with) or 64 (Linux, and mingw's run-time).
const uint16_t kX87Precisions[] = {kX87Single, kX87Double, kX87Extended};
#else
const uint16_t kX87Precisions[] = {kX87Extended};  // a placeholder: no x87 precision to vary
#endif

// Runs call with every flag cleared and every exception unmasked (and FTZ and DAZ as given),
// and returns the state it found before and after; the caller's state is back afterwards.
// Nothing else runs in between: the test's own code would raise flags of its own.
template <typename Call>
std::pair<FpState, FpState> AroundStrictly(bool flushing, Call call) {
  const FpState saved = ReadFpState();
  WriteFpState(StrictFpState(saved, flushing));
  const FpState before = ReadFpState();
  call();
  const FpState after = ReadFpState();
  WriteFpState(saved);
  return {before, after};
}

std::vector<Environment> AllEnvironments() {
  const Environment roundings[] = {{"nearest", FE_TONEAREST, 0},
                                   {"down", FE_DOWNWARD, 0},
                                   {"up", FE_UPWARD, 0},
                                   {"zero", FE_TOWARDZERO, 0}};
  std::vector<Environment> all;
  for (const Environment& rounding : roundings)
    for (uint16_t precision : kX87Precisions)
      all.push_back({rounding.rounding_name, rounding.rounding, precision});
  return all;
}

// Sets an environment for the length of a test and restores the one before it.
class ScopedEnvironment {
 public:
  explicit ScopedEnvironment(const Environment& e)
      : rounding_(std::fegetround()), x87_(X87ControlWord()) {
    EXPECT_EQ(std::fesetround(e.rounding), 0);
    SetX87ControlWord(static_cast<uint16_t>((X87ControlWord() & ~kX87Precision) | e.x87_precision));
  }
  ~ScopedEnvironment() {
    SetX87ControlWord(x87_);
    std::fesetround(rounding_);
  }

 private:
  int rounding_;
  uint16_t x87_;
};

class FloatToTextTest : public testing::TestWithParam<std::tuple<FloatCase, Environment>> {};

TEST_P(FloatToTextTest, WritesTruncatedTextAndReturnsDest) {
  const FloatCase& c = std::get<0>(GetParam());
  const ScopedEnvironment environment(std::get<1>(GetParam()));
  const std::string expected(c.text, std::strlen(c.text) + 1);
  uint32_t bits;
  std::memcpy(&bits, &c.value, sizeof bits);
  const FpState state = ReadFpState();
  Buffer buffer;
  char* start = FloatBitsToText(bits, buffer.bytes, c.decimals);
  EXPECT_EQ(ReadFpState(), state);
  EXPECT_EQ(start, buffer.bytes);
  EXPECT_EQ(std::string(buffer.bytes, buffer.TouchedUpTo()), expected);

  // Again with every exception unmasked, the flags cleared, and FTZ and DAZ off and on: a raised
  // exception traps (the test dies with it), and any flag or control bit that changed shows.
  for (bool flushing : {false, true}) {
    Buffer strict;
    const auto states =
        AroundStrictly(flushing, [&] { FloatBitsToText(bits, strict.bytes, c.decimals); });
    EXPECT_EQ(states.second, states.first) << (flushing ? "FTZ and DAZ on" : "FTZ and DAZ off");
    EXPECT_EQ(std::string(strict.bytes, strict.TouchedUpTo()), expected);
  }
}

const float kBelow2To32 = FromBits(0x4F7FFFFF);  // 4294967040, the largest single below 2^32

const FloatCase kFloatCases[] = {
    // Truncated, not rounded; no point without decimals; zeros written out.
    {7.9f, 0, "7"},
    {0.0f, 2, "0.00"},
    {0.0f, 0, "0"},
    {5.0f, 2, "5.00"},
    {1.25f, 2, "1.25"},
    {1.5f, 1, "1.5"},
    {1.5f, 3, "1.500"},
    {0.5f, 9, "0.500000000"},
    // The nearest single lies below the decimal input: truncation shows it.
    {2.05f, 2, "2.04"},
    {99.99f, 2, "99.98"},
    {0.99999994f, 9, "0.999999936"},
    {0.99999994f, 2, "0.99"},
    {0.99999994f, 1, "0.9"},
    // The scaled fraction lies just below an integer in double precision and rounds to it in
    // single precision, before the truncation; rounding down or toward zero would lose the digit.
    {0.01f, 2, "0.01"},
    {0.29f, 2, "0.29"},
    {0.7f, 1, "0.7"},
    {0.1f, 1, "0.1"},
    {0.3f, 9, "0.300000000"},
    // Scaled fractions halfway between two singles go to the even one: 8789062.5 down to
    // 8789062, and 78.99999618530273... (exactly halfway) up to 79.
    {FromBits(0x3F812000), 9, "1.008789062"},
    {FromBits(0x3F8019E3), 5, "1.00079"},
    // Leading zeros after the point.
    {1.05f, 2, "1.04"},
    {0.001f, 3, "0.001"},
    {3.0625f, 4, "3.0625"},
    {0.0001f, 9, "0.000100000"},
    // From 2^24 up, only zeros after the point; ten integer digits below 2^32.
    {16777216.0f, 3, "16777216.000"},
    {8388607.5f, 1, "8388607.5"},
    {2147483648.0f, 2, "2147483648.00"},
    {kBelow2To32, 0, "4294967040"},
    {kBelow2To32, 9, "4294967040.000000000"},
    // The smallest subnormal and normal singles.
    {FromBits(1), 9, "0.000000000"},
    {FromBits(1), 0, "0"},
    {FromBits(0x007FFFFF), 9, "0.000000000"},  // the largest subnormal
    {FromBits(0x00800000), 9, "0.000000000"}};

INSTANTIATE_TEST_SUITE_P(Table, FloatToTextTest,
                         testing::Combine(testing::ValuesIn(kFloatCases),
                                          testing::ValuesIn(AllEnvironments())));

TEST(FloatToText, ProductOfTheProgramShowsTruncated) {
  const volatile float a = 1.11f;  // kept out of constant folding, as in the program
  const volatile float b = 3.33f;
  const float product = a * b;
  char text[8];
  EXPECT_STREQ(FloatToText(product, text, 2), "3.69");
}

// Outside the accepted ranges the result saturates, and never takes more than 21 bytes.
const FloatCase kOutOfRangeCases[] = {
    {-0.0f, 2, "0.00"},
    {-1.5f, 2, "0.00"},
    {-FromBits(1), 1, "0.0"},
    {-std::numeric_limits<float>::infinity(), 0, "0"},
    {std::numeric_limits<float>::quiet_NaN(), 2, "0.00"},
    {-std::numeric_limits<float>::quiet_NaN(), 2, "0.00"},
    {FromBits(0x7F800001), 0, "0"},  // signalling NaNs
    {FromBits(0x7FBFFFFF), 9, "0.000000000"},
    {FromBits(0xFF800001), 2, "0.00"},
    {-FromBits(0x007FFFFF), 9, "0.000000000"},  // a negative subnormal
    {4294967296.0f, 2, "4294967295.00"},
    {1e30f, 0, "4294967295"},
    {std::numeric_limits<float>::max(), 1, "4294967295.0"},
    {std::numeric_limits<float>::infinity(), 9, "4294967295.000000000"},
    {1.5f, 10, "1.500000000"},
    {0.29f, 4294967295u, "0.290000000"},
    {kBelow2To32, 4294967295u, "4294967040.000000000"},
    {std::numeric_limits<float>::infinity(), 100, "4294967295.000000000"}};

INSTANTIATE_TEST_SUITE_P(OutOfRange, FloatToTextTest,
                         testing::Combine(testing::ValuesIn(kOutOfRangeCases),
                                          testing::ValuesIn(AllEnvironments())));

// ---- FloatToFixed and FloatBitsToFixed ------------------------------------------------------

#if defined(__i386__) && defined(__GNUC__)
// FloatToFixed handed a value's bits with integer moves, as FloatBitsToText does for FloatToText:
// GCC would copy a float argument through the x87, quieting a signalling NaN.
extern "C" char* FloatToFixedOfBits(uint32_t bits, char* dest, uint32_t capacity, uint32_t decimals,
                                    uint32_t rounding) __asm__(SWEEP_SYMBOL(__USER_LABEL_PREFIX__,
                                                                            FloatToFixed));
#else
char* FloatToFixedOfBits(uint32_t bits, char* dest, uint32_t capacity, uint32_t decimals,
                         uint32_t rounding) {
  return FloatToFixed(FromBits(bits), dest, capacity, decimals, rounding);
}
#endif

// A fixed-notation routine of the bits of a format's encoding, by the name a report gives it.
template <typename Bits>
struct NamedRoutine {
  const char* name;
  char* (*call)(Bits, char*, uint32_t, uint32_t, uint32_t);
};
const NamedRoutine<uint32_t> kFixedRoutines[] = {{"FloatBitsToFixed", FloatBitsToFixed},
                                                 {"FloatToFixed", FloatToFixedOfBits}};
constexpr uint32_t kRoundings[] = {DECIMAL_TEXT_TOWARD_ZERO, DECIMAL_TEXT_NEAREST_EVEN,
                                   DECIMAL_TEXT_UPWARD, DECIMAL_TEXT_DOWNWARD};

// What one call did: the offset of the returned pointer (-1 for null) and the bytes of the buffer
// it was given, capacity of them and a guard byte after; prefilled with the marker.
struct FixedCall {
  long end;
  std::string bytes;
};
template <typename Bits>
FixedCall CallFixed(char* (*call)(Bits, char*, uint32_t, uint32_t, uint32_t), Bits bits,
                    uint32_t capacity, uint32_t decimals, uint32_t rounding) {
  std::string bytes(capacity + 1, kMarker);
  char* const end = call(bits, &bytes[0], capacity, decimals, rounding);
  return {end == nullptr ? -1 : static_cast<long>(end - &bytes[0]), bytes};
}

// Each row holds the text in each direction, toward zero, nearest, upward and downward, or one
// text for all four when the row is exact.
struct FixedCase {
  uint32_t bits;
  uint32_t decimals;
  const char* text[4];
  std::string Text(uint32_t rounding) const {
    return text[1] == nullptr ? text[0] : text[rounding];
  }
};
std::ostream& operator<<(std::ostream& out, const FixedCase& c) {
  return out << std::hex << "0x" << c.bits << std::dec << " at " << c.decimals;
}

// In each direction, through each routine: the text and its terminator at exactly enough
// capacity with the guard byte after untouched, and at one byte less a failure that writes only
// the zero byte at dest; the floating-point state as it was, and nothing raised or trapped with
// every exception unmasked.
template <typename Bits, size_t kCount, typename Case>
void ExpectTextInEachDirection(const NamedRoutine<Bits> (&routines)[kCount], const Case& c) {
  for (const NamedRoutine<Bits>& routine : routines) {
    for (uint32_t rounding : kRoundings) {
      SCOPED_TRACE(testing::Message() << routine.name << ", rounding " << rounding);
      const std::string text = c.Text(rounding);
      const auto length = static_cast<uint32_t>(text.size());
      const FpState state = ReadFpState();
      const FixedCall fits = CallFixed(routine.call, c.bits, length + 1, c.decimals, rounding);
      EXPECT_EQ(ReadFpState(), state);
      EXPECT_EQ(fits.end, static_cast<long>(length));
      EXPECT_EQ(fits.bytes, text + '\0' + kMarker);
      const FixedCall short_by_one = CallFixed(routine.call, c.bits, length, c.decimals, rounding);
      EXPECT_EQ(short_by_one.end, -1);
      EXPECT_EQ(short_by_one.bytes, '\0' + std::string(length, kMarker));
      for (bool flushing : {false, true}) {
        FixedCall strict;
        const auto states = AroundStrictly(flushing, [&] {
          strict = CallFixed(routine.call, c.bits, length + 1, c.decimals, rounding);
        });
        EXPECT_EQ(states.second, states.first) << (flushing ? "FTZ and DAZ on" : "FTZ and DAZ off");
        EXPECT_EQ(strict.bytes, fits.bytes);
      }
    }
  }
}

class FloatToFixedTest : public testing::TestWithParam<std::tuple<FixedCase, Environment>> {};

TEST_P(FloatToFixedTest, WritesExactTextInEachDirection) {
  const ScopedEnvironment environment(std::get<1>(GetParam()));
  ExpectTextInEachDirection(kFixedRoutines, std::get<0>(GetParam()));
}

// Expected texts are glibc's printf("%.*f", decimals, (double)value) under fesetround.
const FixedCase kFixedCases[] = {
    {0x00000000u, 2, {"0.00"}},                              // 0
    {0x00000000u, 0, {"0"}},                                 // 0
    {0x80000000u, 2, {"-0.00"}},                             // -0
    {0x80000000u, 0, {"-0"}},                                // -0
    {0x00000001u, 0, {"0", "0", "1", "0"}},                  // 2^-149
    {0x00000001u, 2, {"0.00", "0.00", "0.01", "0.00"}},      // 2^-149
    {0x80000001u, 2, {"-0.00", "-0.00", "-0.00", "-0.01"}},  // -2^-149
    // 2^-149 whole
    {0x00000001u,
     149,
     {"0.00000000000000000000000000000000000000000000140129846432481707092372"
      "9583289916131280261941876515771757068283889791082685860601486638188362"
      "12158203125"}},
    // 2^-149 whole
    {0x00000001u,
     150,
     {"0.00000000000000000000000000000000000000000000140129846432481707092372"
      "9583289916131280261941876515771757068283889791082685860601486638188362"
      "121582031250"}},
    // 2^-149
    {0x00000001u,
     148,
     {"0.00000000000000000000000000000000000000000000140129846432481707092372"
      "9583289916131280261941876515771757068283889791082685860601486638188362"
      "1215820312",
      "0.00000000000000000000000000000000000000000000140129846432481707092372"
      "9583289916131280261941876515771757068283889791082685860601486638188362"
      "1215820312",
      "0.00000000000000000000000000000000000000000000140129846432481707092372"
      "9583289916131280261941876515771757068283889791082685860601486638188362"
      "1215820313",
      "0.00000000000000000000000000000000000000000000140129846432481707092372"
      "9583289916131280261941876515771757068283889791082685860601486638188362"
      "1215820312"}},
    // 2^-149
    {0x00000001u,
     45,
     {"0.000000000000000000000000000000000000000000001",
      "0.000000000000000000000000000000000000000000001",
      "0.000000000000000000000000000000000000000000002",
      "0.000000000000000000000000000000000000000000001"}},
    // -2^-149
    {0x80000001u,
     148,
     {"-0.0000000000000000000000000000000000000000000014012984643248170709237"
      "2958328991613128026194187651577175706828388979108268586060148663818836"
      "21215820312",
      "-0.0000000000000000000000000000000000000000000014012984643248170709237"
      "2958328991613128026194187651577175706828388979108268586060148663818836"
      "21215820312",
      "-0.0000000000000000000000000000000000000000000014012984643248170709237"
      "2958328991613128026194187651577175706828388979108268586060148663818836"
      "21215820312",
      "-0.0000000000000000000000000000000000000000000014012984643248170709237"
      "2958328991613128026194187651577175706828388979108268586060148663818836"
      "21215820313"}},
    // largest subnormal
    {0x007FFFFFu,
     40,
     {"0.0000000000000000000000000000000000000117", "0.0000000000000000000000000000000000000118",
      "0.0000000000000000000000000000000000000118", "0.0000000000000000000000000000000000000117"}},
    // largest subnormal whole
    {0x007FFFFFu,
     149,
     {"0.00000000000000000000000000000000000001175494210692441075487029444849"
      "2873488270524287458933338571745305715888704756189042655023513361811637"
      "87841796875"}},
    // smallest normal
    {0x00800000u,
     38,
     {"0.00000000000000000000000000000000000001", "0.00000000000000000000000000000000000001",
      "0.00000000000000000000000000000000000002", "0.00000000000000000000000000000000000001"}},
    {0x7F7FFFFFu, 0, {"340282346638528859811704183484516925440"}},       // FLT_MAX
    {0x7F7FFFFFu, 2, {"340282346638528859811704183484516925440.00"}},    // FLT_MAX
    {0xFF7FFFFFu, 1, {"-340282346638528859811704183484516925440.0"}},    // -FLT_MAX
    {0x4B7FFFFFu, 1, {"16777215.0"}},                                    // 2^24-1
    {0x4B800000u, 1, {"16777216.0"}},                                    // 2^24
    {0x4B800001u, 0, {"16777218"}},                                      // 2^24+2
    {0x4AFFFFFFu, 0, {"8388607", "8388608", "8388608", "8388607"}},      // 8388607.5
    {0x4AFFFFFDu, 0, {"8388606", "8388606", "8388607", "8388606"}},      // 8388606.5
    {0x4F800000u, 0, {"4294967296"}},                                    // 2^32
    {0x501502F9u, 3, {"10000000000.000"}},                               // 1e10
    {0x5F7FFFFFu, 0, {"18446742974197923840"}},                          // below 2^64
    {0x5F800000u, 1, {"18446744073709551616.0"}},                        // 2^64
    {0x411FEB85u, 2, {"9.99", "9.99", "10.00", "9.99"}},                 // 9.995
    {0x411FEF9Eu, 2, {"9.99", "10.00", "10.00", "9.99"}},                // 9.996
    {0xC11FEF9Eu, 2, {"-9.99", "-10.00", "-9.99", "-10.00"}},            // -9.996
    {0x4479FFFEu, 3, {"999.999", "1000.000", "1000.000", "999.999"}},    // 999.9999
    {0x3F7FFFFEu, 6, {"0.999999", "1.000000", "1.000000", "0.999999"}},  // 0.9999999
    {0x42C7FAE1u, 1, {"99.9", "100.0", "100.0", "99.9"}},                // 99.99
    {0x3F000000u, 0, {"0", "0", "1", "0"}},                              // 0.5
    {0x3FC00000u, 0, {"1", "2", "2", "1"}},                              // 1.5
    {0x40200000u, 0, {"2", "2", "3", "2"}},                              // 2.5
    {0xBF000000u, 0, {"-0", "-0", "-0", "-1"}},                          // -0.5
    {0x3E000000u, 2, {"0.12", "0.12", "0.13", "0.12"}},                  // 0.125
    {0x3EC00000u, 2, {"0.37", "0.38", "0.38", "0.37"}},                  // 0.375
    {0xBE000000u, 2, {"-0.12", "-0.12", "-0.12", "-0.13"}},              // -0.125
    {0x3B83126Fu, 2, {"0.00", "0.00", "0.01", "0.00"}},                  // 0.004
    {0xBA83126Fu, 2, {"-0.00", "-0.00", "-0.00", "-0.01"}},              // -0.001
    {0xBECCCCCDu, 0, {"-0", "-0", "-0", "-1"}},                          // -0.4
    {0x406C902Eu, 2, {"3.69", "3.70", "3.70", "3.69"}},                  // 3.69
    {0x3DCCCCCDu, 30, {"0.100000001490116119384765625000"}},             // 0.1
    // 1 - 2^-24 at sixteen digits and at one more
    {0x3F7FFFFFu,
     16,
     {"0.9999999403953552", "0.9999999403953552", "0.9999999403953553", "0.9999999403953552"}},
    {0x3F7FFFFFu,
     17,
     {"0.99999994039535522", "0.99999994039535522", "0.99999994039535523", "0.99999994039535522"}},
    // 1e-7
    {0x33D6BF95u,
     20,
     {"0.00000010000000116860", "0.00000010000000116861", "0.00000010000000116861",
      "0.00000010000000116860"}},
    {0x42F6E979u, 5, {"123.45600", "123.45600", "123.45601", "123.45600"}},          // 123.456
    {0x3E99999Au, 9, {"0.300000011", "0.300000012", "0.300000012", "0.300000011"}},  // 0.3
    {0x7F800000u, 2, {"inf"}},                                                       // inf
    {0xFF800000u, 0, {"-inf"}},                                                      // -inf
    {0x7FC00000u, 2, {"nan"}},                                                       // nan
    {0xFFC00000u, 3, {"-nan"}},                                                      // -nan
    {0x7F800001u, 1, {"nan"}},   // signalling nan
    {0xFFBFFFFFu, 0, {"-nan"}},  // -signalling nan
};

INSTANTIATE_TEST_SUITE_P(Table, FloatToFixedTest,
                         testing::Combine(testing::ValuesIn(kFixedCases),
                                          testing::ValuesIn(AllEnvironments())));

// The capacity around what the text needs, and arguments that must fail whatever the capacity.
template <typename Bits>
struct CapacityCaseOf {
  Bits bits;
  uint32_t decimals;
  uint32_t rounding;
  uint32_t capacity;
  const char* text;  // null: the call fails
};
template <typename Bits>
std::ostream& operator<<(std::ostream& out, const CapacityCaseOf<Bits>& c) {
  return out << std::hex << "0x" << c.bits << std::dec << " at " << c.decimals << ", rounding "
             << c.rounding << ", capacity " << c.capacity;
}

// Through each routine: never more than 16 bytes of buffer, whatever capacity says; a failure
// writes dest[0] alone.
template <typename Bits, size_t kCount>
void ExpectFitOrZeroByte(const NamedRoutine<Bits> (&routines)[kCount],
                         const CapacityCaseOf<Bits>& c) {
  constexpr uint32_t kRoom = 16;
  for (const NamedRoutine<Bits>& routine : routines) {
    SCOPED_TRACE(routine.name);
    std::string bytes(kRoom, kMarker);
    char* const end = routine.call(c.bits, &bytes[0], c.capacity, c.decimals, c.rounding);
    if (c.text == nullptr) {
      EXPECT_EQ(end, nullptr);
      const std::string first(c.capacity > 0 ? 1 : 0, '\0');
      EXPECT_EQ(bytes, first + std::string(kRoom - first.size(), kMarker));
    } else {
      const std::string text = c.text;
      EXPECT_EQ(end, &bytes[0] + text.size());
      EXPECT_EQ(bytes, text + '\0' + std::string(kRoom - text.size() - 1, kMarker));
    }
  }
}

using CapacityCase = CapacityCaseOf<uint32_t>;
class FloatToFixedCapacityTest : public testing::TestWithParam<CapacityCase> {};

TEST_P(FloatToFixedCapacityTest, FitsOrWritesOnlyTheZeroByte) {
  ExpectFitOrZeroByte(kFixedRoutines, GetParam());
}

constexpr uint32_t kOnePointFive = 0x3FC00000u, kMinusOnePointFive = 0xBFC00000u;
constexpr uint32_t kNineNineNineSix = 0x411FEF9Eu;  // 9.996: 10.00 to nearest, 9.99 toward zero
constexpr uint32_t kMaxDecimals = 0xFFFFFFFFu;
// The capacity macro's range, as the header states it: up to UINT32_MAX - 42 decimals a
// uint32_t, and wrapping above.
static_assert(DECIMAL_TEXT_FIXED_MAX_BYTES(kMaxDecimals - 42) == kMaxDecimals &&
                  DECIMAL_TEXT_FIXED_MAX_BYTES(kMaxDecimals) == 41,
              "DECIMAL_TEXT_FIXED_MAX_BYTES: 42 + decimals, a uint32_t");
INSTANTIATE_TEST_SUITE_P(
    Table, FloatToFixedCapacityTest,
    testing::Values(
        CapacityCase{kOnePointFive, 2, DECIMAL_TEXT_NEAREST_EVEN, 5, "1.50"},   // exactly enough
        CapacityCase{kOnePointFive, 2, DECIMAL_TEXT_NEAREST_EVEN, 4, nullptr},  // one short
        CapacityCase{kOnePointFive, 2, DECIMAL_TEXT_NEAREST_EVEN, 1, nullptr},
        CapacityCase{kOnePointFive, 2, DECIMAL_TEXT_NEAREST_EVEN, 0, nullptr},  // nothing written
        CapacityCase{kOnePointFive, 0, DECIMAL_TEXT_NEAREST_EVEN, 2, "2"},
        CapacityCase{kOnePointFive, 0, DECIMAL_TEXT_NEAREST_EVEN, 1, nullptr},
        // The carry's new digit counts: 10.00 needs one byte more than 9.99.
        CapacityCase{kNineNineNineSix, 2, DECIMAL_TEXT_NEAREST_EVEN, 6, "10.00"},
        CapacityCase{kNineNineNineSix, 2, DECIMAL_TEXT_NEAREST_EVEN, 5, nullptr},
        CapacityCase{kNineNineNineSix, 2, DECIMAL_TEXT_TOWARD_ZERO, 5, "9.99"},
        CapacityCase{kNineNineNineSix | 0x80000000u, 2, DECIMAL_TEXT_DOWNWARD, 7, "-10.00"},
        CapacityCase{kNineNineNineSix | 0x80000000u, 2, DECIMAL_TEXT_DOWNWARD, 6, nullptr},
        CapacityCase{kNineNineNineSix | 0x80000000u, 2, DECIMAL_TEXT_UPWARD, 6, "-9.99"},
        // Unknown directions fail with any capacity.
        CapacityCase{kOnePointFive, 2, 4, 16, nullptr},
        CapacityCase{kOnePointFive, 2, 0xFFFFFFFFu, 16, nullptr},
        CapacityCase{0x7F800000u, 2, 4, 16, nullptr},
        // Huge decimals: the length is 2^32 or more, past any capacity, with no overflow in
        // reaching that (2 + (2^32 - 3) and 3 + (2^32 - 4) are 2^32 - 1, one short of the
        // terminator).
        CapacityCase{kOnePointFive, kMaxDecimals, DECIMAL_TEXT_NEAREST_EVEN, 0xFFFFFFFFu, nullptr},
        CapacityCase{kOnePointFive, kMaxDecimals - 2, DECIMAL_TEXT_UPWARD, 0xFFFFFFFFu, nullptr},
        CapacityCase{kMinusOnePointFive, kMaxDecimals - 3, DECIMAL_TEXT_TOWARD_ZERO, 0xFFFFFFFFu,
                     nullptr},
        CapacityCase{kOnePointFive, kMaxDecimals, DECIMAL_TEXT_NEAREST_EVEN, 16, nullptr},
        CapacityCase{0x7F7FFFFFu, kMaxDecimals, DECIMAL_TEXT_DOWNWARD, 3, nullptr},  // FLT_MAX
        // Infinities and NaNs take no decimals, however many are asked for.
        CapacityCase{0xFF800000u, kMaxDecimals, DECIMAL_TEXT_NEAREST_EVEN, 5, "-inf"},
        CapacityCase{0xFF800000u, kMaxDecimals, DECIMAL_TEXT_NEAREST_EVEN, 4, nullptr},
        CapacityCase{0x7FC00000u, kMaxDecimals, DECIMAL_TEXT_UPWARD, 4, "nan"}));

// The returned pointer is the terminator's address: a caller appends behind it.
TEST(FloatToFixed, ReturnedPointerLetsCallerAppend) {
  char text[32];
  char* end = FloatToFixed(-2.5f, text, sizeof text, 1, DECIMAL_TEXT_NEAREST_EVEN);
  ASSERT_NE(end, nullptr);
  *end++ = ' ';
  const auto left = static_cast<uint32_t>(sizeof text - static_cast<size_t>(end - text));
  end = FloatToFixed(1e-3f, end, left, 3, DECIMAL_TEXT_UPWARD);
  EXPECT_STREQ(text, "-2.5 0.002");
  EXPECT_EQ(end, text + 10);
}

// ---- DoubleToFixed and DoubleBitsToFixed ----------------------------------------------------

#if defined(__i386__) && defined(__GNUC__)
// DoubleToFixed handed a value's bits with integer moves: on 32-bit x86 a double argument is its
// eight bytes on the stack, as a uint64_t is, and GCC would copy a double through the x87,
// quieting a signalling NaN.
extern "C" char* DoubleToFixedOfBits(uint64_t bits, char* dest, uint32_t capacity,
                                     uint32_t decimals, uint32_t rounding)
    __asm__(SWEEP_SYMBOL(__USER_LABEL_PREFIX__, DoubleToFixed));
#else
char* DoubleToFixedOfBits(uint64_t bits, char* dest, uint32_t capacity, uint32_t decimals,
                          uint32_t rounding) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return DoubleToFixed(value, dest, capacity, decimals, rounding);
}
#endif

const NamedRoutine<uint64_t> kDoubleRoutines[] = {{"DoubleBitsToFixed", DoubleBitsToFixed},
                                                  {"DoubleToFixed", DoubleToFixedOfBits}};

// Each row holds the text's start, the same in every direction, then what follows it in each
// direction, toward zero, nearest, upward and downward, or when the row is exact one ending or
// none.
struct DoubleFixedCase {
  uint64_t bits;
  uint32_t decimals;
  const char* start;
  const char* ending[4];
  std::string Text(uint32_t rounding) const {
    if (ending[0] == nullptr) return start;
    return std::string(start) + (ending[1] == nullptr ? ending[0] : ending[rounding]);
  }
};
std::ostream& operator<<(std::ostream& out, const DoubleFixedCase& c) {
  return out << std::hex << "0x" << c.bits << std::dec << " at " << c.decimals;
}

class DoubleToFixedTest
    : public testing::TestWithParam<std::tuple<DoubleFixedCase, Environment>> {};

TEST_P(DoubleToFixedTest, WritesExactTextInEachDirection) {
  const ScopedEnvironment environment(std::get<1>(GetParam()));
  ExpectTextInEachDirection(kDoubleRoutines, std::get<0>(GetParam()));
}

// 2^-1074 to its 1,073rd place but the last, which its rows at 1,073 to 1,075 decimals end.
constexpr char kTrueMinStart[] =
    "0.00000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000000000494065645841246"
    "5441765687928682213723650598026143247644255856825006755072702087518652998363616359923"
    "7979656469544571773092665671035593979639877479601078187812630071319031140452784581716"
    "7848982103688718636056998730723050006387409153564984387312473397273169615140031715385"
    "3980741262385655911710266585566867681870395603106249319452715914924553293054565444011"
    "2748012970999954193198940908041656332452475714786901472678015935523861155013480352649"
    "3472019379026810710749170333222684475333572083243193609238289345836806010601150616980"
    "9753078342277318329247904982524730776375927247874656084778203734469699533647017972677"
    "7175851256605511991315048911014510378627381672509558373897335989936648099411642057026"
    "370902792427675445652290875386825064197182655334472656";

// A sample of the sweep's structured doubles (tools/sweep/double_cases.h): the ends of the range,
// the ties, the carries through nines, the integers around 2^53 and 2^64, the non-finite. The
// texts are glibc's printf("%.*f", decimals, value) under fesetround.
const DoubleFixedCase kDoubleFixedCases[] = {
    // 0
    {0x0000000000000000u, 0, "0"},
    // 0
    {0x0000000000000000u, 2, "0.00"},
    // -0
    {0x8000000000000000u, 0, "-0"},
    // -0
    {0x8000000000000000u, 3, "-0.000"},
    // 2^-1074, the smallest subnormal
    {0x0000000000000001u, 0, "", {"0", "0", "1", "0"}},
    // 2^-1074
    {0x0000000000000001u, 2, "0.0", {"0", "0", "1", "0"}},
    // -2^-1074
    {0x8000000000000001u, 2, "-0.0", {"0", "0", "0", "1"}},
    // 2^-1074 at its first digit
    {0x0000000000000001u,
     323,
     "0.00000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "000000000000000000000000000000000000000000000000000000000000000000000",
     {"0", "0", "1", "0"}},
    // 2^-1074 at all but its last digit, a 5: a tie
    {0x0000000000000001u, 1073, kTrueMinStart, {"2", "2", "3", "2"}},
    // 2^-1074 whole, and with a zero
    {0x0000000000000001u, 1074, kTrueMinStart, {"25"}},
    {0x0000000000000001u, 1075, kTrueMinStart, {"250"}},
    // the largest subnormal
    {0x000FFFFFFFFFFFFFu,
     310,
     "0.00000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "00000000000000000000000000000000000000000000000000000022",
     {"2", "3", "3", "2"}},
    // DBL_MIN, 2^-1022
    {0x0010000000000000u,
     307,
     "0.00000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "00000000000000000000000000000000000000000000000000000",
     {"0", "0", "1", "0"}},
    // DBL_MIN
    {0x0010000000000000u,
     308,
     "0.00000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "000000000000000000000000000000000000000000000000000000",
     {"2", "2", "3", "2"}},
    // DBL_MAX
    {0x7FEFFFFFFFFFFFFFu,
     0,
     "1797693134862315708145274237317043567980705675258449965989174768031572607800285387605"
     "8955863276687817154045895351438246423432132688946418276846754670353751698604991057655"
     "1282076245490090389328944075868508455133942304583236903222948165808559332123348274797"
     "826204144723168738177180919299881250404026184124858368"},
    // -DBL_MAX
    {0xFFEFFFFFFFFFFFFFu,
     1,
     "-179769313486231570814527423731704356798070567525844996598917476803157260780028538760"
     "5895586327668781715404589535143824642343213268894641827684675467035375169860499105765"
     "5128207624549009038932894407586850845513394230458323690322294816580855933212334827479"
     "7826204144723168738177180919299881250404026184124858368.0"},
    // 2^53 - 1
    {0x433FFFFFFFFFFFFFu, 1, "9007199254740991.0"},
    // 2^53
    {0x4340000000000000u, 0, "9007199254740992"},
    // 2^53 + 2
    {0x4340000000000001u, 0, "9007199254740994"},
    // 2^52 - 0.5: a tie
    {0x432FFFFFFFFFFFFFu, 0, "450359962737049", {"5", "6", "6", "5"}},
    // 2^64
    {0x43F0000000000000u, 0, "18446744073709551616"},
    // below 2^64
    {0x43EFFFFFFFFFFFFFu, 1, "18446744073709549568.0"},
    // 1e23
    {0x44B52D02C7E14AF6u, 0, "99999999999999991611392"},
    // 1e23
    {0x44B52D02C7E14AF6u, 2, "99999999999999991611392.00"},
    // 1e22
    {0x4480F0CF064DD592u, 0, "10000000000000000000000"},
    // 9.995
    {0x4023FD70A3D70A3Du, 2, "", {"9.99", "9.99", "10.00", "9.99"}},
    // -9.995
    {0xC023FD70A3D70A3Du, 2, "-", {"9.99", "9.99", "9.99", "10.00"}},
    // 0.9999999999999999
    {0x3FEFFFFFFFFFFFFFu,
     15,
     "",
     {"0.999999999999999", "1.000000000000000", "1.000000000000000", "0.999999999999999"}},
    // 0.9999999999999999
    {0x3FEFFFFFFFFFFFFFu, 16, "0.999999999999999", {"8", "9", "9", "8"}},
    // 0.9999999999999999
    {0x3FEFFFFFFFFFFFFFu, 0, "", {"0", "1", "1", "0"}},
    // below 100
    {0x4058FFFFFFFFFFFFu, 1, "", {"99.9", "100.0", "100.0", "99.9"}},
    // below 1e15
    {0x430C6BF52633FFFFu,
     0,
     "",
     {"999999999999999", "1000000000000000", "1000000000000000", "999999999999999"}},
    // below 1e15
    {0x430C6BF52633FFFFu, 2, "999999999999999.8", {"7", "8", "8", "7"}},
    // below 1e20
    {0x4415AF1D78B58C3Fu, 0, "99999999999999983616"},
    // below 1e-5
    {0x3EE4F8B588E368F0u, 5, "0.0000", {"0", "1", "1", "0"}},
    // 0.5
    {0x3FE0000000000000u, 0, "", {"0", "0", "1", "0"}},
    // 1.5
    {0x3FF8000000000000u, 0, "", {"1", "2", "2", "1"}},
    // 2.5
    {0x4004000000000000u, 0, "", {"2", "2", "3", "2"}},
    // -2.5
    {0xC004000000000000u, 0, "-", {"2", "2", "2", "3"}},
    // 0.125
    {0x3FC0000000000000u, 2, "0.1", {"2", "2", "3", "2"}},
    // 3 / 2^11: a tie at 10 decimals
    {0x3F58000000000000u, 10, "0.001464843", {"7", "8", "8", "7"}},
    // 2^-60: a tie at 59 decimals
    {0x3C30000000000000u,
     59,
     "0.0000000000000000008673617379884035472059622406959533691406",
     {"2", "2", "3", "2"}},
    // 0.1
    {0x3FB999999999999Au, 20, "0.1000000000000000055", {"5", "5", "6", "5"}},
    // 0.1 at all but its last digit, a 5: a tie
    {0x3FB999999999999Au,
     54,
     "0.10000000000000000555111512312578270211815834045410156",
     {"2", "2", "3", "2"}},
    // 0.1 whole
    {0x3FB999999999999Au,
     55,
     "0.1000000000000000055511151231257827021181583404541015625"},
    // 1/3
    {0x3FD5555555555555u, 17, "0.3333333333333333", {"1", "1", "2", "1"}},
    // 123.456
    {0x405EDD2F1A9FBE77u, 5, "123.4560", {"0", "0", "1", "0"}},
    // 1e300
    {0x7E37E43C8800759Cu,
     0,
     "1000000000000000052504760255204420248704468581108159154915854115511802457988908195786"
     "3713750804478640437044438328838781769425232353604305756447921847867069828483872009265"
     "7580373783023379478809005936895323497079994508111903896764088007465274278014249457925"
     "8788820056842838115669472196386865459400540160"},
    // inf
    {0x7FF0000000000000u, 2, "inf"},
    // -inf
    {0xFFF0000000000000u, 0, "-inf"},
    // nan
    {0x7FF8000000000000u, 1, "nan"},
    // -nan
    {0xFFF8000000000000u, 3, "-nan"},
    // signalling nan
    {0x7FF0000000000001u, 0, "nan"},
    // -signalling nan
    {0xFFF7FFFFFFFFFFFFu, 2, "-nan"},
};

INSTANTIATE_TEST_SUITE_P(Table, DoubleToFixedTest,
                         testing::Combine(testing::ValuesIn(kDoubleFixedCases),
                                          testing::ValuesIn(AllEnvironments())));

using DoubleCapacityCase = CapacityCaseOf<uint64_t>;
class DoubleToFixedCapacityTest : public testing::TestWithParam<DoubleCapacityCase> {};

TEST_P(DoubleToFixedCapacityTest, FitsOrWritesOnlyTheZeroByte) {
  ExpectFitOrZeroByte(kDoubleRoutines, GetParam());
}

constexpr uint64_t kDoubleOnePointFive = 0x3FF8000000000000u;
constexpr uint64_t kDoubleNineNineNineSix = 0x4023FDF3B645A1CBu;  // 9.996
constexpr uint64_t kDoubleSign = uint64_t{1} << 63;
constexpr uint64_t kDoubleMax = 0x7FEFFFFFFFFFFFFFu, kDoubleInfinity = 0x7FF0000000000000u;
INSTANTIATE_TEST_SUITE_P(
    Table, DoubleToFixedCapacityTest,
    testing::Values(
        DoubleCapacityCase{kDoubleOnePointFive, 2, DECIMAL_TEXT_NEAREST_EVEN, 5, "1.50"},
        DoubleCapacityCase{kDoubleOnePointFive, 2, DECIMAL_TEXT_NEAREST_EVEN, 4, nullptr},
        DoubleCapacityCase{kDoubleOnePointFive, 2, DECIMAL_TEXT_NEAREST_EVEN, 1, nullptr},
        DoubleCapacityCase{kDoubleOnePointFive, 2, DECIMAL_TEXT_NEAREST_EVEN, 0, nullptr},
        DoubleCapacityCase{kDoubleOnePointFive, 0, DECIMAL_TEXT_NEAREST_EVEN, 2, "2"},
        DoubleCapacityCase{kDoubleOnePointFive, 0, DECIMAL_TEXT_NEAREST_EVEN, 1, nullptr},
        // The carry's new digit counts: 10.00 needs one byte more than 9.99.
        DoubleCapacityCase{kDoubleNineNineNineSix, 2, DECIMAL_TEXT_NEAREST_EVEN, 6, "10.00"},
        DoubleCapacityCase{kDoubleNineNineNineSix, 2, DECIMAL_TEXT_NEAREST_EVEN, 5, nullptr},
        DoubleCapacityCase{kDoubleNineNineNineSix, 2, DECIMAL_TEXT_TOWARD_ZERO, 5, "9.99"},
        DoubleCapacityCase{kDoubleNineNineNineSix | kDoubleSign, 2, DECIMAL_TEXT_DOWNWARD, 7,
                           "-10.00"},
        DoubleCapacityCase{kDoubleNineNineNineSix | kDoubleSign, 2, DECIMAL_TEXT_DOWNWARD, 6,
                           nullptr},
        DoubleCapacityCase{kDoubleNineNineNineSix | kDoubleSign, 2, DECIMAL_TEXT_UPWARD, 6,
                           "-9.99"},
        // Far too little room: DBL_MAX's 309 digits in 16 bytes.
        DoubleCapacityCase{kDoubleMax, 2, DECIMAL_TEXT_NEAREST_EVEN, 16, nullptr},
        // Unknown directions fail with any capacity.
        DoubleCapacityCase{kDoubleOnePointFive, 2, 4, 16, nullptr},
        DoubleCapacityCase{kDoubleOnePointFive, 2, 0xFFFFFFFFu, 16, nullptr},
        DoubleCapacityCase{kDoubleInfinity, 2, 4, 16, nullptr},
        // Huge decimals: the length is 2^32 or more, past any capacity, with no overflow in
        // reaching that.
        DoubleCapacityCase{kDoubleOnePointFive, kMaxDecimals, DECIMAL_TEXT_NEAREST_EVEN,
                           0xFFFFFFFFu, nullptr},
        DoubleCapacityCase{kDoubleOnePointFive, kMaxDecimals - 2, DECIMAL_TEXT_UPWARD,
                           0xFFFFFFFFu, nullptr},
        DoubleCapacityCase{kDoubleOnePointFive | kDoubleSign, kMaxDecimals - 3,
                           DECIMAL_TEXT_TOWARD_ZERO, 0xFFFFFFFFu, nullptr},
        DoubleCapacityCase{kDoubleOnePointFive, kMaxDecimals, DECIMAL_TEXT_NEAREST_EVEN, 16,
                           nullptr},
        DoubleCapacityCase{kDoubleMax, kMaxDecimals, DECIMAL_TEXT_DOWNWARD, 3, nullptr},
        DoubleCapacityCase{1, kMaxDecimals, DECIMAL_TEXT_UPWARD, 0xFFFFFFFFu, nullptr},
        DoubleCapacityCase{kDoubleMax | kDoubleSign, kMaxDecimals - 310, DECIMAL_TEXT_UPWARD,
                           0xFFFFFFFFu, nullptr},
        // Infinities and NaNs take no decimals, however many are asked for.
        DoubleCapacityCase{kDoubleInfinity | kDoubleSign, kMaxDecimals, DECIMAL_TEXT_NEAREST_EVEN,
                           5, "-inf"},
        DoubleCapacityCase{kDoubleInfinity | kDoubleSign, kMaxDecimals, DECIMAL_TEXT_NEAREST_EVEN,
                           4, nullptr},
        DoubleCapacityCase{0x7FF8000000000000u, kMaxDecimals, DECIMAL_TEXT_UPWARD, 4, "nan"}));

}  // namespace
