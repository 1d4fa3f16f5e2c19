/*
 * Turns float and double values into text and back over a plain character range, reporting through
 * the result types of std::from_chars and std::to_chars. Reading first scans the text to settle
 * where the number ends, then lets the C library convert a copy of just that stretch. Writing
 * builds the text with snprintf in a string and copies it to the caller's range only if it fits
 * whole. Nothing is kept between calls, but strtof, strtod and snprintf follow the C numeric
 * locale, and the scan takes only '.' as the decimal point.
 */
#include "platform/char_conversion.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace talven::platform {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The word must be in lower case: setting bit 0x20 folds 'I' (0x49) to 'i' (0x69). Text that ends
// inside the word does not match.
bool StartsWithNoCase(const char* at, const char* last, const char* word) {
  for (; *word != '\0'; ++at, ++word) {
    if (at == last || (*at | 0x20) != *word) return false;
  }
  return true;
}

// The C library reads the text: only what the pattern took, copied so that
// it ends there, and in the one form strtod and from_chars share.
template <typename Value>
Value ReadNumber(const std::string& text) {
  // A float is read by strtof directly, since going through double could round twice and land on a
  // neighbouring float.
  if constexpr (sizeof(Value) == sizeof(float)) {
    return std::strtof(text.c_str(), nullptr);
  } else {
    return std::strtod(text.c_str(), nullptr);
  }
}

template <typename Value>
std::from_chars_result Parse(const char* first, const char* last, Value& value, std::chars_format format) {
  const std::from_chars_result none{first, std::errc::invalid_argument};
  if (format == std::chars_format::hex || (format & std::chars_format::general) == std::chars_format{}) return none;
  const char* at = first;
  // Only a minus is taken. A leading '+' or space stays in place and ends as "no digits" below.
  const bool negative = at != last && *at == '-';
  if (negative) ++at;

  // Infinity and not-a-number need no digits.
  if (StartsWithNoCase(at, last, "inf")) {
    // The longer word counts only when complete: "infin" takes three characters and leaves "in"
    // unread.
    at += StartsWithNoCase(at, last, "infinity") ? 8 : 3;
    value = negative ? -std::numeric_limits<Value>::infinity() : std::numeric_limits<Value>::infinity();
    return {at, std::errc{}};
  }
  if (StartsWithNoCase(at, last, "nan")) {
    at += 3;
    // "(letters, digits, _)" belongs to it only when closed.
    if (at != last && *at == '(') {
      const char* close = at + 1;
      while (close != last && (IsDigit(*close) || std::isalpha(static_cast<unsigned char>(*close)) || *close == '_')) {
        ++close;
      }
      if (close != last && *close == ')') at = close + 1;
    }
    value = negative ? -std::numeric_limits<Value>::quiet_NaN() : std::numeric_limits<Value>::quiet_NaN();
    return {at, std::errc{}};
  }

  const char* digitsStart = at;
  // Tells a written zero from a number too small to hold, since both read back as 0.
  bool nonZero = false;
  std::size_t digits = 0;
  for (; at != last && IsDigit(*at); ++at, ++digits) nonZero = nonZero || *at != '0';
  if (at != last && *at == '.') {
    ++at;
    for (; at != last && IsDigit(*at); ++at, ++digits) nonZero = nonZero || *at != '0';
  }
  // "5." and ".5" pass; "", "-" and "." do not.
  if (digits == 0) return none;
  const char* mantissaEnd = at;

  const bool scientific = (format & std::chars_format::scientific) != std::chars_format{};
  const bool fixed = (format & std::chars_format::fixed) != std::chars_format{};
  if (scientific && at != last && (*at == 'e' || *at == 'E')) {
    // Looked at ahead of `at`, which moves only once a digit is found: "1e+" reads as 1 and stops
    // at the 'e'.
    const char* exponent = at + 1;
    if (exponent != last && (*exponent == '+' || *exponent == '-')) ++exponent;
    if (exponent != last && IsDigit(*exponent)) {
      while (exponent != last && IsDigit(*exponent)) ++exponent;
      at = exponent;
    }
  }
  if (scientific && !fixed && at == mantissaEnd) return none;  // the exponent is required

  std::string text = negative ? "-" : "";
  text.append(digitsStart, at);
  const Value read = ReadNumber<Value>(text);
  // Written infinities returned earlier, so one here means overflow, as from "1e999"; "1e-999"
  // reads as 0 with a nonzero digit. Both leave `value` untouched, with the pointer past the
  // number.
  if (std::isinf(read) || (read == 0 && nonZero)) return {at, std::errc::result_out_of_range};
  value = read;
  return {at, std::errc{}};
}

