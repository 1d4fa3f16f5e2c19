// Numbers as text and back, the same in the desktop program and in the page,
// whose C++ library has neither the floating-point std::to_chars nor
// std::from_chars: written with fmt, read with the C library's strtof and
// strtod, which read the "C" locale's point since the program never sets
// another.
#pragma once

#include <charconv>
#include <string>
#include <string_view>
#include <system_error>

namespace talven::platform {

// Whether a number read may carry an exponent ("2.5e-3").
enum class Exponent { Refused, Allowed };

// The whole text as the nearest float or double: an optional "-" (no "+",
// no blanks), digits with an optional point and at least one digit ("5.",
// ".5"), then an exponent where allowed; nothing else, and no infinity or
// NaN. std::errc{} with the value; invalid_argument when the text is not
// such a number; result_out_of_range, the value untouched, when it lies
// beyond the type's range or is so small that it would read as 0.
std::errc ReadNumber(std::string_view text, float& value, Exponent exponent);
std::errc ReadNumber(std::string_view text, double& value, Exponent exponent);

// The shortest text without an exponent that reads back to the same single,
// as std::to_chars writes it in fixed form: whole numbers without a point,
// fractions with only the digits they need, large ones with every digit of
// their exact value ("1e30f" is "1000000015047466219876688855040").
std::string ShortestFixedText(float value);

// As printf's "%.*f": that many digits after the point.
std::string FixedText(double value, int places);

// As printf's "%.*g" (that many significant digits, no trailing zeros, an
// exponent for very large and small values), written into [first, last),
// cut short where it has no room; returns the end of the text.
char* FormatSignificant(char* first, char* last, float value, int digits);
char* FormatSignificant(char* first, char* last, double value, int digits);

// The same text by the fastest way the C++ library offers. A year of records
// at a minute's step is some 17 million numbers, and the library's own
// std::to_chars writes them in half fmt's time; where it has none, fmt.
template <typename Value>
char* WriteSignificant(char* first, char* last, Value value, int digits) {
#if defined(__cpp_lib_to_chars)
  return std::to_chars(first, last, value, std::chars_format::general, digits).ptr;
#else
  return FormatSignificant(first, last, value, digits);
#endif
}

}  // namespace talven::platform
