#include "platform/number_text.h"

#include <fmt/compile.h>
#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdlib>

namespace talven::platform {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// strtof straight to the nearest single: through double, a text just past
// the midpoint of two singles would be rounded twice.
float FromText(const std::string& text, float) { return std::strtof(text.c_str(), nullptr); }
double FromText(const std::string& text, double) { return std::strtod(text.c_str(), nullptr); }

template <typename Value>
std::errc Read(std::string_view text, Value& value, Exponent exponent) {
  // The pattern is checked here, so that the C library, which takes more
  // (blanks, "+", hexadecimal, "inf"), sees only what it reads the same way.
  std::size_t at = 0;
  if (at < text.size() && text[at] == '-') ++at;
  std::size_t digits = 0;
  bool nonZero = false;
  for (; at < text.size() && IsDigit(text[at]); ++at, ++digits) nonZero = nonZero || text[at] != '0';
  if (at < text.size() && text[at] == '.') {
    for (++at; at < text.size() && IsDigit(text[at]); ++at, ++digits) nonZero = nonZero || text[at] != '0';
  }
  if (digits == 0) return std::errc::invalid_argument;
  if (exponent == Exponent::Allowed && at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    std::size_t power = at + 1;
    if (power < text.size() && (text[power] == '+' || text[power] == '-')) ++power;
    if (power < text.size() && IsDigit(text[power])) {
      while (power < text.size() && IsDigit(text[power])) ++power;
      at = power;
    }
  }
  if (at != text.size()) return std::errc::invalid_argument;

  const Value read = FromText(std::string(text), Value{});
  if (std::isinf(read) || (read == 0 && nonZero)) return std::errc::result_out_of_range;
  value = read;
  return std::errc{};
}

// Compiled formats: fmt's writer for the one type and form each needs,
// without the run-time reading of a format for every type of argument. A
// single at a precision is written as the double of the same value, which
// has the same digits.
char* Significant(char* first, char* last, double value, int digits) {
  return fmt::format_to_n(first, static_cast<std::size_t>(last - first), FMT_COMPILE("{:.{}g}"), value, digits).out;
}

std::string Fixed(double value, int places) { return fmt::format(FMT_COMPILE("{:.{}f}"), value, places); }

}  // namespace

std::errc ReadNumber(std::string_view text, float& value, Exponent exponent) { return Read(text, value, exponent); }

std::errc ReadNumber(std::string_view text, double& value, Exponent exponent) { return Read(text, value, exponent); }

// fmt's shortest digits of a single ("{}") are the fewest that read back to
// it, and the nearest of those. A single that is not whole lies below 2^23,
// and every decimal that reads back to it has the same whole part (each
// whole number there is a single of its own), so the fewest digits are also
// the fewest after the point: without their exponent they are the fixed
// text. A whole single is written as its exact value: as short as any text
// that reads back to it, and the nearest. This keeps fmt's writing at a
// precision out of the page, 26 KB of it.
std::string ShortestFixedText(float value) {
  if (!std::isfinite(value)) return fmt::format(FMT_COMPILE("{}"), value);
  if (std::signbit(value)) return '-' + ShortestFixedText(-value);
  // Below 2^128, and whole: the integer conversion is exact.
  if (std::trunc(value) == value) return fmt::format(FMT_COMPILE("{}"), static_cast<__uint128_t>(value));
  const std::string text = fmt::format(FMT_COMPILE("{}"), value);
  const std::size_t e = text.find('e');
  if (e == std::string::npos) return text;
  // Below 1e-4 fmt writes "1.5e-05"; the digits go behind the point's zeros.
  // (Above 1e16, where its exponent would be positive, every single is whole.)
  int exponent = 0;
  std::from_chars(text.data() + e + 1, text.data() + text.size(), exponent);
  std::string digits = text.substr(0, e);
  digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
  std::string fixed = "0.";
  fixed.append(static_cast<std::size_t>(-exponent - 1), '0');
  return fixed + digits;
}

std::string FixedText(double value, int places) { return Fixed(value, places); }

char* FormatSignificant(char* first, char* last, float value, int digits) {
  return Significant(first, last, static_cast<double>(value), digits);
}

char* FormatSignificant(char* first, char* last, double value, int digits) {
  return Significant(first, last, value, digits);
}

}  // namespace talven::platform
