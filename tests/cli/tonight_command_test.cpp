// `talven tonight`: its arguments, and what it says of a night in which
// things do not happen. Its times are held against python3-ephem in
// tests/night/tonight_vs_ephem.py.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_test_support.h"

namespace talven {
namespace {

using test::CommandRun;
using test::Invoke;

TEST(TonightCommand, BadArgumentsGetOneLineAndExitTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"--site", "48.2,16.4", "--date", "2027-02-30"},
      {"--site", "48.2,16.4", "--date", "2027-1-5"},
      {"--site", "48.2,16.4", "--date", "15.01.2027"},
      {"--site", "48.2,200"},
      {"--site", "48.2,16.4,9500"},
      {"--site", "48.2,16.4", "--format", "csv"},
      {"--site", "48.2,16.4", "--min-altitude", "91"},
      {"--site", "48.2,16.4", "--min-altitude", "ten"},
      {"--site", "48.2,16.4", "--sun-below", "1e1"},
      {"--site", "48.2,16.4", "--offset", "24"},
      {"--site", "48.2,16.4", "--site", "0,0"},
      {"--site", "48.2,16.4", "--to", "2027-01-01 00:00"},
  };
  for (const auto& args : cases) {
    const CommandRun run = Invoke(RunTonightCommand, args);
    EXPECT_EQ(run.code, 2) << args.back();
    EXPECT_EQ(run.out, "") << args.back();
    EXPECT_EQ(run.err.rfind("talven tonight: ", 0), 0u) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  }
}

// What does not happen is null in JSON and said in words in the text.
TEST(TonightCommand, WhatDoesNotHappenIsNullAndSaid) {
  struct Case {
    const char* site;
    const char* date;
    std::vector<std::string> nulls;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      // The midnight Sun at Tromso: no sunset, no twilight, no window.
      {"69.6,19.0",
       "2027-06-21",
       {"\"set\":null", "\"rise\":null", "\"end\":null", "\"start\":null", "\"window\":{\"start\":null",
        "\"altitudeDeg\":null", "\"events\":[]"},
       {"Sun                            up all night: it does not set",
        "End of astronomical twilight   none: the Sun stays less than 18 deg down",
        "Window                         none: Saturn is never at least 10 deg up"}},
      // 85 S in July: the polar night, and a Saturn that never rises.
      {"-85,0",
       "2027-07-15",
       {"\"sun\":{\"set\":null,\"rise\":null}", "\"civil\":{\"end\":null,\"start\":null}",
        "\"saturn\":{\"rise\":null,\"transit\":null,\"transitAltitudeDeg\":null,\"set\":null,\"alwaysUp\":false,"
        "\"neverUp\":true}"},
       {"Sun                            down all day: it does not rise",
        "End of civil twilight          none: the Sun stays more than 6 deg down",
        "Saturn                         below the horizon all night: it does not rise"}},
  };
  for (const Case& c : cases) {
    const CommandRun json = Invoke(RunTonightCommand, {"--site", c.site, "--date", c.date, "--format", "json"});
    ASSERT_EQ(json.code, 0) << json.err;
    for (const std::string& text : c.nulls) EXPECT_NE(json.out.find(text), std::string::npos) << c.site << text;
    const CommandRun text = Invoke(RunTonightCommand, {"--site", c.site, "--date", c.date});
    ASSERT_EQ(text.code, 0) << text.err;
    for (const std::string& line : c.words) {
      EXPECT_NE(text.out.find(line + "\n"), std::string::npos) << c.site << "\n" << text.out;
    }
  }
}

}  // namespace
}  // namespace talven
