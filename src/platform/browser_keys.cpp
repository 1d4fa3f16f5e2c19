#include "platform/browser_keys.h"

#include <array>
#include <utility>

#include "platform/cp437.h"

namespace talven::platform {

namespace {

// Named keys and what the window gives for them.
constexpr std::array<std::pair<std::string_view, std::string_view>, 25> kNamedKeys{{
    {"Enter", "\r"},
    {"Backspace", "\b"},
    {"Escape", "\x1b"},
    {"Tab", "\t"},
    {"F1", std::string_view("\0\x3B", 2)},
    {"F2", std::string_view("\0\x3C", 2)},
    {"F3", std::string_view("\0\x3D", 2)},
    {"F4", std::string_view("\0\x3E", 2)},
    {"F5", std::string_view("\0\x3F", 2)},
    {"F6", std::string_view("\0\x40", 2)},
    {"F7", std::string_view("\0\x41", 2)},
    {"F8", std::string_view("\0\x42", 2)},
    {"F9", std::string_view("\0\x43", 2)},
    {"F10", std::string_view("\0\x44", 2)},
    {"F12", std::string_view("\0\x86", 2)},
    {"Home", std::string_view("\0\x47", 2)},
    {"ArrowUp", std::string_view("\0\x48", 2)},
    {"PageUp", std::string_view("\0\x49", 2)},
    {"ArrowLeft", std::string_view("\0\x4B", 2)},
    {"ArrowRight", std::string_view("\0\x4D", 2)},
    {"End", std::string_view("\0\x4F", 2)},
    {"ArrowDown", std::string_view("\0\x50", 2)},
    {"PageDown", std::string_view("\0\x51", 2)},
    {"Insert", std::string_view("\0\x52", 2)},
    {"Delete", std::string_view("\0\x53", 2)},
}};

// The one code point a name of one character spells, or none.
bool SingleCodePoint(std::string_view utf8, char32_t& point) {
  if (utf8.empty()) return false;
  const auto lead = static_cast<unsigned char>(utf8[0]);
  std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
  if (length == 0 || utf8.size() != length) return false;
  point = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(utf8[i]);
    if ((next & 0xC0) != 0x80) return false;
    point = (point << 6) | (next & 0x3F);
  }
  return true;
}

}  // namespace

std::string BrowserKey(std::string_view name) {
  for (const auto& [key, given] : kNamedKeys) {
    if (name == key) return std::string(given);
  }
  char32_t point = 0;
  // Control characters are not typed as text; the named keys above give
  // the ones the program knows.
  if (!SingleCodePoint(name, point) || point < 0x20 || point == 0x7F) return "";
  if (point < 0x7F) return std::string(1, static_cast<char>(point));
  // Beyond ASCII only the upper half of the character set holds typeable
  // characters, as for the window.
  for (std::size_t byte = 128; byte < kCp437ToUnicode.size(); ++byte) {
    if (kCp437ToUnicode[byte] == point) return std::string(1, static_cast<char>(byte));
  }
  return "";
}

}  // namespace talven::platform
