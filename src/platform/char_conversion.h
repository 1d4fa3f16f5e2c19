// Floating-point text conversions with the meaning of std::from_chars and
// std::to_chars, built on the C library's strtod and snprintf: for a C++
// library that lacks the floating-point forms (the one the page is built
// with), libcxx_compat.h makes these the std ones.
#pragma once

#include <charconv>

namespace talven::platform {

// As std::from_chars: an optional "-" (no "+", no leading blanks), then
// "inf", "infinity", "nan" or "nan(...)" in any case, or decimal digits with
// an optional point, and for a format with the scientific bit an exponent
// (required for scientific alone). result_out_of_range, value untouched,
// when the number is beyond the type's range or so small that it becomes 0.
// chars_format::hex is not taken: invalid_argument.
std::from_chars_result FromChars(const char* first, const char* last, float& value, std::chars_format format);
std::from_chars_result FromChars(const char* first, const char* last, double& value, std::chars_format format);

// As std::to_chars with a format and no precision: the fewest digits that
// read back to the same value, in fixed or scientific form; value_too_large
// when it does not fit, and for general and hex, which nothing here needs.
std::to_chars_result ToChars(char* first, char* last, float value, std::chars_format format);
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format);

// As std::to_chars with a precision: what printf's %.*f, %.*e and %.*g give.
std::to_chars_result ToChars(char* first, char* last, float value, std::chars_format format, int precision);
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format, int precision);

}  // namespace talven::platform
