#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/browser_keys.h"

namespace talven::platform {
namespace {

TEST(BrowserKeysTest, KeysAsTheWindowGivesThem) {
  const std::pair<const char*, std::string> cases[] = {
      {"z", "z"},
      {"Z", "Z"},  // case kept: Z zooms out, z in
      {"5", "5"},
      {"-", "-"},
      {" ", " "},
      {"~", "~"},
      {"Enter", "\r"},
      {"Backspace", "\b"},
      {"Escape", "\x1b"},
      {"Tab", "\t"},
      {"ArrowUp", std::string("\0H", 2)},
      {"F1", std::string("\0;", 2)},
      {"F12", std::string("\0\x86", 2)},
      {"Delete", std::string("\0S", 2)},
      {"\xC3\xA9", "\x82"},  // é
      {"\xC2\xB0", "\xF8"},  // the degree sign
      {"\xE2\x96\x88", "\xDB"},  // the full block
      {"\xE2\x82\xAC", ""},  // the euro sign is not in the character set
      {"\xF0\x9F\x94\xAD", ""},  // nor is a telescope
      {"Shift", ""},
      {"F11", ""},  // the browser's own fullscreen
      {"Unidentified", ""},
      {"", ""},
      {"\x7F", ""},
      {"\xC3", ""},  // cut off
      {"ab", ""},
  };
  for (const auto& [name, key] : cases) EXPECT_EQ(BrowserKey(name), key) << name;
}

}  // namespace
}  // namespace talven::platform
