#include "platform/quoted.h"

#include <gtest/gtest.h>

#include <string>

namespace talven {
namespace {

TEST(Quoted, ShowsControlBytesAndBrokenUtf8AsHexAndKeepsCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {"dusk", "\"dusk\""},
      {"", "\"\""},
      {"a\x1b[31mb", "\"a\\x1B[31mb\""},
      {std::string("\0\r\n\t\x7f", 5), "\"\\x00\\x0D\\x0A\\x09\\x7F\""},
      {"caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x8C\x99", "\"caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x8C\x99\""},  // UTF-8 kept
      {"\xC3", "\"\\xC3\""},                        // cut-off sequence
      {"\xC0\xAF", "\"\\xC0\\xAF\""},               // overlong "/"
      {"\xED\xA0\x80", "\"\\xED\\xA0\\x80\""},      // a surrogate
      {"\x9b" "31m", "\"\\x9B31m\""},               // the C1 CSI a terminal may act on
      {"\xF4\x90\x80\x80", "\"\\xF4\\x90\\x80\\x80\""},  // past U+10FFFF
  };
  for (const auto& [text, quoted] : cases) EXPECT_EQ(Quoted(text), quoted) << quoted;
  EXPECT_EQ(Printable("out\n.png"), "out\\x0A.png");
}

TEST(Quoted, CutsLongTextAtTwoHundredCharacters) {
  EXPECT_EQ(Quoted(std::string(200, 'x')), '"' + std::string(200, 'x') + '"');
  EXPECT_EQ(Quoted(std::string(131071, 'x')), '"' + std::string(200, 'x') + "...\"");
  // Characters, not bytes, are counted, and none is split.
  std::string accents;
  for (int i = 0; i < 201; ++i) accents += "\xC3\xA9";
  EXPECT_EQ(Quoted(accents), '"' + accents.substr(0, 400) + "...\"");
  EXPECT_EQ(Quoted(std::string(201, '\x01')).size(), 2 + 200 * 4 + 3u);
}

}  // namespace
}  // namespace talven
