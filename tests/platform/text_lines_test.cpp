#include "platform/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talven::platform {
namespace {

// Each line as its text and its end joined by '|'.
std::vector<std::string> Split(std::string_view text) {
  std::vector<std::string> lines;
  TextLines reader(text);
  while (const std::optional<TextLine> line = reader.Next()) {
    EXPECT_EQ(line->number, static_cast<int>(lines.size()) + 1) << text;
    EXPECT_EQ(reader.Rest(), text.substr(line->next)) << text;
    lines.push_back(std::string(line->text) + "|" + std::string(line->end));
  }
  return lines;
}

TEST(TextLines, SplitsAtLfWithTheCrBeforeItPartOfTheEnd) {
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"", {}},
      {"\n", {"|\n"}},
      {"a\r\nb\nc", {"a|\r\n", "b|\n", "c|"}},
      {"a\r\n\r\n", {"a|\r\n", "|\r\n"}},   // no line after the last end
      {"a\rb\r", {"a\rb|\r"}},             // a CR alone ends no line, but at the very end it is the end
      {"\r", {"|\r"}},
      {"a\r\r\n", {"a\r|\r\n"}},
      {std::string("x\0y\n", 4), {std::string("x\0y|\n", 5)}},
  };
  for (const auto& [text, lines] : cases) EXPECT_EQ(Split(text), lines) << text;
}

}  // namespace
}  // namespace talven::platform
