// SPDX-License-Identifier: BSL-1.0
// The layout of an IEEE 754 binary interchange format, by its widths: what the fixed-notation
// conversions of every format (half, single, double) read from an encoding, written once.
// Internal to the library: not installed.
#ifndef DECIMAL_TEXT_BINARY_FORMAT_H
#define DECIMAL_TEXT_BINARY_FORMAT_H

#include <stdint.h>

namespace decimal_text {

// A format of `StoredBits` significand bits (the implicit bit of normal values not counted) and
// `ExponentWidth` exponent bits, its encodings held in `BitsType`.
template <typename BitsType, uint32_t StoredBits, uint32_t ExponentWidth>
struct BinaryFormat {
  using Bits = BitsType;
  static constexpr uint32_t kSignificandBits = StoredBits;  // stored
  static constexpr uint32_t kExponentBits = ExponentWidth;
  static constexpr uint32_t kWidth = 1 + ExponentWidth + StoredBits;
  static constexpr uint32_t kExponentMax = (1u << ExponentWidth) - 1;  // infinities and NaNs
  static constexpr uint32_t kBias = (1u << (ExponentWidth - 1)) - 1;
  static constexpr Bits kSignBit = Bits{1} << (kWidth - 1);
  static constexpr Bits kSignificandMask = (Bits{1} << StoredBits) - 1;
  static constexpr Bits kImplicitBit = Bits{1} << StoredBits;
  // A finite value is significand * 2^(exponent - kScaleBias), exponent from 1 (subnormals take
  // the smallest normal's scale) to kExponentMax - 1: kScaleBias = bias + stored bits.
  static constexpr uint32_t kScaleBias = kBias + StoredBits;
  // From this biased exponent up every value is an integer; below it every one has a fraction.
  static constexpr uint32_t kIntegerExponent = kScaleBias;
  // The most places after the point an exact expansion has (the smallest subnormal's).
  static constexpr uint32_t kPlacesMax = kScaleBias - 1;

  static_assert(kWidth == sizeof(Bits) * 8, "the encoding fills its integer type");
  static_assert(ExponentWidth >= 2 && ExponentWidth < 16, "a bias and a scale that fit 32 bits");
};

using Binary16 = BinaryFormat<uint16_t, 10, 5>;
using Binary32 = BinaryFormat<uint32_t, 23, 8>;
using Binary64 = BinaryFormat<uint64_t, 52, 11>;

static_assert(Binary32::kPlacesMax == 149 && Binary32::kIntegerExponent == 150, "2^-149");
static_assert(Binary64::kPlacesMax == 1074 && Binary64::kIntegerExponent == 1075, "2^-1074");
static_assert(Binary16::kPlacesMax == 24 && Binary16::kIntegerExponent == 25, "2^-24");

// The parts of a finite encoding: its sign, and its magnitude significand * 2^(exponent -
// Format::kScaleBias).
template <typename Format>
struct Finite {
  bool negative;
  typename Format::Bits significand;  // with the implicit bit of a normal value
  uint32_t exponent;                  // 1 to kExponentMax - 1: subnormals' is the smallest normal's
};

template <typename Format>
constexpr uint32_t BiasedExponent(typename Format::Bits bits) noexcept {
  return static_cast<uint32_t>(bits >> Format::kSignificandBits) & Format::kExponentMax;
}

// The parts of the finite value whose encoding is bits. Always in its caller: as a routine of
// its own, which GCC makes it at -Os where several paths call it, it returns the parts through
// memory, from a frame of its own below the caller's.
#if defined(__GNUC__) || defined(__clang__)
#define DECIMAL_TEXT_DECODE_INLINE __attribute__((always_inline))
#else
#define DECIMAL_TEXT_DECODE_INLINE
#endif  // __GNUC__ || __clang__
template <typename Format>
DECIMAL_TEXT_DECODE_INLINE constexpr Finite<Format> Decode(typename Format::Bits bits) noexcept {
  const uint32_t exponent = BiasedExponent<Format>(bits);
  using Bits = typename Format::Bits;
  return {(bits & Format::kSignBit) != 0,
          static_cast<Bits>((bits & Format::kSignificandMask) |
                            (exponent != 0 ? Format::kImplicitBit : Bits{0})),
          exponent != 0 ? exponent : 1};
}

}  // namespace decimal_text

#endif
