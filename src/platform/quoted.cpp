#include "platform/quoted.h"

namespace talven {

namespace {

// The length of the well-formed UTF-8 character of two to four bytes that
// starts at text[i], or 0 when none starts there (overlong forms, surrogates
// and values past U+10FFFF are none).
std::size_t Utf8Length(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned lead = byte(i);
  std::size_t length = 0;
  unsigned low = 0x80;
  unsigned high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  // Only the second byte has a narrower range; the others are plain
  // continuation bytes.
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = i + 2; k < i + length; ++k) {
    if (byte(k) < 0x80 || byte(k) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

std::string Quoted(std::string_view text) { return '"' + Printable(text) + '"'; }

std::string Printable(std::string_view text) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string quoted;
  std::size_t shown = 0;
  std::size_t i = 0;
  while (i < text.size() && shown < kQuotedCharacters) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t length = c >= 0x80 ? Utf8Length(text, i) : 1;
    if (c < 0x20 || c == 0x7F || length == 0) {
      quoted += "\\x";
      quoted += kHex[c >> 4];
      quoted += kHex[c & 0xF];
      ++i;
    } else {
      quoted.append(text.substr(i, length));
      i += length;
    }
    ++shown;
  }
  if (i < text.size()) quoted += "...";
  return quoted;
}

}  // namespace talven
