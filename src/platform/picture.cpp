#include "platform/picture.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace talven::platform {

namespace {

std::string PadLeft(const std::string& text, std::size_t width) {
  if (text.size() >= width) return text;
  return std::string(width - text.size(), ' ') + text;
}

// The number of decimal places in the exact decimal expansion of a finite
// magnitude: a double is an integer times 2^-k, which has exactly k places.
int ExactPlaces(double magnitude) {
  if (magnitude == 0) return 0;
  int exponent = 0;
  std::frexp(magnitude, &exponent);
  // magnitude = mantissa * 2^(exponent - 53), the mantissa a 53-bit integer,
  // subnormal values included.
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(magnitude, 53 - exponent));
  const int places = 53 - exponent - std::countr_zero(mantissa);
  return std::max(places, 0);
}

// The magnitude with that many places after the point, however many.
std::string PrintFixed(double magnitude, int places) {
  const int length = std::snprintf(nullptr, 0, "%.*f", places, magnitude);
  std::string printed(static_cast<std::size_t>(length), '\0');
  std::snprintf(printed.data(), printed.size() + 1, "%.*f", places, magnitude);
  return printed;
}

// The decimal expansion of the magnitude, exact to at least places + 1 digits
// after the point: printed to all of its own places, the printer never rounds,
// and the rounding below decides on the true binary value.
std::string DigitsBeyond(double magnitude, int places) {
  return PrintFixed(magnitude, std::max(ExactPlaces(magnitude), places + 1));
}

// The value rounded to `places` decimals, halves away from zero, as
// "digits[.digits]" without sign; leading zeros of the integer part removed.
std::string RoundedMagnitude(double magnitude, int places) {
  const std::string exact = DigitsBeyond(magnitude, places);
  const std::size_t point = exact.find('.');
  std::string digits = exact.substr(0, point) + exact.substr(point + 1, static_cast<std::size_t>(places));
  const char next = exact[point + 1 + static_cast<std::size_t>(places)];
  if (next >= '5') {
    std::size_t i = digits.size();
    while (i > 0) {
      --i;
      if (digits[i] == '9') {
        digits[i] = '0';
      } else {
        ++digits[i];
        break;
      }
      if (i == 0) digits.insert(digits.begin(), '1');
    }
  }
  const std::size_t intLength = digits.size() - static_cast<std::size_t>(places);
  std::string intPart = digits.substr(0, intLength);
  const std::size_t firstNonZero = intPart.find_first_not_of('0');
  intPart = firstNonZero == std::string::npos ? "0" : intPart.substr(firstNonZero);
  if (places == 0) return intPart;
  return intPart + "." + digits.substr(intLength);
}

std::string FormatNumber(double value, std::size_t width, int places) {
  if (std::isnan(value)) return PadLeft("NaN", width);
  const std::string sign = std::signbit(value) && value != 0 ? "-" : "";
  if (std::isinf(value)) {
    const std::string text = sign + "Inf";
    return text.size() <= width ? PadLeft(text, width) : "%" + text;
  }
  const std::string body = RoundedMagnitude(std::fabs(value), places);
  const std::string full = sign + body;
  if (full.size() <= width) return PadLeft(full, width);
  // A value below 1 drops its "0" before the point when only that makes it fit.
  if (places > 0 && body[0] == '0') {
    const std::string shortForm = sign + body.substr(1);
    if (shortForm.size() <= width) return PadLeft(shortForm, width);
  }
  return "%" + full;
}

std::string FormatString(const std::string& text, std::size_t width) {
  std::string out = text.substr(0, width);
  out.resize(width, ' ');
  return out;
}

}  // namespace

std::string FormatPicture(std::string_view picture, std::span<const PictureItem> items) {
  std::string out;
  std::size_t next = 0;
  std::size_t i = 0;
  const std::size_t n = picture.size();
  while (i < n) {
    const char c = picture[i];
    const bool numeric = c == '#' || (c == '.' && i + 1 < n && picture[i + 1] == '#');
    if (numeric) {
      std::size_t width = 0;
      int places = 0;
      bool seenPoint = false;
      while (i < n) {
        if (picture[i] == '#') {
          if (seenPoint) ++places;
        } else if (picture[i] == '.' && !seenPoint && i + 1 < n && picture[i + 1] == '#') {
          seenPoint = true;
        } else {
          break;
        }
        ++width;
        ++i;
      }
      if (next >= items.size()) return out;
      const PictureItem& item = items[next++];
      if (const auto* f = std::get_if<float>(&item)) {
        out += FormatNumber(static_cast<double>(*f), width, places);
      } else if (const auto* d = std::get_if<double>(&item)) {
        out += FormatNumber(*d, width, places);
      } else {
        out += PadLeft("?", width);
      }
      continue;
    }
    if (c == '\\') {
      std::size_t j = i + 1;
      while (j < n && picture[j] == ' ') ++j;
      if (j < n && picture[j] == '\\') {
        const std::size_t width = j - i + 1;
        i = j + 1;
        if (next >= items.size()) return out;
        const PictureItem& item = items[next++];
        const auto* s = std::get_if<std::string>(&item);
        out += FormatString(s != nullptr ? *s : std::string("?"), width);
        continue;
      }
    }
    if (c == '!') {
      ++i;
      if (next >= items.size()) return out;
      const PictureItem& item = items[next++];
      const auto* s = std::get_if<std::string>(&item);
      out += s == nullptr ? '?' : (s->empty() ? ' ' : (*s)[0]);
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

}  // namespace talven::platform
