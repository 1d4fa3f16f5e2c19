// The floating-point conversions the page is built with, against the C++
// library's own std::from_chars and std::to_chars on this machine: the same
// end, the same error, the same bits, the same text.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "platform/char_conversion.h"

namespace talven::platform {
namespace {

template <typename Value>
using Bits = std::conditional_t<sizeof(Value) == 4, std::uint32_t, std::uint64_t>;

constexpr std::chars_format kFormats[] = {std::chars_format::fixed, std::chars_format::scientific,
                                          std::chars_format::general};

template <typename Value>
void ExpectSameReading(std::string_view text, std::chars_format format) {
  Value ours = 7, theirs = 7;
  const auto a = FromChars(text.data(), text.data() + text.size(), ours, format);
  const auto b = std::from_chars(text.data(), text.data() + text.size(), theirs, format);
  // Appended piece by piece: GCC 12's optimiser sees overlapping copies in
  // the chain of "..." + string.
  std::string what = "\"";
  what.append(text).append("\" as ").append(sizeof(Value) == 4 ? "float" : "double").append(" format ");
  what.append(std::to_string(static_cast<int>(format)));
  EXPECT_EQ(a.ec, b.ec) << what;
  EXPECT_EQ(a.ptr - text.data(), b.ptr - text.data()) << what;
  if (std::isnan(theirs)) {
    EXPECT_TRUE(std::isnan(ours)) << what;
  } else {
    EXPECT_EQ(std::bit_cast<Bits<Value>>(ours), std::bit_cast<Bits<Value>>(theirs))
        << what << ": " << ours << " against " << theirs;
  }
}

TEST(CharConversionTest, ReadsAsFromCharsDoes) {
  const char* cases[] = {
      "", "-", "+1", " 1", "1", "-0", "0.000", "1.", ".5", "-.5", ".", "12.5x", "1e5", "1E-3", "1e", "1e+",
      "2.5e+x", "inf", "-Infinity", "INFx", "nan", "nan(abc_1)", "nan(", "nan()x", "1e39", "1e-50", "1e-40",
      "1e309", "1e-330", "4e-320", "340282356779733661637539395458142568448", "000000000000000000000000000001",
      // Just past the midpoint of 1 and the next single: through double it
      // would be rounded twice and come out as 1.
      "1.00000005960464477539062501", "0.1", "3.4028235e38", "123456789012345678901234567890e-20",
  };
  for (const char* text : cases) {
    for (const std::chars_format format : kFormats) {
      ExpectSameReading<float>(text, format);
      ExpectSameReading<double>(text, format);
    }
  }
}

template <typename Value>
void ExpectSameText(Value value, std::chars_format format, std::optional<int> precision = std::nullopt) {
  char ours[1200], theirs[1200];
  const auto a = precision ? ToChars(ours, ours + sizeof ours, value, format, *precision)
                           : ToChars(ours, ours + sizeof ours, value, format);
  const auto b = precision ? std::to_chars(theirs, theirs + sizeof theirs, value, format, *precision)
                           : std::to_chars(theirs, theirs + sizeof theirs, value, format);
  ASSERT_EQ(a.ec, b.ec) << value;
  EXPECT_EQ(std::string(ours, a.ptr), std::string(theirs, b.ptr))
      << std::bit_cast<Bits<Value>>(value) << " format "
      << static_cast<int>(format) << " precision " << precision.value_or(-1);
}

// Every kind of single (random bit patterns cover the whole range,
// subnormals included) and doubles of the sizes the program prints.
TEST(CharConversionTest, WritesAsToCharsDoes) {
  std::mt19937_64 random(20261223);
  for (int i = 0; i < 20000; ++i) {
    const auto value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    ExpectSameText(value, std::chars_format::fixed);
    ExpectSameText(value, std::chars_format::scientific);
    ExpectSameText(value, std::chars_format::general, static_cast<int>(random() % 10));
  }
  std::uniform_real_distribution<double> exponent(-12, 12);
  for (int i = 0; i < 5000; ++i) {
    const double value = std::pow(10.0, exponent(random)) * (random() % 2 == 0 ? 1 : -1);
    ExpectSameText(value, std::chars_format::fixed);
    ExpectSameText(value, std::chars_format::scientific);
    for (const std::chars_format format : kFormats) ExpectSameText(value, format, static_cast<int>(random() % 18));
  }
  for (const float value : {0.0f, -0.0f, 1.0f, 100.0f, 1e30f, 0.5f, 5.5f, -7.0f, 1e-45f}) {
    ExpectSameText(value, std::chars_format::fixed);
    ExpectSameText(value, std::chars_format::scientific);
  }
  // Too little room is an error, not a cut text.
  char small[3];
  EXPECT_EQ(ToChars(small, small + sizeof small, 1234.5f, std::chars_format::fixed).ec, std::errc::value_too_large);
}

// What the program reads and writes with them: an offset of hours back to
// the same single.
TEST(CharConversionTest, ReadsBackWhatItWrites) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> hours(-24, 24);
  for (int i = 0; i < 10000; ++i) {
    const float value = hours(random);
    char text[64];
    const auto written = ToChars(text, text + sizeof text, value, std::chars_format::fixed);
    float back = 0;
    const auto read = FromChars(text, written.ptr, back, std::chars_format::fixed);
    EXPECT_EQ(read.ptr, written.ptr);
    EXPECT_EQ(back, value) << std::string(text, written.ptr);
  }
}

}  // namespace
}  // namespace talven::platform
