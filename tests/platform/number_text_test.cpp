// The numbers the page writes and reads, against the C++ library's own
// std::to_chars and std::from_chars on this machine, which the desktop
// program has always used: the same text, the same value, the same
// refusals.
#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace talven::platform {
namespace {

// Comparing bits tells -0 from 0, which == does not. The integer has the width of the value, four
// bytes or eight, and memcpy copies the representation without converting it.
template <typename Value>
auto BitsOf(Value value) {
  std::conditional_t<sizeof(Value) == 4, std::uint32_t, std::uint64_t> bits = 0;
  std::memcpy(&bits, &value, sizeof value);
  return bits;
}

// The library reads the start of a text; ours takes a whole text or nothing,
// and no infinity or NaN, which no caller accepts either.
template <typename Value>
void ExpectReadAsTheLibraryDoes(std::string_view text, Exponent exponent) {
  // Both start at 7, a mark that a refused text must leave in place.
  Value ours = 7, theirs = 7;
  const std::errc error = ReadNumber(text, ours, exponent);
  // The fixed format stops at an exponent: of "1e5" the library reads only "1", and the unread
  // rest makes the expected result a refusal.
  const auto format = exponent == Exponent::Allowed ? std::chars_format::general : std::chars_format::fixed;
  const auto [end, theirError] = std::from_chars(text.data(), text.data() + text.size(), theirs, format);
  std::errc expected = theirError;
  // Unread text is looked at before the range, so "1e400x" is an invalid argument and not a number
  // out of range.
  if (end != text.data() + text.size()) {
    expected = std::errc::invalid_argument;
  } else if (theirError == std::errc{} && !std::isfinite(theirs)) {
    expected = std::errc::invalid_argument;
  }
  std::string what = "\"";
  what.append(text).append("\" as ").append(sizeof(Value) == 4 ? "float" : "double");
  what.append(exponent == Exponent::Allowed ? ", exponent allowed" : ", no exponent");
  // ASSERT returns from this helper only; the calling loop goes on to its next text.
  ASSERT_EQ(error, expected) << what;
  if (expected == std::errc{}) {
    EXPECT_EQ(BitsOf(ours), BitsOf(theirs)) << what << ": " << ours << " against " << theirs;
  } else {
    EXPECT_EQ(ours, Value{7}) << what << ": the value is left as it was";
  }
}

// Each text is read four ways, as a single and a double, with and without exponents, since the
// answers can differ: "1e39" fits a double but is too large for a single.
void ExpectReadAsTheLibraryDoes(std::string_view text) {
  for (const Exponent exponent : {Exponent::Refused, Exponent::Allowed}) {
    ExpectReadAsTheLibraryDoes<float>(text, exponent);
    ExpectReadAsTheLibraryDoes<double>(text, exponent);
  }
}

TEST(NumberTextTest, ReadsAsFromCharsDoes) {
  const std::string cases[] = {
      "", "-", "+1", " 1", "1 ", "1", "-0", "0.000", "1.", ".5", "-.5", ".", "-.", "12.5x", "1.2.3", "1e5", "1E-3",
      "1e", "1e+", "2.5e+x", "1e5x", "inf", "-Infinity", "nan", "nan(abc_1)", "0x1p3", "1e39", "1e-50", "1e-40",
      "1e309", "1e-330", "4e-320", "1e400x", "340282356779733661637539395458142568448",
      "000000000000000000000000000001", "0." + std::string(50, '0') + "1",
      // Just past the midpoint of 1 and the next single: through double it
      // would be rounded twice and come out as 1.
      "1.00000005960464477539062501", "0.1", "3.4028235e38", "123456789012345678901234567890e-20",
  };
  for (const std::string& text : cases) ExpectReadAsTheLibraryDoes(text);
}

// Decimal texts of every length and scale, near and far from the midpoints
// between two singles or doubles.
TEST(NumberTextTest, ReadsTheNearestValueOfRandomDecimals) {
  // The seed is fixed and the generator's sequence is set by the standard, so a failing text comes
  // up again on the next run.
  std::mt19937_64 random(20261224);
  for (int i = 0; i < 20000; ++i) {
    std::string text = random() % 4 == 0 ? "-" : "";
    const auto digits = static_cast<int>(random() % 26 + 1);
    // With 3 digits the point falls before digit 0, 1 or 2, or at 3, which the loop never reaches,
    // so no point is written. A point at 0 gives texts such as ".407". Even when the place is
    // reached, half the texts go without.
    const auto point = static_cast<int>(random() % (digits + 1));
    for (int d = 0; d < digits; ++d) {
      if (d == point && random() % 2 == 0) text += '.';
      text += static_cast<char>('0' + random() % 10);
    }
    // Exponents run from -350 to 349, past both ends of what a double can hold, so overflow and
    // underflow are tried as well.
    if (random() % 2 == 0) text += "e" + std::to_string(static_cast<int>(random() % 700) - 350);
    ExpectReadAsTheLibraryDoes(text);
  }
}

TEST(NumberTextTest, WritesSinglesAsToCharsDoesInFixedForm) {
  const float cases[] = {0.0f, -0.0f, 1.0f, 0.1f, 100.0f, 5.5f, -7.0f, 1e-4f, 9.99999e-5f, 1.5e-5f, 1e30f,
                         8388607.5f, 16777216.0f, 18446744073709551616.0f, std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
                         std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN()};
  std::vector<float> values(std::begin(cases), std::end(cases));
  // Random bit patterns reach every scale, subnormals included.
  std::mt19937_64 random(7);
  // About one pattern in 256 is an infinity or a NaN, so these are compared many times over, with
  // both signs.
  for (int i = 0; i < 200000; ++i) {
    const auto bits = static_cast<std::uint32_t>(random());
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    values.push_back(value);
  }
  for (const float value : values) {
    // Fixed form has no exponent to shorten it, yet 128 is ample: the largest single takes 39
    // digits, and the smallest subnormal 47 characters.
    char theirs[128];
    const auto [end, error] = std::to_chars(theirs, theirs + sizeof theirs, value, std::chars_format::fixed);
    ASSERT_EQ(error, std::errc{});
    // ASSERT ends the test at the first difference instead of reporting up to 200,000 of them. The
    // bits identify the value exactly, even a NaN.
    ASSERT_EQ(ShortestFixedText(value), std::string(theirs, end)) << "bits " << BitsOf(value);
  }
}

TEST(NumberTextTest, WritesAtAPrecisionAsToCharsDoes) {
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> exponent(-12, 12);
  // 0.125, 0.375 and 2.5 are exact in binary, so cutting them one digit short is a true tie, where
  // the rounding rule shows.
  std::vector<double> values = {0.0, -0.0, 0.125, 0.375, 2.5, -2.5, 1e300, 5e-324, 0.05, 1e15, 123456.789};
  for (int i = 0; i < 50000; ++i) {
    values.push_back(std::pow(10.0, exponent(random)) * (random() % 2 == 0 ? 1 : -1));
  }
  for (const double value : values) {
    // One draw from 0 to 18 serves three checks: 13, for instance, means 3 decimals in fixed form,
    // 13 significant digits for the double and 3 for the single.
    const auto digits = static_cast<int>(random() % 19);
    // In fixed form 1e300 alone needs 301 digits, besides the point and up to 9 decimals.
    char theirs[400];
    const auto fixed = std::to_chars(theirs, theirs + sizeof theirs, value, std::chars_format::fixed, digits % 10);
    EXPECT_EQ(FixedText(value, digits % 10), std::string(theirs, fixed.ptr)) << value << " at " << digits % 10;

    // General form turns to an exponent for very large and small values, so 64 characters hold any
    // of these. FormatSignificant returns the end of what it wrote, and the string is built from
    // that range.
    char ours[64];
    const auto general = std::to_chars(theirs, theirs + sizeof theirs, value, std::chars_format::general, digits);
    EXPECT_EQ(std::string(ours, FormatSignificant(ours, ours + sizeof ours, value, digits)),
              std::string(theirs, general.ptr))
        << value << " to " << digits;
    // Narrowed once, before either side formats it, so that both write the same single.
    const auto single = static_cast<float>(value);
    const auto singleGeneral =
        std::to_chars(theirs, theirs + sizeof theirs, single, std::chars_format::general, digits % 10);
    EXPECT_EQ(std::string(ours, FormatSignificant(ours, ours + sizeof ours, single, digits % 10)),
              std::string(theirs, singleGeneral.ptr))
        << single << " to " << digits % 10;
  }
}

}  // namespace
}  // namespace talven::platform
