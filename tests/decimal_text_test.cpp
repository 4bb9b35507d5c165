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

}  // namespace