// printf's text for the value at that precision; false when printf fails.
template <typename Value>
bool Print(std::string& out, Value value, char conversion, int precision) {
  char directive[] = "%.*_";
  directive[3] = conversion;
  // The first call only measures; the second needs room for the terminating zero, which the last
  // resize drops.
  const int length = std::snprintf(nullptr, 0, directive, precision, static_cast<double>(value));
  if (length < 0) return false;
  out.resize(static_cast<std::size_t>(length) + 1);
  std::snprintf(out.data(), out.size(), directive, precision, static_cast<double>(value));
  out.resize(static_cast<std::size_t>(length));
  return true;
}

// Writes no terminating zero, and nothing at all when the text does not fit.
std::to_chars_result Place(char* first, char* last, const std::string& text) {
  if (text.size() > static_cast<std::size_t>(last - first)) return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc{}};
}

// The fewest digits after the point (fixed) or after the first digit
// (scientific) that read back to the value: printf rounds to the nearest at
// each precision, so the first that reads back is also the nearest of its
// length.
template <typename Value>
std::string Shortest(Value value, char conversion) {
  std::string text;
  // A double's exact decimal expansion ends within 1074 places, so the fixed form matches before
  // the limit. For 0.1, precision 0 gives "0", which fails, and precision 1 gives "0.1", which
  // reads back.
  const int most = conversion == 'f' ? 1100 : std::numeric_limits<Value>::max_digits10;
  for (int precision = 0; precision <= most; ++precision) {
    Print(text, value, conversion, precision);
    if (ReadNumber<Value>(text) == value) break;
  }
  return text;
}

// printf writes the exponent with at least two digits, as to_chars does.
template <typename Value>
std::to_chars_result Format(char* first, char* last, Value value, std::chars_format format) {
  // Must come before Shortest, whose comparison a NaN never meets. The sign comes from signbit
  // because `value < 0` is false for a NaN.
  if (std::isnan(value)) return Place(first, last, std::signbit(value) ? "-nan" : "nan");
  if (std::isinf(value)) return Place(first, last, value < 0 ? "-inf" : "inf");
  if (format == std::chars_format::fixed) return Place(first, last, Shortest(value, 'f'));
  if (format == std::chars_format::scientific) return Place(first, last, Shortest(value, 'e'));
  return {last, std::errc::value_too_large};  // general and hex are not needed here
}

template <typename Value>
std::to_chars_result FormatWithPrecision(char* first, char* last, Value value, std::chars_format format,
                                         int precision) {
  if (precision < 0) precision = 6;
  const char conversion = format == std::chars_format::fixed        ? 'f'
                          : format == std::chars_format::scientific ? 'e'
                          : format == std::chars_format::general    ? 'g'
                                                                    : '\0';
  std::string text;
  // The conversion is tested first, so that Print never gets a directive cut short by '\0'.
  if (conversion == '\0' || !Print(text, value, conversion, precision)) return {last, std::errc::value_too_large};
  return Place(first, last, text);
}

}  // namespace

std::from_chars_result FromChars(const char* first, const char* last, float& value, std::chars_format format) {
  return Parse(first, last, value, format);
}
std::from_chars_result FromChars(const char* first, const char* last, double& value, std::chars_format format) {
  return Parse(first, last, value, format);
}
std::to_chars_result ToChars(char* first, char* last, float value, std::chars_format format) {
  return Format(first, last, value, format);
}
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format) {
  return Format(first, last, value, format);
}
std::to_chars_result ToChars(char* first, char* last, float value, std::chars_format format, int precision) {
  return FormatWithPrecision(first, last, value, format, precision);
}
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format, int precision) {
  return FormatWithPrecision(first, last, value, format, precision);
}

}  // namespace talven::platform
